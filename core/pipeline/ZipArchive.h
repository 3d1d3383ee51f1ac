#pragma once
// The ZIP archive of a book: one file added under a name of our choosing, deflated at
// level 9 into a new archive or an existing one (an entry of the same name is replaced).
// The archive is written beside its final name and renamed over it, so it is never seen
// half-written; on failure the earlier archive stays as it was.

#include <string>

namespace folio {

// The deflate level of the archives: zlib's strongest level number, done by libdeflate,
// whose level 9 is smaller than zlib's and takes half its time.
inline constexpr int kZipDeflateLevel = 9;

// Throws folio::Error naming the archive and the reason.
void AddFileToZip(const std::string& archive, const std::string& file, const std::string& entryName);

} // namespace folio
