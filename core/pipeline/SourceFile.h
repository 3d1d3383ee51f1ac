#pragma once
// What may be a project's source: a regular file (a FIFO, a device or a socket would block the
// reader or never end) of bounded size (the replacement tables and the files page's viewer hold
// a text whole, several times its size once it is split into lines). Both are checked before
// anything is read.

#include "settings/IniFile.h"
#include "text/FormatStream.h"

#include <cstdint>
#include <string>

namespace folio {

// [options] "maxsourcemb" of the application settings, in bytes (a value below 1 counts as 1).
std::uint64_t MaxSourceBytes(const IniFile& settings);
std::uint64_t DefaultMaxSourceBytes();

// Why the file cannot be a source, for the editor; empty when it can (it is, or names, a
// regular file of at most `maxBytes`). A missing file says so too.
std::string SourceFileProblem(const std::string& file, std::uint64_t maxBytes);

// A source file read a block at a time, opened and checked as ReadSourceBytes does. A read
// that fails, or that finds the file grown past the bound, throws folio::Error naming the file.
class SourceFileReader : public ByteSource {
public:
    SourceFileReader(const std::string& file, std::uint64_t maxBytes);
    ~SourceFileReader() override;
    SourceFileReader(const SourceFileReader&) = delete;
    SourceFileReader& operator=(const SourceFileReader&) = delete;

    size_t Read(char* buffer, size_t capacity) override;
    void Rewind() override;
    // The size the file had when it was opened.
    std::uint64_t OpenedSize() const { return openedSize_; }

private:
    std::string file_;
    std::uint64_t maxBytes_;
    int fd_ = -1;
    std::uint64_t openedSize_ = 0;
    std::uint64_t read_ = 0; // since the first byte
};

// The file's bytes. The opened file itself is checked (opening never waits for a writer), so a
// file swapped after a check is refused too; throws folio::Error naming the file.
std::string ReadSourceBytes(const std::string& file, std::uint64_t maxBytes);

} // namespace folio
