#pragma once
// The seam between the site page and the browser window that shows the filled web form.
// The window library knows only this interface; the browser itself (TBrowserForm on the web
// engine) lives in its own library, linked by the folioset program and the browser's own
// tests, so that window tests do not load the web engine.

#include <QString>

#include <functional>
#include <memory>

class QWidget;

class SiteBrowser {
public:
    virtual ~SiteBrowser() = default;
    // Shows a local HTML file (the filled web form) for the editor to submit.
    virtual void ShowPage(const QString& htmlFile) = 0;
};

// Makes the browser window on demand; empty where no browser is linked (window tests).
using SiteBrowserFactory = std::function<std::unique_ptr<SiteBrowser>(QWidget* parent)>;
