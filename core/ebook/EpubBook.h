#pragma once
// An EPUB 3 book with an EPUB 2 NCX table of contents for older readers: "mimetype"
// stored first, the container, the package document (metadata, manifest, spine), the
// navigation document, the NCX, a style sheet, the cover picture and its page when there
// is one, a title page with the citation as epigraph, and one XHTML document per
// outermost section.

#include "ebook/BookMetadata.h"
#include "ebook/BookSections.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace folio {

// The archive's bytes go to `sink` piece by piece. Throws folio::Error when the sink or the deflate fails.
void WriteEpubBook(const BookMetadata& meta, const std::vector<BookSection>& sections,
                   const std::function<void(std::string_view)>& sink);

} // namespace folio
