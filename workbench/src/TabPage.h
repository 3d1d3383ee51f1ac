#pragma once
// TabPage: one page of the main window's page control. A page owns its sheet and the
// widgets on it, its show and hide handlers and the keys it stores.
//
// The pattern every page follows: Show() fills the page for the current project and records
// in its controls' Tag which project it was filled for (the loaded-project mark); Hide()
// writes the page's edits back to the project in that mark, which need not be the current
// one any more. The main window runs them (PageHost); a page never runs its own.

#include "PageContext.h"

#include <QObject>
#include <QString>

class QWidget;

// The pages in the page control's order; a tree group node's page code is its index + 1.
enum class PageId : int { Project, Files, Authors, Genres, Description, Citation, Site };
inline constexpr int kPageCount = 7;

class TabPage : public QObject {
    Q_OBJECT
public:
    // Creates the page's sheet, named sheetName, with its tab caption.
    TabPage(PageContext& context, const char* sheetName, const QString& caption);
    ~TabPage() override;

    QWidget* Sheet() const { return sheet_; }
    const QString& Caption() const { return caption_; }

    virtual void Show() {}
    virtual void Hide() {}
    // After the last project went: every mark of the page back to 0 (fill again at the next
    // showing) and its memos emptied.
    virtual void Reset();

protected:
    // Names a widget of the page; names of stored controls are part of the stored format.
    template <class T>
    T* Named(T* widget, const char* name)
    {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    }

    PageContext& context_;

private:
    QWidget* sheet_;
    QString caption_;
};
