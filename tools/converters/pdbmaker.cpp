// pdbmaker: a plain text as a PalmDoc book.
//
//   pdbmaker IN OUT "TITLE"
//
// The text's bytes are kept as they are (line ends included) in compressed records of
// 4,096 bytes; the title is the database name. The book replaces OUT whole or not at all.
#include "PalmDatabase.h"
#include "PalmDocCompress.h"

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
    std::string text, reason;
    if (!converters::ReadInputFile(input, text, reason)) return Fail("cannot read " + input + ": " + reason);
    const size_t records = (text.size() + converters::kPalmDocRecordSize - 1) / converters::kPalmDocRecordSize;
    if (records > 65535 || text.size() > 0xFFFFFFFFu)
        return Fail(input + " is too large for a PalmDoc book (at most 65,535 records of 4,096 bytes)");

    converters::PalmDatabase db;
    db.name = converters::DatabaseName(title, std::filesystem::path(output).stem().string());
    db.type = "TEXt";
    db.creator = "REAd";
    db.records = converters::PalmDocRecords(text, std::max(1u, std::thread::hardware_concurrency()));
    std::string().swap(text); // the records are all that is written: no copy of the book in memory
    reason = converters::WritePalmDatabase(output, db);
    if (!reason.empty()) return Fail(reason);
    return 0;
}
