// CPU time of the EPUB and the FB2 book of the 1.78 MB corpus book (bench/README.md): the
// text processed once as a project's source is, then per iteration what a build does from
// the text file on: its lines, the sections, the metadata of a small project, the book's
// bytes, handed on piece by piece as they are to the file (the writing itself is not timed).
#include "ebook/BookMetadata.h"
#include "ebook/BookSections.h"
#include "ebook/EpubBook.h"
#include "ebook/Fb2Book.h"
#include "pipeline/ProcessingOptions.h"
#include "pipeline/TextPipeline.h"
#include "text/TextLines.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <filesystem>

namespace {

std::string CorpusPath(const std::string& name)
{
    const char* dir = std::getenv("FOLIO_BENCH_CORPUS");
    return std::string(dir ? dir : FOLIO_BENCH_CORPUS) + "/" + name;
}

// The text file of a project whose source is book-wrapped.txt, with the default options.
const std::string& ProcessedText()
{
    static const std::string text = [] {
        folio::SourceText source = folio::ReadSourceFile(CorpusPath("book-wrapped.txt"));
        const std::string none = std::filesystem::temp_directory_path().string() + "/";
        folio::ProcessingOptions options; // worker defaults: mode "Выключить", post-processing on
        options.AddHeaderCB = false;
        return folio::JoinTextLines(folio::ProcessSourceLines(std::move(source.lines), options, none, none));
    }();
    return text;
}

folio::BookMetadata Metadata()
{
    folio::BookMetadata m;
    m.title = "Анна Каренина";
    m.authors.push_back(folio::SplitAuthorName("Толстой Л.Н.", true));
    m.genres = {"Роман"};
    m.fb2Genres = {"prose_classic"};
    m.series = "Русская классика";
    m.seriesNumber = "1";
    m.description = {"Роман о семье."};
    m.citation = {"Все счастливые семьи похожи друг на друга."};
    m.uuid = "0b4a6f27-3c1d-4e55-9a7e-1f2d3c4b5a69";
    m.modified = "2026-12-12T00:00:00Z";
    return m;
}

template <void (*Write)(const folio::BookMetadata&, const std::vector<folio::BookSection>&,
                        const std::function<void(std::string_view)>&)>
void Book(benchmark::State& state)
{
    const std::string& text = ProcessedText();
    const folio::BookMetadata meta = Metadata();
    size_t bookBytes = 0;
    for (auto _ : state) {
        size_t bytes = 0;
        Write(meta, folio::BuildBookSections(folio::SplitTextLineViews(text)),
              [&bytes](std::string_view piece) { bytes += piece.size(); });
        bookBytes = bytes;
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["text_bytes"] = static_cast<double>(text.size());
    state.counters["book_bytes"] = static_cast<double>(bookBytes);
}

void Epub(benchmark::State& s) { Book<&folio::WriteEpubBook>(s); }
void Fb2(benchmark::State& s) { Book<&folio::WriteFb2Book>(s); }
BENCHMARK(Epub)->Unit(benchmark::kMillisecond);
BENCHMARK(Fb2)->Unit(benchmark::kMillisecond);

} // namespace
