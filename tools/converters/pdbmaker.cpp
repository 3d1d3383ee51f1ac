// pdbmaker: a plain text as a PalmDoc book.
//
//   pdbmaker IN OUT "TITLE"
//
// The text's bytes are kept as they are (line ends included) in compressed records of
// 4,096 bytes; the title is the database name. The book replaces OUT whole or not at all.
#include "InputText.h"
#include "PalmDatabase.h"
#include "PalmDatabaseWriter.h"
#include "PalmDocCompress.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace {

constexpr char kUsage[] =
    "Usage: pdbmaker IN OUT TITLE\n"
    "Writes the text file IN as a compressed PalmDoc book OUT (type TEXt, creator REAd),\n"
    "its bytes unchanged, with TITLE as the book's name (cut to 31 bytes; a UTF-8 title is\n"
    "stored in cp1251). Exit status: 0 done, 1 the book could not be made, 2 usage error.\n";

int Fail(const std::string& message)
{
    std::fprintf(stderr, "pdbmaker: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 4) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string input = argv[1], output = argv[2], title = argv[3];
    if (converters::SameFile(input, output)) return Fail(output + " is the input text itself: the book would replace it");
    const std::string tooLarge = input + " is too large for a PalmDoc book (at most 65,534 records of 4,096 bytes)";
    // Record 0 comes before the text records, in a list of at most 65,535.
    constexpr size_t kMaxTextRecords = converters::kMaxPalmRecords - 1;
    const auto recordsOf = [](uint64_t bytes) { return (bytes + converters::kPalmDocRecordSize - 1) / converters::kPalmDocRecordSize; };
    converters::InputText text;
    std::string reason;
    if (!text.Open(input, reason)) return Fail("cannot read " + input + ": " + reason);
    const uint64_t expectedSize = text.SizeWhenOpened().value_or(0);
    if (recordsOf(expectedSize) > kMaxTextRecords) return Fail(tooLarge);

    converters::PalmDatabase db;
    db.name = converters::DatabaseName(title, std::filesystem::path(output).stem().string());
    db.type = "TEXt";
    db.creator = "REAd";
    converters::PalmDatabaseWriter book(output, db, 1 + recordsOf(expectedSize));
    if (reason = book.Open(); !reason.empty()) return Fail(reason);
    if (reason = book.Add(converters::PalmDocHeaderRecord(0, 0)); !reason.empty()) return Fail(reason);

    // A megabyte of text at a time, its records made on every core and written at once.
    constexpr size_t kPiece = 256 * converters::kPalmDocRecordSize;
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    uint64_t size = 0;
    std::string piece;
    do {
        if (!text.Read(kPiece, piece, reason)) return Fail("cannot read " + input + ": " + reason);
        size += piece.size();
        if (recordsOf(size) > kMaxTextRecords) return Fail(tooLarge);
        for (const std::string& record : converters::CompressPalmDocText(piece, threads))
            if (reason = book.Add(record); !reason.empty()) return Fail(reason);
    } while (piece.size() == kPiece);

    if (reason = book.Rewrite(0, converters::PalmDocHeaderRecord(size, book.RecordCount() - 1)); !reason.empty()) return Fail(reason);
    if (reason = book.Commit(); !reason.empty()) return Fail(reason);
    return 0;
}
