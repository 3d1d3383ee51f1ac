/*
 * Gathers everything the books say about themselves into one BookMetadata, converting each cp1251
 * value to UTF-8 through BookUtf8 so that a character a book cannot carry stops the build and
 * names where it came from. The project's config supplies the authors, genres, series and cover
 * switch. The description and citation files supply paragraphs, the description first stripped of
 * HTML by DescriptionParagraphs. The UUID comes from ProjectBookUuid, and the time is taken anew
 * at each call.
 */
#include "ebook/BookMetadata.h"

#include "ebook/BookIdentifier.h"
#include "ebook/BookUtf8.h"
#include "ebook/Fb2Genres.h"
#include "metadata/BookTexts.h"
#include "metadata/ProjectChoice.h"
#include "settings/AppSettings.h"
#include "settings/IniFile.h"

#include <algorithm>
#include <cctype>
#include <ctime>

namespace folio {

namespace {

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::vector<std::string> Utf8Paragraphs(const std::vector<std::string>& lines, std::string_view where)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view t = Trim(lines[i]);
        // Blank lines are dropped; the number given with an error is the line's position in
        // `lines`, counted from 1.
        if (!t.empty()) out.push_back(BookUtf8(t, where, i + 1));
    }
    return out;
}

std::string NowUtc()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    // POSIX gmtime_r fills a local tm in UTC; the result, such as "2024-05-01T12:00:00Z", is 20
    // characters and fits the buffer.
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

} // namespace

std::vector<std::string> DescriptionParagraphs(const std::vector<std::string>& lines)
{
    static const std::pair<std::string_view, std::string_view> entities[] = {
        {"&nbsp;", " "}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        std::string plain;
        bool inTag = false;
        for (size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (inTag) {
                if (c == '>') inTag = false;
                continue;
            }
            // A tag opens with "<" and a letter, "/" or "!"; a "<" standing alone is text.
            if (c == '<' && i + 1 < line.size() && line.find('>', i) != std::string::npos) {
                const auto n = static_cast<unsigned char>(line[i + 1]);
                if (std::isalpha(n) || n == '/' || n == '!') {
                    inTag = true;
                    continue;
                }
            }
            // Each entity is decoded once, left to right: "&amp;lt;" becomes "&lt;", not "<"; an
            // entity not in the list, such as "&mdash;", stays as typed.
            if (c == '&') {
                bool decoded = false;
                for (const auto& [name, value] : entities)
                    if (line.compare(i, name.size(), name) == 0) {
                        plain += value;
                        i += name.size() - 1;
                        decoded = true;
                        break;
                    }
                if (decoded) continue;
            }
            plain += c;
        }
        const std::string_view t = Trim(plain);
        if (!t.empty()) out.emplace_back(t);
    }
    return out;
}

GatheredMetadata GatherBookMetadata(const std::string& projectFolder, const std::string& dbFolder,
                                    const std::string& projectName, const std::string& basename)
{
    GatheredMetadata g;
    BookMetadata& m = g.book;
    const IniFile config(projectFolder + std::string(projectkeys::ConfigFileName));
    m.title = BookUtf8(std::string(Trim(projectName)), "Название проекта");

    for (const ChosenEntry& a : ReadProjectChoice(config, projectkeys::Authors))
        m.authors.push_back(SplitAuthorName(BookUtf8(a.name, "Автор"), true));

    std::vector<std::string> genreNames;
    for (const ChosenEntry& e : ReadProjectChoice(config, projectkeys::Genres)) {
        genreNames.push_back(e.name);
        m.genres.push_back(BookUtf8(e.name, "Жанр"));
    }
    const Fb2Genres fb2 = MapFb2Genres(dbFolder, genreNames);
    m.fb2Genres = fb2.codes;
    if (!fb2.unmapped.empty()) {
        std::string names;
        // The unmapped names are listed as «a», «b», converted to UTF-8 for the note.
        for (const std::string& n : fb2.unmapped) names += (names.empty() ? "«" : ", «") + BookUtf8(n, "Жанр") + "»";
        g.genreNote = "Жанрам " + names + " нет кода FB2 в " + std::string(kFb2GenresTable) + ": в книге FB2 записан код " +
                      std::string(kFb2FallbackGenre) + ".";
    }

    const std::vector<ChosenEntry> series = ReadProjectChoice(config, projectkeys::Series);
    if (!series.empty()) {
        m.series = BookUtf8(series.front().name, "Серия");
        const std::string number(Trim(Read(config, projectkeys::InSeriesNo)));
        bool digits = !number.empty();
        for (const char c : number) digits = digits && c >= '0' && c <= '9';
        // Only the first chosen series counts. Leading zeros are dropped but one digit stays:
        // "007" gives "7", and "000" gives "0", since npos is clamped to the last index; an empty
        // number or one with any non-digit, such as "3a", leaves seriesNumber empty.
        if (digits) m.seriesNumber = number.substr(std::min(number.find_first_not_of('0'), number.size() - 1));
    }

    if (const auto lines = LoadBookText(projectFolder, kDescriptionFile))
        m.description = Utf8Paragraphs(DescriptionParagraphs(*lines), "Описание");
    if (const auto lines = LoadBookText(projectFolder, kCitationFile)) m.citation = Utf8Paragraphs(*lines, "Цитата");

    // The cover is read only when the option is on; its file is always basename + ".jpg", and
    // LoadCoverImage throws when it is missing or of another kind.
    if (config.ReadBool(projectkeys::Options, "SImageSetCB", false))
        m.cover = LoadCoverImage(projectFolder + basename + ".jpg");

    m.uuid = ProjectBookUuid(projectFolder);
    m.modified = NowUtc();
    return g;
}

} // namespace folio
