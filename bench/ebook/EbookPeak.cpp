// Peak memory of one book build, as the builders run it from a project's text file:
//   ebook_peak epub|fb2 TEXTFILE
// makes a temporary project around the text, builds the one book and prints the growth of
// the process's peak resident set over the build (reading the text included) against the
// text's size. One process per book, so that one build's peak does not hide the other's.
#include "ebook/EbookBuilders.h"
#include "io/FileIO.h"

#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
long PeakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: ebook_peak epub|fb2 TEXTFILE\n");
        return 2;
    }
    const std::string kind = argv[1];
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("ebook-peak-" + std::to_string(::getpid()));
    fs::create_directories(dir / "jobs");
    const std::string folder = dir.string() + "/";
    fs::copy_file(argv[2], folder + "book.txt");
    folio::WriteFileAtomic(folder + "project.cfg", "[authors]\r\n\xD2\xEE\xEB\xF1\xF2\xEE\xE9 \xCB.\xCD.=1\r\n");
    const auto textBytes = static_cast<double>(fs::file_size(argv[2]));

    const long before = PeakKb();
    const folio::OutputTarget target{folder, folder + "jobs/", folder, "book"};
    const folio::EbookBuilds b = folio::BuildEbooks(target, {kind == "epub", kind == "fb2"}, folder, "Book");
    const long after = PeakKb();
    fs::remove_all(dir);
    if (b.results.empty() || !b.results[0].Built()) {
        std::fprintf(stderr, "not built: %s\n", b.results.empty() ? "" : b.results[0].FullMessage().c_str());
        return 1;
    }
    std::printf("%s: text %.0f bytes, peak before %ld KiB, after %ld KiB, growth %.2f x the text\n", kind.c_str(),
                textBytes, before, after, (after - before) * 1024.0 / textBytes);
    return 0;
}
