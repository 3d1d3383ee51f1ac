#pragma once
// What the EPUB and FB2 books say about themselves, gathered from the project: the title
// (the project's name), the authors, genres and series of "project.cfg", the description
// and the citation, the identifier and the cover picture. All text is UTF-8.

#include "ebook/AuthorName.h"
#include "ebook/CoverImage.h"

#include <optional>
#include <string>
#include <vector>

namespace folio {

struct BookMetadata {
    std::string title;
    std::vector<AuthorName> authors;
    std::vector<std::string> genres;    // the site's names (EPUB subjects)
    std::vector<std::string> fb2Genres; // FB2 codes
    std::string series;                 // empty: in no series
    std::string seriesNumber;           // digits as typed; empty when none
    std::vector<std::string> description; // paragraphs, markup removed
    std::vector<std::string> citation;    // paragraphs
    std::string uuid;
    std::string language = "ru";
    std::optional<CoverImage> cover;
    std::string modified; // the build's time, UTC: "2024-05-01T12:00:00Z"
};

struct GatheredMetadata {
    BookMetadata book;
    // Said once per build when genres had no FB2 code (empty otherwise).
    std::string genreNote;
};

// projectName is cp1251. Throws folio::Error with the editor's message on a cover that is
// set but missing or not a JPEG or PNG, and on a character a book cannot carry.
GatheredMetadata GatherBookMetadata(const std::string& projectFolder, const std::string& dbFolder,
                                    const std::string& projectName, const std::string& basename);

// Description lines without their HTML: tags removed, the common entities decoded, lines
// left blank dropped (cp1251 in, cp1251 out).
std::vector<std::string> DescriptionParagraphs(const std::vector<std::string>& lines);

} // namespace folio
