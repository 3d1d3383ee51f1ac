#pragma once
// The title the book carries inside its PDB and zTXT files, edited in TitleEdit on the files
// page and kept in [options] "title" of "project.cfg": a title the editor typed (stored by
// Enter) stays until a forced update; otherwise it is built from the name template out of
// the first author (of the context's ChoiceModel) and the project's name.

#include "PageContext.h"

#include <QObject>

class QLineEdit;

class PdbTitle : public QObject {
    Q_OBJECT
public:
    PdbTitle(PageContext& context, QLineEdit* titleEdit);

    // Shows the stored title or, when there is none or force is set, builds and stores it.
    void UpdateTitle(bool force);
    // Enter stores the edit's text as the current project's title.
    void TitleEditKeyPress(QChar typed);

private:
    PageContext& context_;
    QLineEdit* titleEdit_;
};
