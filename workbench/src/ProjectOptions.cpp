/*
 * Mirrors the current project's stored check boxes and paragraph choice between the window and
 * "project.cfg". The boxes are found by name once, at construction. Shown and Show convert between
 * the widgets and a StoredOptions map keyed by object name plus the AbzRadioGroup key. Loading and
 * saving remember the values last loaded and the folder they came from, so that SaveEditedOptions
 * gets a baseline to compare against.
 */
#include "ProjectOptions.h"

#include "FlatCheckBox.h"
#include "PageContext.h"
#include "ProjectSettingsPage.h"
#include "settings/AppSettings.h"

#include <QWidget>

#include <stdexcept>

ProjectOptions::ProjectOptions(PageContext& context, QWidget* window, ProjectSettingsPage& settingsPage)
    : context_(context), settingsPage_(settingsPage)
{
    for (const folio::projectkeys::OptionBox& option : folio::projectkeys::OptionBoxes) {
        const QString name = QString::fromLatin1(option.name.data(), static_cast<qsizetype>(option.name.size()));
        auto* box = window->findChild<TfsCheckBox*>(name);
        // Each name in OptionBoxes must match a TfsCheckBox in the window, or construction throws.
        if (!box) throw std::logic_error("the window has no stored check box " + name.toStdString());
        boxes_.push_back(box);
    }
}

folio::StoredOptions ProjectOptions::Shown() const
{
    folio::StoredOptions shown;
    for (const TfsCheckBox* box : boxes_) shown[box->objectName().toStdString()] = box->isChecked() ? 1 : 0;
    shown[std::string(folio::projectkeys::AbzRadioGroup.key)] = settingsPage_.AbzItemIndex();
    return shown;
}

void ProjectOptions::Show(const folio::StoredOptions& options)
{
    for (TfsCheckBox* box : boxes_) {
        const auto found = options.find(box->objectName().toStdString());
        // A missing key or a value of 0 unchecks the box.
        box->setChecked(found != options.end() && found->second != 0);
    }
    const auto abz = options.find(folio::projectkeys::AbzRadioGroup.key);
    // A project whose file has no paragraph choice gets the key's default value.
    settingsPage_.SetAbzItemIndex(abz != options.end() ? abz->second : folio::projectkeys::AbzRadioGroup.defaultValue);
}

void ProjectOptions::LoadProjectOptions()
{
    const std::string folder = context_.CurrentProjectFolder();
    if (folder.empty()) return;
    Show(folio::ReadStoredOptions(folio::IniFile(folder + std::string(folio::projectkeys::ConfigFileName))));
    // The baseline is read back from the widgets after Show, so it matches what the editor sees.
    loaded_ = Shown();
    loadedFolder_ = folder;
}

void ProjectOptions::SaveProjectOptions()
{
    const std::string folder = context_.CurrentProjectFolder();
    if (folder.empty()) return;
    folio::IniFile config(folder + std::string(folio::projectkeys::ConfigFileName));
    // Boxes never loaded for this project have nothing to compare with: all of them count.
    const folio::StoredOptions saved =
        folio::SaveEditedOptions(config, folder == loadedFolder_ ? loaded_ : folio::StoredOptions{}, Shown());
    // Showing the saved result keeps the widgets in line with what was written.
    Show(saved);
    loaded_ = Shown();
    loadedFolder_ = folder;
}

void ProjectOptions::Reset()
{
    // Reset leaves only AddHeaderCB and VornProcessCB checked. Clearing the baseline makes the
    // next save count every box as edited.
    for (TfsCheckBox* box : boxes_)
        box->setChecked(box->objectName() == QLatin1String("AddHeaderCB") ||
                        box->objectName() == QLatin1String("VornProcessCB"));
    loaded_.clear();
    loadedFolder_.clear();
}
