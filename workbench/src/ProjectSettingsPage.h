#pragma once
// The settings page "Настройки проекта" (ProjectTabSheet): the current project's stored
// check boxes and paragraph choice (loaded and saved by ProjectOptions, not by the page's
// handlers), the two replacement grids (filled by the show handler, written back by the
// hide handler into the project they were filled for), and the processing queue controls.

#include "TabPage.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QPushButton;
class ReplacementGrid;

class ProjectSettingsPage : public TabPage {
    Q_OBJECT
public:
    explicit ProjectSettingsPage(PageContext& context);

    void Show() override { ProjectTabSheetShow(); }
    void Hide() override { ProjectTabSheetHide(); }

    void ProjectTabSheetShow();
    void ProjectTabSheetHide();
    // A click on a grid's caption: that grid shows, the other panel folds to its caption.
    void Label14Click();
    void Label17Click();

    // The paragraph radio group's choice: -1 none, 0 "Авто", 1 "Включить", 2 "Выключить".
    int AbzItemIndex() const;
    void SetAbzItemIndex(int index);

    ReplacementGrid* BeforePanel = nullptr;
    ReplacementGrid* AfterPanel = nullptr;
    QGroupBox* AbzRadioGroup = nullptr;
    QComboBox* PListComboBox = nullptr;
    QPushButton* ProcessBitBtn = nullptr;
    QPushButton* AddToThreadQueueButton = nullptr;

private:
    QWidget* BuildOptionsColumn();

    QButtonGroup* abzButtons_ = nullptr;
};
