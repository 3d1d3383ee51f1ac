// ztxtmaker: a plain text as a zTXT book.
//
//   ztxtmaker -o OUT -t "TITLE" IN
//
// The text's bytes are kept as they are (no reflowing: a processed book text already has
// one paragraph per line) in random-access records of 8 KB. The book replaces OUT whole or
// not at all.
#include "InputText.h"
#include "PalmDatabase.h"
#include "PalmDatabaseWriter.h"
#include "ZtxtCompress.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// Printed to stdout for --help or -h, and to stderr after the message of any usage error.
constexpr char kUsage[] =
    "Usage: ztxtmaker -o OUT -t TITLE IN\n"
    "Writes the text file IN as a zTXT book OUT (type zTXT, creator GPlm, version 1.44,\n"
    "random access, 8 KB records), its bytes unchanged, with TITLE as the book's name (cut\n"
    "to 31 bytes; a UTF-8 title is stored in cp1251).\n"
    "Exit status: 0 done, 1 the book could not be made, 2 usage error.\n";

// Reports an argument problem followed by the usage text; its status 2 is what every bad command
// line returns.
int Usage(const std::string& message)
{
    std::fprintf(stderr, "ztxtmaker: %s\n%s", message.c_str(), kUsage);
    return 2;
}

// Reports a failure once the arguments are valid, with status 1, without repeating the usage text.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "ztxtmaker: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::optional<std::string> output, title, input;
    // Options may come in any order, and a repeated -o or -t keeps its last value. "--" counts
    // only as the second-to-last argument, so "-o b.pdb -- -x.txt" takes "-x.txt" as the input,
    // and a lone "-" is taken as a file name.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "-o" || arg == "-t") {
            if (i + 1 >= argc) return Usage(arg + " needs a value");
            (arg == "-o" ? output : title) = argv[++i];
        } else if (arg == "--" && i + 2 == argc) {
            input = argv[++i];
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            return Usage("unknown option " + arg);
        } else if (input) {
            return Usage("more than one input file");
        } else {
            input = arg;
        }
    }
    // The title is optional: an absent one reaches DatabaseName as an empty string, together with
    // the output file's stem.
    if (!output) return Usage("no output file (-o OUT)");
    if (!input) return Usage("no input file");
    if (converters::SameFile(*input, *output)) return Fail(*output + " is the input text itself: the book would replace it");

    const std::string tooLarge = *input + " is too large for a zTXT book";
    // The header stores the record count in 16 bits and the text size in 32 bits. Given the
    // 65,000-record limit, the largest text is 65,000 × 8,192 = 532,480,000 bytes.
    constexpr uint64_t kMaxRecords = 65000;
    const auto recordsOf = [](uint64_t bytes) { return (bytes + converters::kZtxtRecordSize - 1) / converters::kZtxtRecordSize; };
    const auto fits = [&](uint64_t bytes) { return recordsOf(bytes) <= kMaxRecords && bytes <= 0xFFFFFFFFu; };
    converters::InputText text;
    std::string reason;
    if (!text.Open(*input, reason)) return Fail("cannot read " + *input + ": " + reason);
    // The size seen at opening is only a first check and a capacity hint; the bytes actually read
    // are checked again for every piece.
    const uint64_t expectedSize = text.SizeWhenOpened().value_or(0);
    if (!fits(expectedSize)) return Fail(tooLarge);

    converters::PalmDatabase db;
    db.name = converters::DatabaseName(title.value_or(""), std::filesystem::path(*output).stem().string());
    db.attributes = 0x0008; // backup
    db.version = 0x012C;
    db.type = "zTXT";
    db.creator = "GPlm";
    db.uniqueIdBase = 0x424200;
    // An empty text still gets one data record, so room is kept for the header record plus at
    // least one more.
    converters::PalmDatabaseWriter book(*output, db, 1 + std::max<uint64_t>(1, recordsOf(expectedSize)));
    if (reason = book.Open(); !reason.empty()) return Fail(reason);
    converters::ZtxtCompressor compressor(std::max(1u, std::thread::hardware_concurrency()));
    // Written first with zero counts, this header is replaced once the record count, text size and
    // CRC are final.
    if (reason = book.Add(compressor.HeaderRecord()); !reason.empty()) return Fail(reason);

    // A megabyte of text at a time, its records made on every core and written at once.
    constexpr size_t kPiece = 128 * converters::kZtxtRecordSize;
    uint64_t size = 0;
    std::string piece;
    // Reading stops at the first short piece. A text that is an exact multiple of kPiece ends with
    // an empty read, and that empty piece adds no records because it is not the first one.
    do {
        if (!text.Read(kPiece, piece, reason)) return Fail("cannot read " + *input + ": " + reason);
        size += piece.size();
        // The running size is checked before compressing, so a text that grows too large fails
        // before its records are added.
        if (!fits(size)) return Fail(tooLarge);
        // Compress throws std::runtime_error when zlib fails, and that error is turned into a
        // status-1 failure.
        try {
            for (const std::string& record : compressor.Compress(piece))
                if (reason = book.Add(record); !reason.empty()) return Fail(reason);
        } catch (const std::runtime_error& e) {
            return Fail(e.what());
        }
    } while (piece.size() == kPiece);

    // The rewritten header is the same size and holds the final counts and the CRC of every data
    // record.
    if (reason = book.Rewrite(0, compressor.HeaderRecord()); !reason.empty()) return Fail(reason);
    // Every earlier failure returns before this call.
    if (reason = book.Commit(); !reason.empty()) return Fail(reason);
    return 0;
}
