#pragma once
// The cover picture of a project's books: the copy of the picture the editor chose, kept
// in the project folder as <basename>.jpg whatever its kind. Books embed it only when it
// is a JPEG or a PNG (what EPUB and FB2 readers show), known by its first bytes.

#include <optional>
#include <string>

namespace folio {

struct CoverImage {
    std::string bytes;
    std::string mediaType; // "image/jpeg" or "image/png"
    std::string extension; // "jpg" or "png"
};

// Throws folio::Error with a message for the editor when the file is missing, unreadable,
// or not a JPEG or PNG.
CoverImage LoadCoverImage(const std::string& file);

} // namespace folio
