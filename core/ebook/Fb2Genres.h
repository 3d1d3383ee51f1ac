#pragma once
// FB2 books name their genres by the format's own codes ("prose_classic"), the site by
// names ("Классическая проза"). "fb2genres.tbl" in the database folder maps one to the
// other, one row per site genre: "fg_name" the site's name, "fg_code" the FB2 code. The
// editor may change and extend it; a genre it does not list gets the general code "unrecognised".

#include <string>
#include <string_view>
#include <vector>

namespace folio {

inline constexpr std::string_view kFb2GenresTable = "fb2genres.tbl";
inline constexpr std::string_view kFb2FallbackGenre = "unrecognised";

struct Fb2Genres {
    std::vector<std::string> codes;    // one per genre, in order, duplicates removed
    std::vector<std::string> unmapped; // the genres the table does not list (cp1251)
};

// The codes for the site genres (cp1251 names). No genre at all gives the general code too,
// since an FB2 book needs one. A missing table maps nothing.
Fb2Genres MapFb2Genres(const std::string& dbFolder, const std::vector<std::string>& genreNames);

} // namespace folio
