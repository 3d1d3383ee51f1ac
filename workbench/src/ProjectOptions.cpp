#include "ProjectOptions.h"

#include "FlatCheckBox.h"
#include "PageContext.h"
#include "ProjectSettingsPage.h"
#include "settings/AppSettings.h"

#include <QWidget>

#include <algorithm>
#include <stdexcept>

ProjectOptions::ProjectOptions(PageContext& context, QWidget* window, ProjectSettingsPage& settingsPage)
    : context_(context), settingsPage_(settingsPage)
{
    for (const folio::projectkeys::OptionBox& option : folio::projectkeys::OptionBoxes) {
        const QString name = QString::fromLatin1(option.name.data(), static_cast<qsizetype>(option.name.size()));
        auto* box = window->findChild<TfsCheckBox*>(name);
        if (!box) throw std::logic_error("the window has no stored check box " + name.toStdString());
        boxes_.push_back(box);
    }
}

void ProjectOptions::LoadProjectOptions()
{
    const std::string folder = context_.CurrentProjectFolder();
    if (folder.empty()) return;
    const folio::IniFile config(folder + std::string(folio::projectkeys::ConfigFileName));
    for (TfsCheckBox* box : boxes_)
        box->setChecked(config.ReadBool(folio::projectkeys::Options, box->objectName().toStdString(), false));
    settingsPage_.SetAbzItemIndex(std::clamp(Read(config, folio::projectkeys::AbzRadioGroup), -1, 2));
}

void ProjectOptions::SaveProjectOptions()
{
    const std::string folder = context_.CurrentProjectFolder();
    if (folder.empty()) return;
    std::vector<std::pair<std::string, std::string>> keys;
    for (const TfsCheckBox* box : boxes_) keys.emplace_back(box->objectName().toStdString(), box->isChecked() ? "1" : "0");
    keys.emplace_back(std::string(folio::projectkeys::AbzRadioGroup.key), std::to_string(settingsPage_.AbzItemIndex()));
    folio::IniFile config(folder + std::string(folio::projectkeys::ConfigFileName));
    config.WriteStrings(folio::projectkeys::Options, keys);
}

void ProjectOptions::Reset()
{
    for (TfsCheckBox* box : boxes_)
        box->setChecked(box->objectName() == QLatin1String("AddHeaderCB") ||
                        box->objectName() == QLatin1String("VornProcessCB"));
}
