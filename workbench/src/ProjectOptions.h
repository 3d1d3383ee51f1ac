#pragma once
// The current project's stored options: the check boxes named in the catalogue
// (folio::projectkeys::OptionBoxes), wherever they stand in the window, and the paragraph
// radio group of the settings page, to and from [options] of the project's "project.cfg"
// (LoadProjectOptions, SaveProjectOptions). A check box is stored when, and only when, its
// name is in the catalogue; the keys are written in the catalogue's order.
//
// folio writes the same keys meanwhile (processing sets the state flags, `set` the story):
// saving writes what the editor changed since the options were loaded, and shows every
// other option as the file holds it (folio::SaveEditedOptions).

#include "settings/StoredOptions.h"

#include <string>
#include <vector>

class PageContext;
class ProjectSettingsPage;
class QWidget;
class TfsCheckBox;

class ProjectOptions {
public:
    // Finds every catalogued check box under the window; a missing one is a programming
    // error and fails here, at start-up.
    ProjectOptions(PageContext& context, QWidget* window, ProjectSettingsPage& settingsPage);

    void LoadProjectOptions();
    void SaveProjectOptions();
    // The options shown when no project is left: every box cleared but "Добавлять заголовок"
    // and "Постобработка (с) Vorn".
    void Reset();

    // The stored boxes in the catalogue's order.
    const std::vector<TfsCheckBox*>& Boxes() const { return boxes_; }

private:
    folio::StoredOptions Shown() const;
    void Show(const folio::StoredOptions& options);

    PageContext& context_;
    ProjectSettingsPage& settingsPage_;
    std::vector<TfsCheckBox*> boxes_;
    // What the page showed after the last load or save, and the folder it came from.
    folio::StoredOptions loaded_;
    std::string loadedFolder_;
};
