#pragma once
// A line edit's length limit that holds for typing only: a longer value that is already stored
// (written by another program, or before the limit) is shown whole and can be shortened, but
// nothing can be typed beyond the limit. The edit's own maximum length would cut it on being
// shown, and the page would then store the cut value when it is left.

#include <QLineEdit>

#include <algorithm>

inline void LimitTyping(QLineEdit* edit, int limit)
{
    edit->setProperty("typingLimit", limit);
    edit->setMaxLength(limit);
    // A longer text keeps its own length as the ceiling, which only goes down from there.
    QObject::connect(edit, &QLineEdit::textChanged, edit,
                     [edit, limit](const QString& text) { edit->setMaxLength(std::max(limit, static_cast<int>(text.size()))); });
}

// Shows a stored value whole in an edit limited by LimitTyping.
inline void ShowWhole(QLineEdit* edit, const QString& text)
{
    const int limit = edit->property("typingLimit").toInt();
    if (limit > 0) edit->setMaxLength(std::max(limit, static_cast<int>(text.size())));
    edit->setText(text);
}
