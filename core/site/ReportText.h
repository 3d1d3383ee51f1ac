#pragma once
// The text of a reference report as the tables hold it (cp1251). The site's reports are
// cp1251; a report in UTF-8, declared by its Content-Type or plainly UTF-8 Cyrillic, is
// recoded, since a series or genre row, once stored, is never rewritten.

#include <string>
#include <string_view>

namespace folio {

struct ReportText {
    bool ok = false;
    std::string text;   // cp1251
    std::string reason; // UTF-8, why the answer is no report text, when !ok
};

ReportText DecodeReportText(std::string body, std::string_view contentType);

} // namespace folio
