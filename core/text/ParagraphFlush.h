#pragma once
// The paragraph flush of the engine on a whole paragraph buffer: leading blanks dropped, "--"
// and "—" made single hyphens, runs of blanks made one space, three spaces in front (a
// buffer holding fewer than two characters after that keeps its original form), then the
// quote pass and the hyphen normalisation that rejoins words hyphenated at a line end.
// The engine itself flushes as it gathers (ParagraphBuilder.h); this form is for the checks
// against the literal rules.

#include <string>
#include <string_view>

namespace folio {

std::string FlushParagraph(std::string_view buffer);

} // namespace folio
