/*
 * A captioned two-column grid of replacement pairs, the first column holding the expression,
 * loaded from and saved to a table file. Load records the rows and file it showed, and Save writes
 * only when either changed or the file is missing. The grid's width sets both column widths.
 * Insert appends a row, Delete removes the selection's top row after confirmation, and a left
 * click on the caption emits labelClicked.
 */
#include "ReplacementGrid.h"

#include "Cp1251Text.h"
#include "PageContext.h"
#include "project/ReplacementRows.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include <filesystem>

namespace {

QString cellText(const QTableWidget* grid, int row, int column)
{
    // A cell without an item, such as one in a newly inserted or cleared row, reads as empty text.
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

ReplacementGrid::ReplacementGrid(PageContext& context, const char* panelName, const char* labelName,
                                 const QString& caption, const char* gridName)
    : context_(context), label_(new QLabel(caption)), grid_(new QTableWidget(1, 2))
{
    setObjectName(QString::fromLatin1(panelName));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    label_->setObjectName(QString::fromLatin1(labelName));
    label_->setFixedHeight(17);
    label_->setCursor(Qt::PointingHandCursor);
    // The caption acts as a link: the filter turns its left-button release into labelClicked.
    label_->installEventFilter(this);
    layout->addWidget(label_);
    grid_->setObjectName(QString::fromLatin1(gridName));
    grid_->installEventFilter(this); // the columns follow the grid's width; Insert and Delete
    grid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid_->verticalHeader()->setVisible(false);
    grid_->verticalHeader()->setDefaultSectionSize(18);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    layout->addWidget(grid_);
}

void ReplacementGrid::Load(const std::string& tableFile)
{
    // An empty file name or a table that cannot be read leaves one empty row, as an empty table
    // does.
    const auto rows = tableFile.empty() ? std::nullopt : folio::LoadReplacementRows(tableFile);
    // clearContents keeps the row count, which is set again just below.
    grid_->clearContents();
    if (!rows || rows->empty()) {
        grid_->setRowCount(1);
    } else {
        grid_->setRowCount(static_cast<int>(rows->size()));
        for (int r = 0; r < grid_->rowCount(); ++r) {
            grid_->setItem(r, 0, new QTableWidgetItem(FromCp1251((*rows)[r].first)));
            grid_->setItem(r, 1, new QTableWidgetItem(FromCp1251((*rows)[r].second)));
        }
    }
    // Read back from the grid rather than copied from the file, so the comparison in Save sees the
    // same form; an unchanged Load then Save writes nothing.
    loadedRows_ = Rows();
    loadedFile_ = tableFile;
}

std::vector<folio::ReplacementRow> ReplacementGrid::Rows() const
{
    std::vector<folio::ReplacementRow> rows;
    for (int r = 0; r < grid_->rowCount(); ++r)
        rows.emplace_back(ToCp1251(cellText(grid_, r, 0)), ToCp1251(cellText(grid_, r, 1)));
    return rows;
}

void ReplacementGrid::Save(const std::string& tableFile)
{
    // A cell still being typed into counts: the window may close before the editor leaves it.
    if (QWidget* editor = grid_->indexWidget(grid_->currentIndex())) emit grid_->itemDelegate()->commitData(editor);
    std::vector<folio::ReplacementRow> rows = Rows();
    // The existence check makes a file deleted meanwhile be written again even when the rows are
    // unchanged.
    if (tableFile == loadedFile_ && rows == loadedRows_ && std::filesystem::exists(tableFile)) return;
    folio::SaveReplacementRows(tableFile, rows);
    loadedRows_ = std::move(rows);
    loadedFile_ = tableFile;
}

void ReplacementGrid::FitColumns()
{
    // Each column gets half the width less 4 pixels, e.g. a 300-pixel grid gives two columns of
    // 146. The default section size covers sections Qt creates afterwards.
    const int width = grid_->width() / 2 - 4;
    grid_->horizontalHeader()->setDefaultSectionSize(width);
    for (int column = 0; column < grid_->columnCount(); ++column) grid_->setColumnWidth(column, width);
}

bool ReplacementGrid::GridKeyDown(int key)
{
    if (key == Qt::Key_Insert) {
        grid_->insertRow(grid_->rowCount()); // at the end, not at the cursor
        return true;
    }
    if (key != Qt::Key_Delete) return false;
    int row = -1; // the top row of the selection
    // Over all selected ranges the smallest top row wins, e.g. ranges starting at rows 4 and 2
    // delete row 2 only.
    for (const auto& range : grid_->selectedRanges()) row = row < 0 ? range.topRow() : std::min(row, range.topRow());
    if (row < 0) row = grid_->currentRow();
    // With nothing selected and no current row the key is still taken, so the grid does nothing
    // with it.
    if (row < 0) return true;
    const QString expression = cellText(grid_, row, 0);
    // An empty expression is removed without asking; a refusal keeps the row.
    if (!expression.isEmpty() &&
        !context_.GetDialogs().Confirm(context_.Window(), QStringLiteral("Удалить выражение?(") + expression + QStringLiteral(")")))
        return true;
    // The last row is emptied instead of removed, so the grid keeps one row to type into.
    if (grid_->rowCount() > 1) {
        grid_->removeRow(row);
    } else {
        delete grid_->takeItem(row, 0);
        delete grid_->takeItem(row, 1);
    }
    return true;
}

bool ReplacementGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid_ && event->type() == QEvent::Resize) {
        // The layout settles the grid's width after the window's own resize event.
        FitColumns();
    } else if (watched == grid_ && event->type() == QEvent::KeyPress) {
        bool handled = false;
        // The key is handled inside RunHandler; only the keys GridKeyDown reports as handled are
        // swallowed, and the rest reach the grid.
        context_.RunHandler([&] { handled = GridKeyDown(static_cast<QKeyEvent*>(event)->key()); });
        if (handled) return true;
    } else if (watched == label_ && event->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        context_.RunHandler([this] { emit labelClicked(); });
    }
    // Resizes, label clicks and unhandled keys all pass on to the default handling.
    return QWidget::eventFilter(watched, event);
}
