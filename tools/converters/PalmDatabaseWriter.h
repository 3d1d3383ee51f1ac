#pragma once
// A Palm database written record by record as its records are made, so that a large book
// is never whole in memory. The records go into a temporary file beside the target, after
// room left for the header and the record list; the header is written last and the
// temporary renamed over the target: the book is never seen half-written, and a failure
// leaves neither a book nor a temporary file.

#include "PalmDatabase.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace converters {

class PalmDatabaseWriter {
public:
    // `expectedRecords`: how many records the database will most likely hold, record 0
    // included; any other number costs one more copy of the records at the end.
    PalmDatabaseWriter(std::string path, PalmDatabase header, size_t expectedRecords);
    ~PalmDatabaseWriter();
    PalmDatabaseWriter(const PalmDatabaseWriter&) = delete;
    PalmDatabaseWriter& operator=(const PalmDatabaseWriter&) = delete;

    // Each returns an empty text or the reason of the failure, after which the writer is done.
    std::string Open();
    std::string Add(std::string_view record);
    // Puts `bytes` in place of record `index`, which they must be the size of (a record
    // whose contents are known only at the end, such as a book's record 0).
    std::string Rewrite(size_t index, std::string_view bytes);
    // The header and record list written, the temporary renamed over the target.
    std::string Commit();

    size_t RecordCount() const { return sizes_.size(); }

private:
    std::string Flush();
    std::string CopyRecordsToNewTemporary();
    std::string Failure(const std::string& reason);
    std::string Failed() const;
    void Discard();

    std::string path_;
    PalmDatabase header_;
    uint64_t recordsStart_;
    int fd_ = -1;
    std::string temp_;
    std::vector<uint32_t> sizes_;
    uint64_t written_ = 0;  // bytes of records already in the file
    std::string buffer_;    // records not yet written
};

} // namespace converters
