/*
 * Provides the site page's browser: a top-level window filled edge to edge by a web view that
 * loads a local HTML file and comes to the front. The factory hands each caller a new window as a
 * SiteBrowser.
 */
#include "BrowserForm.h"

#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

TBrowserForm::TBrowserForm(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("BrowserForm"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    WebBrowser = new QWebEngineView(this);
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    layout->addWidget(WebBrowser);
    resize(800, 600);
}

void TBrowserForm::ShowPage(const QString& htmlFile)
{
    WebBrowser->load(QUrl::fromLocalFile(htmlFile));
    show();
    raise();
}

SiteBrowserFactory BrowserFormFactory()
{
    return [](QWidget* parent) -> std::unique_ptr<SiteBrowser> { return std::make_unique<TBrowserForm>(parent); };
}
