// ztxtmaker: a plain text as a zTXT book.
//
//   ztxtmaker -o OUT -t "TITLE" IN
//
// The text's bytes are kept as they are (no reflowing: a processed book text already has
// one paragraph per line) in random-access records of 8 KB. The book replaces OUT whole or
// not at all.
#include "PalmDatabase.h"
#include "ZtxtCompress.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

constexpr char kUsage[] =
    "Usage: ztxtmaker -o OUT -t TITLE IN\n"
    "Writes the text file IN as a zTXT book OUT (type zTXT, creator GPlm, version 1.44,\n"
    "random access, 8 KB records), its bytes unchanged, with TITLE as the book's name (cut\n"
    "to 31 bytes; a UTF-8 title is stored in cp1251).\n"
    "Exit status: 0 done, 1 the book could not be made, 2 usage error.\n";

int Usage(const std::string& message)
{
    std::fprintf(stderr, "ztxtmaker: %s\n%s", message.c_str(), kUsage);
    return 2;
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "ztxtmaker: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::optional<std::string> output, title, input;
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
    if (!output) return Usage("no output file (-o OUT)");
    if (!input) return Usage("no input file");
    if (converters::SameFile(*input, *output)) return Fail(*output + " is the input text itself: the book would replace it");

    std::string text, reason;
    if (!converters::ReadInputFile(*input, text, reason)) return Fail("cannot read " + *input + ": " + reason);
    if ((text.size() + converters::kZtxtRecordSize - 1) / converters::kZtxtRecordSize > 65000 || text.size() > 0xFFFFFFFFu)
        return Fail(*input + " is too large for a zTXT book");

    converters::PalmDatabase db;
    db.name = converters::DatabaseName(title.value_or(""), std::filesystem::path(*output).stem().string());
    db.attributes = 0x0008; // backup
    db.version = 0x012C;
    db.type = "zTXT";
    db.creator = "GPlm";
    db.uniqueIdBase = 0x424200;
    try {
        db.records = converters::ZtxtRecords(text);
    } catch (const std::runtime_error& e) {
        return Fail(e.what());
    }
    std::string().swap(text); // the records are all that is written: no copy of the book in memory
    reason = converters::WritePalmDatabase(*output, db);
    if (!reason.empty()) return Fail(reason);
    return 0;
}
