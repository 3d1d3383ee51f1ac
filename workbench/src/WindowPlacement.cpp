#include "WindowPlacement.h"

#include "settings/AppSettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QWidget>

#include <algorithm>

namespace {
// Smaller stored sizes are taken for damage and ignored.
constexpr int kMinWidth = 320;
constexpr int kMinHeight = 200;
constexpr int kMinTreeWidth = 40;
constexpr int kMinPagesWidth = 100;
} // namespace

WindowPlacement::WindowPlacement(QWidget* window, QSplitter* splitter, folio::IniFile& settings)
    : window_(window), splitter_(splitter), settings_(settings)
{
}

WindowPlacement::Place WindowPlacement::Current() const
{
    Place p;
    p.maximized = window_->isMaximized();
    // The frame's position (what move() takes) and the client area's size: the same before
    // and after the window manager has put a frame around it. A maximized window keeps the
    // place it had before.
    p.geometry = p.maximized ? restored_.geometry : QRect(window_->pos(), window_->size());
    p.treeWidth = splitter_->sizes().value(0);
    return p;
}

void WindowPlacement::Restore()
{
    using namespace folio::appkeys;
    Place place = Current();
    if (!settings_.ValueExists(WindowWidth.section, WindowWidth.key)) {
        restored_ = place;
        return;
    }
    const int width = Read(settings_, WindowWidth);
    const int height = Read(settings_, WindowHeight);
    if (width >= kMinWidth && height >= kMinHeight) place.geometry.setSize({width, height});
    place.geometry.moveTopLeft({Read(settings_, WindowLeft), Read(settings_, WindowTop)});
    // A screen that is gone (a second monitor unplugged) must not take the window with it,
    // and a smaller screen than last time must still show all of it.
    const QScreen* screen = QGuiApplication::screenAt(place.geometry.center());
    const bool onScreen = screen != nullptr;
    if (!onScreen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect available = screen->availableGeometry();
        place.geometry.setSize(place.geometry.size().boundedTo(available.size()));
        if (!onScreen) place.geometry.moveCenter(available.center());
    }
    const int tree = Read(settings_, WindowTreeWidth);
    if (tree >= kMinTreeWidth && tree <= place.geometry.width() - kMinPagesWidth) storedTreeWidth_ = tree;
    place.maximized = Read(settings_, WindowMaximized);
    window_->move(place.geometry.topLeft());
    window_->resize(place.geometry.size());
    if (place.maximized) window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
    restored_ = place;
}

void WindowPlacement::Shown()
{
    if (storedTreeWidth_ > 0) {
        const int total = splitter_->sizes().value(0) + splitter_->sizes().value(1);
        splitter_->setSizes({storedTreeWidth_, std::max(0, total - storedTreeWidth_)});
    }
    restored_.treeWidth = splitter_->sizes().value(0);
    shown_ = true;
}

void WindowPlacement::Save()
{
    using namespace folio::appkeys;
    // A window never shown has no place the editor chose.
    if (!shown_) return;
    const Place now = Current();
    if (now == restored_) return;
    settings_.WriteStrings(WindowLeft.section, {{std::string(WindowLeft.key), std::to_string(now.geometry.x())},
                                                {std::string(WindowTop.key), std::to_string(now.geometry.y())},
                                                {std::string(WindowWidth.key), std::to_string(now.geometry.width())},
                                                {std::string(WindowHeight.key), std::to_string(now.geometry.height())},
                                                {std::string(WindowMaximized.key), now.maximized ? "1" : "0"},
                                                {std::string(WindowTreeWidth.key), std::to_string(now.treeWidth)}});
    restored_ = now;
}
