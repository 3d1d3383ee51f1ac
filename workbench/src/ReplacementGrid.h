#pragma once
// ReplacementGrid: a panel with a caption line and the grid of one replacement table of a
// project ("rbefore.tbl" or "rafter.tbl"): two columns, expression and replacement. The
// grid's header row is the view's own header; its data rows are the table's rows. Insert
// adds a row at the end; Delete removes the selection's top row after asking when it holds
// an expression; the only data row is emptied, never removed. A click on the caption
// asks the page to fold the other panel.

#include <QWidget>

#include "project/ReplacementRows.h"

#include <string>
#include <vector>

class PageContext;
class QLabel;
class QTableWidget;

class ReplacementGrid : public QWidget {
    Q_OBJECT
public:
    // panelName, labelName and gridName are the components' names (BeforePanel, Label14,
    // RBeforeStringGrid...).
    ReplacementGrid(PageContext& context, const char* panelName, const char* labelName, const QString& caption,
                    const char* gridName);

    QLabel* Label() const { return label_; }
    QTableWidget* Grid() const { return grid_; }

    // Fills the grid from a table file; an empty name or a missing file shows one empty row.
    void Load(const std::string& tableFile);
    // Writes the grid's rows to the table file (rows up to the first empty expression),
    // unless they are still the rows loaded from that file: another program's rows written
    // meanwhile are not replaced by rows the editor did not touch.
    void Save(const std::string& tableFile);
    // The columns' width: half the grid's width minus 4 (FormResize).
    void FitColumns();

    // RBeforeStringGridKeyDown / RAfterStringGridKeyDown; true when the key was handled.
    bool GridKeyDown(int key);

signals:
    void labelClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<folio::ReplacementRow> Rows() const;

    PageContext& context_;
    QLabel* label_;
    QTableWidget* grid_;
    // The rows as loaded (or last saved) and their file.
    std::vector<folio::ReplacementRow> loadedRows_;
    std::string loadedFile_;
};
