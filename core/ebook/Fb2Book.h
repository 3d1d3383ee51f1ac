#pragma once
// A FictionBook 2.0 document (UTF-8) of a book: the description (title-info with genres,
// authors, title, annotation, cover, language and series; document-info), one body with the
// book's title, the citation as its epigraph and the sections, and the cover as a binary.

#include "ebook/BookMetadata.h"
#include "ebook/BookSections.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace folio {

// The document's bytes go to `sink` piece by piece.
void WriteFb2Book(const BookMetadata& meta, const std::vector<BookSection>& sections,
                  const std::function<void(std::string_view)>& sink);

} // namespace folio
