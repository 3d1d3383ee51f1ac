/*
 * Keeps the files page's title edit and the "title" key of the current project's "project.cfg" in
 * step. UpdateTitle shows the stored title or builds a new one; Enter in the edit writes the typed
 * text back. Both do nothing when there is no current project or its folder is missing on disk.
 */
#include "PdbTitle.h"

#include "Cp1251Text.h"
#include "ProjectFolderOnDisk.h"
#include "TypingLimit.h"
#include "metadata/Title.h"
#include "settings/AppSettings.h"

#include <QLineEdit>

PdbTitle::PdbTitle(PageContext& context, QLineEdit* titleEdit)
    : QObject(titleEdit), context_(context), titleEdit_(titleEdit)
{
    LimitTyping(titleEdit_, static_cast<int>(folio::kTitleLength));
    connect(titleEdit_, &QLineEdit::returnPressed, this,
            [this] { context_.RunHandler([this] { TitleEditKeyPress(QLatin1Char('\r')); }); });
}

void PdbTitle::UpdateTitle(bool force)
{
    const long long project = context_.CurrentProjectId();
    if (project == 0) return;
    const std::string folder = WritableProjectFolder(context_, context_.CurrentProjectId());
    if (folder.empty()) return;
    folio::IniFile config(folder + std::string(folio::projectkeys::ConfigFileName));
    const std::string stored = folio::Read(config, folio::projectkeys::Title);
    if (!stored.empty()) {
        ShowWhole(titleEdit_, FromCp1251(stored));
        // A stored title wins unless forced. An empty stored value counts as none, so the title is
        // built again.
        if (!force) return;
    }

    const std::optional<std::string> author = context_.Choice().FirstAuthor(project, context_.DatabaseFolder());
    const QString name = context_.CurrentProjectName();

    const std::string nameTemplate = folio::Read(context_.Settings(), folio::appkeys::OptionsNameTemplate);
    ShowWhole(titleEdit_, FromCp1251(folio::BuildTitle(nameTemplate, author, ToCp1251(name))));
    // The edit's text is what gets stored, so the file holds exactly what the edit shows.
    folio::Write(config, folio::projectkeys::Title, ToCp1251(titleEdit_->text()));
}

void PdbTitle::TitleEditKeyPress(QChar typed)
{
    // Only Enter stores the title; every other character is ignored.
    if (typed != QLatin1Char('\r') || context_.CurrentProjectId() == 0) return;
    const std::string folder = WritableProjectFolder(context_, context_.CurrentProjectId());
    if (folder.empty()) return;
    folio::IniFile config(folder + std::string(folio::projectkeys::ConfigFileName));
    folio::Write(config, folio::projectkeys::Title, ToCp1251(titleEdit_->text()));
}
