#pragma once
// TBrowserForm: the window in which the editor sees the filled web form of a project and
// submits it to the site. Built on the web engine; only the folioset program and the
// browser's own tests link this library.

#include "SiteBrowser.h"

#include <QWidget>

class QWebEngineView;

class TBrowserForm : public QWidget, public SiteBrowser {
    Q_OBJECT
public:
    explicit TBrowserForm(QWidget* parent = nullptr);

    void ShowPage(const QString& htmlFile) override;

    QWebEngineView* WebBrowser = nullptr;
};

// The factory the main window takes (MainFormOptions::browserFactory).
SiteBrowserFactory BrowserFormFactory();
