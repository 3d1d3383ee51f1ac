#pragma once
// WindowPlacement: the main window's position, size, maximized state and tree width, kept in
// [window] of "folioset.ini" between starts. Restored when the window is built; written when
// it closes, and only when the editor changed them, so a window closed as it opened writes
// nothing to the settings file.

#include <QRect>

class QSplitter;
class QWidget;

namespace folio {
class IniFile;
}

class WindowPlacement {
public:
    // The window must have its default size and position and the splitter its default sizes.
    WindowPlacement(QWidget* window, QSplitter* splitter, folio::IniFile& settings);

    // Applies the stored place and size (a place off every screen is moved onto the primary
    // one); before the window is shown.
    void Restore();
    // Applies the stored tree width; when the window is first shown, since a splitter spreads
    // sizes given before its first layout in proportion to a size it does not have yet.
    void Shown();
    // Stores the window as it is now when it was shown and differs from how it started.
    void Save();

private:
    struct Place {
        QRect geometry; // the frame's position with the client area's size
        bool maximized = false;
        int treeWidth = 0;
        bool operator==(const Place&) const = default;
    };
    Place Current() const;

    QWidget* window_;
    QSplitter* splitter_;
    folio::IniFile& settings_;
    Place restored_;
    int storedTreeWidth_ = 0; // 0: none stored
    bool shown_ = false;
};
