#pragma once
// The description ("description.txt") and the citation ("citate.txt") of a book: plain cp1251
// lines in the project folder, each followed by CR LF; a missing file is an empty text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folio {

inline constexpr std::string_view kDescriptionFile = "description.txt";
inline constexpr std::string_view kCitationFile = "citate.txt";

// The file's lines, or nothing when the file does not exist.
std::optional<std::vector<std::string>> LoadBookText(const std::string& projectFolder, std::string_view fileName);

// Replaces the file by the lines. No lines write nothing, so an old file stays as it is
// (a text can be shortened from the window but not emptied). Returns whether it wrote.
bool SaveBookText(const std::string& projectFolder, std::string_view fileName, const std::vector<std::string>& lines);

// The typography engine over a typed text: one paragraph per line, each opened by three
// blanks, em dashes and angle quotes. afterEmptyLine and postProcess are the project's
// options "PgAfterEmptyCB" and "VornProcessCB".
std::vector<std::string> FormatBookText(const std::vector<std::string>& lines, bool afterEmptyLine, bool postProcess);

// The online store whose credit the description may carry.
inline constexpr std::string_view kOnlineStoreDomain = "shop.example.org";
// The two lines of the store's credit block at the end of a description.
std::vector<std::string> StoreCreditLines();

} // namespace folio
