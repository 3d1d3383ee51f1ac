#pragma once
// TBrowserForm: the modal window "Отправка данных на сайт" in which the editor sees the
// filled web form of a project (a local file) and submits it to the site. Built on the web
// engine; only the folioset program and the browser's own tests link this library.

#include "SiteBrowser.h"

#include <QDialog>

class QWebEngineView;

class TBrowserForm : public QDialog, public SiteBrowser {
    Q_OBJECT
public:
    explicit TBrowserForm(QWidget* parent = nullptr);

    // Loads the page and shows the window modally until the editor closes it.
    void ShowPage(const QString& htmlFile) override;

    QWebEngineView* WebBrowser = nullptr;

signals:
    // The window is up and its page is loading (tests drive the page from here).
    void pageShown();
};

// The factory the main window takes (MainFormOptions::browserFactory).
SiteBrowserFactory BrowserFormFactory();
