#pragma once
// A memo whose text is kept in a file of the project folder: the description
// ("description.txt") or the citation ("citate.txt"). The memo's Tag is its loaded-project
// mark: the project whose file it shows. Showing loads the current project's file; hiding
// writes the memo into the file of the project in the mark, unless the memo is empty or
// still holds the text loaded from that file (folio may have written the file since); F4
// runs the text through the typography engine.

#include "PageContext.h"

#include <string>
#include <string_view>
#include <vector>

class QPlainTextEdit;

class BookTextMemo {
public:
    BookTextMemo(PageContext& context, QPlainTextEdit* memo, std::string_view fileName);

    void CitateTabSheetShow();
    void CitateTabSheetHide();
    // True when the key was handled (F4, with or without modifiers).
    bool CitateMemoKeyDown(int key);

    // The memo's lines as cp1251.
    std::vector<std::string> Lines() const;
    void SetLines(const std::vector<std::string>& lines);

private:
    PageContext& context_;
    QPlainTextEdit* memo_;
    std::string fileName_;
    // The text as loaded (or last saved) and its project.
    std::vector<std::string> loaded_;
    long long loadedProject_ = 0;
};
