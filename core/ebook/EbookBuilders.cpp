#include "ebook/EbookBuilders.h"

#include "ebook/BookMetadata.h"
#include "ebook/BookSections.h"
#include "ebook/EpubBook.h"
#include "ebook/Fb2Book.h"
#include "io/Error.h"
#include "io/FileIO.h"
#include "io/MappedFile.h"
#include "settings/IniFile.h"
#include "table/TxtTable.h"
#include "text/TextLines.h"

#include <filesystem>
#include <memory>

namespace folio {

namespace {
// The text's pages are let go after this many bytes of it are split into lines, or of a
// book are written: a few megabytes, read again from the page cache only where needed.
constexpr size_t kReleaseEvery = 4u << 20;

// The lines of the mapped text, its pages let go every few megabytes on the way.
std::vector<std::string_view> SplitLinesReleasing(const MappedFile& file)
{
    std::vector<std::string_view> lines;
    std::string_view rest = file.bytes();
    while (!rest.empty()) {
        // Cut after a line feed, so that no line (nor a CR LF) is split.
        size_t cut = rest.size();
        if (rest.size() > kReleaseEvery) {
            const size_t lf = rest.find('\n', kReleaseEvery);
            if (lf != std::string_view::npos) cut = lf + 1;
        }
        const std::vector<std::string_view> part = SplitTextLineViews(rest.substr(0, cut));
        lines.insert(lines.end(), part.begin(), part.end());
        rest.remove_prefix(cut);
        file.ReleasePages();
    }
    return lines;
}
} // namespace

EbookSwitches ReadEbookSwitches(const IniFile& settings)
{
    return {Read(settings, appkeys::OutputsEpub), Read(settings, appkeys::OutputsFb2)};
}

std::string ProjectNameForBook(const std::string& dbFolder, long long projectId)
{
    TVtTxtTable table(dbFolder + "projects.tbl");
    const std::string name = table.Locate("id_projects", projectId) ? table.GetValue("pj_name") : std::string();
    table.Release();
    return name;
}

EbookBuilds BuildEbooks(const OutputTarget& target, const EbookSwitches& switches, const std::string& dbFolder,
                        const std::string& projectName)
{
    EbookBuilds builds;
    struct Book {
        std::string file, flag;
        void (*write)(const BookMetadata&, const std::vector<BookSection>&,
                      const std::function<void(std::string_view)>&);
    };
    std::vector<Book> books;
    if (switches.epub) books.push_back({EpubFile(target), "SCreateEPUBCB", &WriteEpubBook});
    if (switches.fb2) books.push_back({Fb2File(target), "SCreateFB2CB", &WriteFb2Book});
    if (books.empty()) return builds;

    const auto failAll = [&](BuildResult::Status status, const std::string& message) {
        for (const Book& b : books) builds.results.push_back({status, b.file, message, {}});
        return builds;
    };
    if (target.basename.empty()) return failAll(BuildResult::Status::NoBasename, std::string(kNoBasenameMessage));

    std::unique_ptr<MappedFile> text; // the sections are views into it
    std::vector<BookSection> sections;
    GatheredMetadata meta;
    try {
        text = std::make_unique<MappedFile>(target.TextFile());
        const auto release = [&text] { text->ReleasePages(); };
        sections = BuildBookSections(SplitLinesReleasing(*text), release);
        meta = GatherBookMetadata(target.projectFolder, dbFolder, projectName, target.basename);
    } catch (const Error& e) {
        return failAll(BuildResult::Status::Failed, e.what());
    }
    if (switches.fb2) builds.note = meta.genreNote;

    std::error_code ec;
    std::filesystem::create_directories(target.jobFolder, ec);
    IniFile config(target.projectFolder + std::string(projectkeys::ConfigFileName));
    for (const Book& b : books) {
        BuildResult r{BuildResult::Status::Failed, b.file, {}, {}};
        try {
            AtomicFileWriter out(b.file);
            // The writers go through the text in order: what they have passed is let go now
            // and then, so that the book is made in memory far smaller than its text.
            text->ReleasePages();
            size_t sinceRelease = 0;
            b.write(meta.book, sections, [&](std::string_view bytes) {
                out.Write(bytes);
                if ((sinceRelease += bytes.size()) >= kReleaseEvery) {
                    text->ReleasePages();
                    sinceRelease = 0;
                }
            });
            out.Commit();
            config.WriteBool(projectkeys::Options, b.flag, true);
            r.status = BuildResult::Status::Built;
        } catch (const Error& e) {
            r.message = e.what();
        }
        builds.results.push_back(std::move(r));
    }
    return builds;
}

} // namespace folio
