#pragma once
// The one owner of the projects' choice from the reference lists (authors, genres, series)
// and of the number in the series, for the window: the metadata pages show and save it, the
// project tree lists it under its group nodes, the title takes its first author from it.
// Observers hear of every saved change; listing projects tells nobody (the lister reads back
// what it listed).
//
// The number has one loaded-project mark of its own: it was loaded for one project, may be
// edited, and is saved into that project, whichever page shows or hides it.

#include "metadata/ProjectChoice.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folio {

class ChoiceObserver {
public:
    // The project's chosen entries of the list were saved.
    virtual void ChosenChanged(long long projectId, const ChoiceList& list) = 0;
    // The number was loaded for a project (NumberProject).
    virtual void NumberLoaded() {}

protected:
    ~ChoiceObserver() = default;
};

class ChoiceModel {
public:
    void AddObserver(ChoiceObserver& observer);
    void RemoveObserver(ChoiceObserver& observer);

    // Forgets every listed project.
    void Clear();
    // Lists a project with its choice as its "project.cfg" holds it (nothing without a folder).
    // A project listed already keeps its first listing.
    void AddProject(long long projectId, const std::string& projectFolder);
    // Reads a listed project's choice again (another program may have changed it since) and
    // tells the observers of each list that changed. A project not listed stays so.
    void ReloadProject(long long projectId, const std::string& projectFolder);
    bool HasProject(long long projectId) const;
    // The names chosen in the list, in stored order; none for a project not listed.
    const std::vector<std::string>& Chosen(long long projectId, const ChoiceList& list) const;

    // Writes the selected names into the project's section (SaveChoice) and keeps what was
    // written. A project not listed has nothing to choose from: its section is emptied and
    // nobody is told. Returns the names written.
    std::vector<std::string> Save(long long projectId, const std::string& projectFolder,
                                  const std::string& databaseFolder, const ChoiceList& list,
                                  const std::vector<std::string>& selected);
    // The authors the text names by their aliases replace the project's authors, in the
    // authors list's order.
    void ChooseAuthorsNamedIn(long long projectId, const std::string& projectFolder, const std::string& databaseFolder,
                              std::string_view text);
    // The first chosen author in the authors list's order that the author table still has.
    std::optional<std::string> FirstAuthor(long long projectId, const std::string& databaseFolder) const;

    // The number from the project's "project.cfg"; the mark becomes that project.
    void LoadNumber(long long projectId, const std::string& projectFolder);
    // The number as the editor typed it, not saved yet.
    void EditNumber(std::string number) { number_ = std::move(number); }
    const std::string& Number() const { return number_; }
    // The project the number was loaded for: 0 for none.
    long long NumberProject() const { return numberProject_; }
    // Writes the number into the marked project's folder when the editor changed it since it
    // was loaded (or last saved): a number he left alone keeps what another program wrote.
    void SaveNumber(const std::string& projectFolder);
    // After the last project went: the number belongs to no project.
    void ForgetNumberProject() { numberProject_ = 0; }

private:
    using Sections = std::map<std::string, std::vector<std::string>, std::less<>>;
    std::map<long long, Sections> chosen_;
    std::vector<ChoiceObserver*> observers_;
    long long numberProject_ = 0;
    std::string number_;
    std::string loadedNumber_; // as loaded or last saved
};

} // namespace folio
