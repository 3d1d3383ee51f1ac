/*
 * Wraps a SourceFileReader for processing. The constructor makes one pass to decide whether the
 * file is UTF-8, then rewinds. Read then hands out either the raw bytes or, for UTF-8, cp1251
 * recoded one 256 KiB block at a time through recoder_. Any read or rewind error sets failed_ and
 * is rethrown.
 */
#include "pipeline/SourceStream.h"

#include "io/Error.h"

#include <algorithm>
#include <cstring>

namespace folio {

namespace {
constexpr size_t kBlockSize = 1 << 18;
}

SourceStream::SourceStream(const std::string& file, std::uint64_t maxBytes)
    : file_(std::make_unique<SourceFileReader>(file, maxBytes))
{
    Utf8Verdict verdict;
    std::string block(kBlockSize, '\0');
    std::uint64_t seen = 0;
    for (;;) {
        const size_t n = ReadFile(block.data(), block.size());
        if (n == 0) {
            utf8_ = verdict.Finish();
            break;
        }
        verdict.Add({block.data(), n});
        seen += n;
        // A cp1251 text is known for one early on: the rest cannot outvote its bad sequences.
        if (verdict.RuledOut(seen < file_->OpenedSize() ? file_->OpenedSize() - seen : 0)) break;
    }
    Rewind();
}

size_t SourceStream::ReadFile(char* buffer, size_t capacity)
{
    try {
        return file_->Read(buffer, capacity);
    } catch (const Error&) {
        failed_ = true;
        throw;
    }
}

void SourceStream::Rewind()
{
    if (!file_) return;
    try {
        file_->Rewind();
    } catch (const Error&) {
        failed_ = true;
        throw;
    }
    // Each pass gets a fresh recoder, so no partial sequence from an earlier pass carries over.
    if (utf8_) recoder_.emplace();
    recoded_.clear();
    recodedPos_ = 0;
    fileEnded_ = false;
}

size_t SourceStream::Read(char* buffer, size_t capacity)
{
    if (!file_) return 0;
    if (!utf8_) return ReadFile(buffer, capacity);
    // Recoded a block at a time: UTF-8 never takes fewer bytes than its cp1251.
    while (recodedPos_ == recoded_.size() && !fileEnded_) {
        recoded_.clear();
        recodedPos_ = 0;
        block_.resize(kBlockSize);
        const size_t n = ReadFile(block_.data(), block_.size());
        fileEnded_ = n == 0;
        recoder_->Recode({block_.data(), n}, fileEnded_, recoded_);
    }
    const size_t n = std::min(capacity, recoded_.size() - recodedPos_);
    std::memcpy(buffer, recoded_.data() + recodedPos_, n);
    recodedPos_ += n;
    return n;
}

std::string SourceStream::ReadAll()
{
    std::string text(file_ ? static_cast<size_t>(file_->OpenedSize()) + 1 : 0, '\0');
    size_t have = 0;
    for (;;) {
        // Grows by doubling, to at least 65536 bytes, so a stream with no file still gets room for
        // its first read.
        if (have == text.size()) text.resize(std::max<size_t>(2 * text.size(), 65536));
        const size_t n = Read(text.data() + have, text.size() - have);
        if (n == 0) break;
        have += n;
    }
    text.resize(have);
    return text;
}

} // namespace folio
