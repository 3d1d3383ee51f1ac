/*
 * Empty input gives empty output; otherwise a fresh ParagraphBuilder finishes the whole buffer
 * into a string.
 */
#include "text/ParagraphFlush.h"

#include "text/ParagraphBuilder.h"

namespace folio {

std::string FlushParagraph(std::string_view buffer)
{
    if (buffer.empty()) return {};
    ParagraphBuilder builder;
    return std::string(builder.FinishBuffer(buffer));
}

} // namespace folio
