/*
 * Builds the project settings page. A fixed-width column holds the named check boxes and the
 * paragraph radio group, scrolling above the process button. The before and after replacement
 * grids stand beside it, and the queue list with its add button is below. Other code finds these
 * widgets by the object names given with Named, so ProjectOptions and ProjectProcessing depend on
 * those names. Showing the page loads the grids from the current project's files and marks both
 * grids with its id; hiding writes them back into the folder of the marked project.
 */
#include "ProjectSettingsPage.h"

#include "FlatCheckBox.h"
#include "QueueComboBinding.h"
#include "ReplacementGrid.h"
#include "Tag.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <filesystem>

namespace {

// Sets the label's text bold and its colour through the palette's WindowText role.
QLabel* heading(const char* name, const QString& text, const QColor& color)
{
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

ProjectSettingsPage::ProjectSettingsPage(PageContext& context)
    : TabPage(context, "ProjectTabSheet", QStringLiteral("Настройки проекта"))
{
    auto* pageLayout = new QVBoxLayout(Sheet());
    auto* columns = new QHBoxLayout;
    pageLayout->addLayout(columns, 1);
    columns->addWidget(BuildOptionsColumn());

    auto* grids = new QVBoxLayout;
    BeforePanel = new ReplacementGrid(context, "BeforePanel", "Label14", QStringLiteral("Замены до обработки"),
                                      "RBeforeStringGrid");
    AfterPanel = new ReplacementGrid(context, "AfterPanel", "Label17", QStringLiteral("Замены после обработки"),
                                     "RAfterStringGrid");
    // Both grids get the same two column headers.
    for (ReplacementGrid* panel : {BeforePanel, AfterPanel}) {
        panel->Grid()->setHorizontalHeaderLabels({QStringLiteral("выражение"), QStringLiteral("строка для замены")});
        grids->addWidget(panel);
    }
    connect(BeforePanel, &ReplacementGrid::labelClicked, this, &ProjectSettingsPage::Label14Click);
    connect(AfterPanel, &ReplacementGrid::labelClicked, this, &ProjectSettingsPage::Label17Click);
    columns->addLayout(grids, 1);

    auto* bottom = new QHBoxLayout;
    PListComboBox = Named(new QComboBox, "PListComboBox");
    PListComboBox->setEditable(false);
    PListComboBox->setFixedWidth(160);
    BindQueueToComboBox(context.Queue(), PListComboBox);
    AddToThreadQueueButton = Named(new QPushButton(QStringLiteral("Добавить проект в очередь обработки")),
                                   "AddToThreadQueueButton");
    bottom->addWidget(PListComboBox);
    bottom->addWidget(AddToThreadQueueButton);
    bottom->addStretch(1);
    pageLayout->addLayout(bottom);
}

QWidget* ProjectSettingsPage::BuildOptionsColumn()
{
    auto* group = Named(new QGroupBox, "GroupBox1");
    group->setMinimumWidth(185); // grows where the system font needs more for a caption
    auto* g = new QVBoxLayout(group);
    g->setSpacing(1);
    // enabled defaults to true; the boxes created disabled are shown to the editor but change only
    // from code, like the state flags under the last heading.
    auto box = [&](const char* name, const char* caption, bool enabled = true) {
        auto* cb = Named(new TfsCheckBox(QString::fromUtf8(caption)), name);
        cb->setEnabled(enabled);
        g->addWidget(cb);
    };
    g->addWidget(heading("Label3", QStringLiteral("Параметры форматирования"), QColor(0, 128, 0)));
    box("AddHeaderCB", "Добавлять заголовок");
    box("RecodeCB", "Перекодировать из cp866");
    box("RBeforeCB", "Замены до обработки");
    box("RAfterCB", "Замены после обработки");
    box("VornProcessCB", "Постобработка (с) Vorn");
    box("PgAfterEmptyCB", "Абзац после пустой строки", false);

    AbzRadioGroup = Named(new QGroupBox(QStringLiteral("Инт. распознавание абзацев")), "AbzRadioGroup");
    auto* radios = new QVBoxLayout(AbzRadioGroup);
    radios->setContentsMargins(6, 2, 6, 2);
    radios->setSpacing(0);
    abzButtons_ = new QButtonGroup(AbzRadioGroup);
    const char* const items[] = {"Авто", "Включить", "Выключить"};
    // The ids 0, 1 and 2 given to addButton follow the order of items, and they are what
    // AbzItemIndex returns and SetAbzItemIndex takes.
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(items[i]));
        abzButtons_->addButton(radio, i);
        radios->addWidget(radio);
    }
    // Index 2 checks the third radio, "Выключить".
    SetAbzItemIndex(2); // the choice shown before any project is loaded
    g->addWidget(AbzRadioGroup);

    g->addWidget(heading("Label2", QStringLiteral("Устранение проблем"), QColor(192, 0, 0)));
    box("NoDetectEncCB", "Не определять кодировку");
    g->addWidget(heading("Label1", QStringLiteral("Параметры экспорта"), QColor(0, 0, 192)));
    box("CreatePDBCB", "Создать PDB файл");
    box("CreateZIPCB", "Создать ZIP файл");
    box("CreateXMLCB", "Создать XML файл", false);
    box("CreateWSLCB", "Создать zTXT файл");
    g->addWidget(heading("Label10", QStringLiteral("Состояние проекта"), QColor(128, 0, 128)));
    box("ProcessCB", "Обработан", false);
    box("SCreatePDBCB", "Создан PDB", false);
    box("SCreateZIPCB", "Создан ZIP", false);
    box("SCreateWSLCB", "Создан zTXT", false);
    box("SCreateEPUBCB", "Создан EPUB", false);
    box("SCreateFB2CB", "Создан FB2", false);
    box("SImageSetCB", "Назначена картинка", false);
    g->addStretch(1);
    // The column scrolls rather than forcing the window taller than its 512 pixels; the
    // button stays in view at its foot.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("OptionsScrollArea"));
    scroll->setWidget(group);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll bar's width is added so that a vertical bar, when it appears, does not leave the
    // captions too narrow for the group.
    scroll->setFixedWidth(group->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
    ProcessBitBtn = Named(new QPushButton(QStringLiteral("Обработать немедленно")), "ProcessBitBtn");
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("OptionsColumn"));
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->addWidget(scroll, 1);
    columnLayout->addWidget(ProcessBitBtn);
    // The whole column, button included, keeps the scroll area's width and does not grow with the
    // window.
    column->setFixedWidth(scroll->width());
    return column;
}

int ProjectSettingsPage::AbzItemIndex() const
{
    return abzButtons_->checkedId(); // -1 when none is chosen
}

void ProjectSettingsPage::SetAbzItemIndex(int index)
{
    // An index outside 0 to 2, e.g. -1, finds no button and falls through to clearing every radio.
    if (QAbstractButton* button = abzButtons_->button(index)) {
        button->setChecked(true);
        return;
    }
    // No choice: an exclusive group cannot uncheck its last button.
    abzButtons_->setExclusive(false);
    for (QAbstractButton* button : abzButtons_->buttons()) button->setChecked(false);
    // Exclusivity comes back afterwards, so a click again leaves exactly one checked.
    abzButtons_->setExclusive(true);
}

void ProjectSettingsPage::ProjectTabSheetShow()
{
    const long long id = context_.CurrentProjectId();
    // Without a current project the grids keep whatever they showed.
    if (id <= 0) return;
    // ProjectTabSheetHide reads this id to find the folder to save into, even if the current
    // project has changed in the meantime.
    SetTag(BeforePanel->Grid(), id);
    SetTag(AfterPanel->Grid(), id);
    const std::string folder = context_.CurrentProjectFolder();
    // An empty folder gives an empty path rather than a bare file name.
    BeforePanel->Load(folder.empty() ? std::string() : folder + "rbefore.tbl");
    AfterPanel->Load(folder.empty() ? std::string() : folder + "rafter.tbl");
}

void ProjectSettingsPage::ProjectTabSheetHide()
{
    if (context_.CurrentProjectId() <= 0) return;
    // The grids were filled together for the project in their mark, which may no longer be current.
    const std::string folder = context_.ProjectFolder(Tag(BeforePanel->Grid()));
    if (folder.empty() || !std::filesystem::is_directory(folder)) return; // deleted, or its folder vanished
    // Both grids go to the one folder because they were filled together.
    BeforePanel->Save(folder + "rbefore.tbl");
    AfterPanel->Save(folder + "rafter.tbl");
}

void ProjectSettingsPage::Label14Click()
{
    AfterPanel->Grid()->hide();
    BeforePanel->Grid()->show();
}

void ProjectSettingsPage::Label17Click()
{
    BeforePanel->Grid()->hide();
    AfterPanel->Grid()->show();
}
