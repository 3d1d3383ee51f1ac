/*
 * Maps site genre names to FB2 codes by looking each name up in the database folder's table. A
 * name with no row, or with an empty code, is recorded as unmapped and gets the fallback code. For
 * example, names A (listed as prose_classic) and B (unlisted) give the codes prose_classic and
 * unrecognised, with B unmapped.
 */
#include "ebook/Fb2Genres.h"

#include "table/TxtTable.h"

#include <algorithm>
#include <filesystem>

namespace folio {

Fb2Genres MapFb2Genres(const std::string& dbFolder, const std::vector<std::string>& genreNames)
{
    Fb2Genres out;
    const auto add = [&](const std::string& code) {
        // Keeps only the first of equal codes, so two unlisted names add the fallback once.
        if (std::find(out.codes.begin(), out.codes.end(), code) == out.codes.end()) out.codes.push_back(code);
    };
    const std::string file = dbFolder + std::string(kFb2GenresTable);
    const bool haveTable = std::filesystem::is_regular_file(file);
    for (const std::string& name : genreNames) {
        std::string code;
        if (haveTable) {
            TVtTxtTable table(file);
            if (table.Locate("fg_name", name)) code = table.GetValue("fg_code");
            table.Release();
        }
        if (code.empty()) {
            out.unmapped.push_back(name);
            code = std::string(kFb2FallbackGenre);
        }
        add(code);
    }
    if (out.codes.empty()) add(std::string(kFb2FallbackGenre));
    return out;
}

} // namespace folio
