#include "BrowserForm.h"

#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineSettings>
#include <QWebEngineView>

TBrowserForm::TBrowserForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BrowserForm"));
    setWindowTitle(QStringLiteral("Отправка данных на сайт"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    WebBrowser = new QWebEngineView(this);
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    // The page is a local file whose form goes to the site.
    WebBrowser->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    layout->addWidget(WebBrowser);
    resize(696, 480);
}

void TBrowserForm::ShowPage(const QString& htmlFile)
{
    WebBrowser->load(QUrl::fromLocalFile(htmlFile));
    QTimer::singleShot(0, this, &TBrowserForm::pageShown);
    exec();
}

SiteBrowserFactory BrowserFormFactory()
{
    return [](QWidget* parent) -> std::unique_ptr<SiteBrowser> { return std::make_unique<TBrowserForm>(parent); };
}
