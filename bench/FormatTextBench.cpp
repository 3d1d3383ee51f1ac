// Speed and memory of the text engine over the shared corpus, with the options the
// processing pipeline uses (post-processing on, as the project default).
#include "HeapMeter.h"

#include "text/Cp866.h"
#include "text/DetectCp1251.h"
#include "text/FormatStream.h"
#include "text/FormatText.h"
#include "text/ParagraphMode.h"
#include "text/TextLines.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// The directory comes from the FOLIO_BENCH_CORPUS environment variable when it is set, and
// otherwise from the build-time macro of the same name.
std::string CorpusPath(const std::string& name)
{
    const char* dir = std::getenv("FOLIO_BENCH_CORPUS");
    return std::string(dir ? dir : FOLIO_BENCH_CORPUS) + "/" + name;
}

const std::string& Bytes(const std::string& name)
{
    // Each file is read once per process and reused by every later benchmark; std::map keeps
    // references to stored strings valid across later insertions, so the returned reference stays
    // usable.
    static std::map<std::string, std::string> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        // A missing file yields an empty string, which is cached as well; the runners test for
        // that and skip with an error.
        std::ifstream in(CorpusPath(name), std::ios::binary);
        it = cache.emplace(name, std::string(std::istreambuf_iterator<char>(in), {})).first;
    }
    return it->second;
}

// The file's lines, `copies` times over (for the linearity check).
std::vector<std::string> Lines(const std::string& name, int copies)
{
    // Splitting happens here, outside the timed loop, so RunEngine times only the formatting of
    // ready lines.
    const auto once = folio::SplitTextLines(Bytes(name));
    std::vector<std::string> lines;
    lines.reserve(once.size() * copies);
    for (int i = 0; i < copies; ++i) lines.insert(lines.end(), once.begin(), once.end());
    return lines;
}

// Writes over more memory than the last-level cache holds, so the next run starts cold, as a
// book processed once does.
void EvictCaches()
{
    // The buffer is 96 MiB, and it is written at one byte per 64-byte step, so each 64-byte block
    // of it is touched once per call.
    static std::vector<char> junk(96u << 20);
    static char value = 0;
    // A new value on each call means every store changes memory rather than rewriting what the
    // previous pass left.
    ++value;
    for (size_t i = 0; i < junk.size(); i += 64) junk[i] = value;
    benchmark::ClobberMemory();
}

// Times FormatTextInMode over lines prepared before the loop; with `cold` set, the cache eviction
// runs with the clock paused, so only the formatting is counted.
void RunEngine(benchmark::State& state, const std::string& file, folio::ParagraphMode mode,
               folio::FormatOptions options, int copies, bool cold = false)
{
    const auto lines = Lines(file, copies);
    // Zero means the corpus file was missing or empty. The copies scale it: a 1.8 MB file with
    // copies 4 counts as 7.2 MB.
    const size_t inputBytes = Bytes(file).size() * copies;
    if (inputBytes == 0) {
        state.SkipWithError(("corpus file missing: " + CorpusPath(file)).c_str());
        return;
    }
    size_t extraPeak = 0;
    size_t outputLines = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            EvictCaches();
            state.ResumeTiming();
        }
        // The peak is reset and the live bytes are taken just before the call, so the difference
        // below is the extra heap the call itself reached, apart from the input lines already
        // held.
        heapmeter::ResetPeak();
        const size_t before = heapmeter::LiveBytes();
        auto result = folio::FormatTextInMode(lines, mode, options);
        // The largest growth over all iterations is kept, not the last one.
        extraPeak = std::max(extraPeak, heapmeter::PeakBytes() - before);
        outputLines = result.lines.size();
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * inputBytes));
    // The extra peak heap per input byte: for example, 9 MB of growth over a 1.8 MB book reports
    // 5.
    state.counters["peak_heap_per_input_byte"] = static_cast<double>(extraPeak) / inputBytes;
    state.counters["output_lines"] = static_cast<double>(outputLines);
}

folio::FormatOptions PipelineOptions(bool recode = false)
{
    folio::FormatOptions o;
    o.PostProcess = true; // project default "Постобработка" on
    o.RecodeCp866 = recode;
    return o;
}

using folio::ParagraphMode;

// The machine is shared: besides the median, the fastest repetition shows the undisturbed time.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Each use defines a benchmark function and registers it with a "min" statistic beside the default
// ones, computed over repetitions when they are requested.
#define ENGINE_BENCH(name, file, mode, copies, recode)                                          \
    void name(benchmark::State& s) { RunEngine(s, file, mode, PipelineOptions(recode), copies); } \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest)

ENGINE_BENCH(FormatText_BookWrapped_ModeOff, "book-wrapped.txt", ParagraphMode::Off, 1, false);
ENGINE_BENCH(FormatText_BookWrapped_ModeOn, "book-wrapped.txt", ParagraphMode::On, 1, false);
ENGINE_BENCH(FormatText_BookWrapped_ModeAuto, "book-wrapped.txt", ParagraphMode::Auto, 1, false);
ENGINE_BENCH(FormatText_BookBlank_ModeOff, "book-blank.txt", ParagraphMode::Off, 1, false);
ENGINE_BENCH(FormatText_BookBlank_ModeAuto, "book-blank.txt", ParagraphMode::Auto, 1, false);
ENGINE_BENCH(FormatText_Book2Wrapped_ModeOff, "book2-wrapped.txt", ParagraphMode::Off, 1, false);
ENGINE_BENCH(FormatText_Book2Wrapped_ModeAuto, "book2-wrapped.txt", ParagraphMode::Auto, 1, false);
ENGINE_BENCH(FormatText_BookCp866_Recode_ModeOff, "book-cp866.txt", ParagraphMode::Off, 1, true);
// Linearity: the same text four times over.
ENGINE_BENCH(FormatText_BookWrappedX4_ModeOff, "book-wrapped.txt", ParagraphMode::Off, 4, false);
ENGINE_BENCH(FormatText_BookWrappedX4_ModeAuto, "book-wrapped.txt", ParagraphMode::Auto, 4, false);

// The same with the caches emptied before every run: the warm runs above keep a 1.8 MB book
// and its output in the last-level cache, which the four-fold text no longer fits.
#define COLD_BENCH(name, copies)                                                                  \
    void name(benchmark::State& s)                                                                \
    {                                                                                             \
        RunEngine(s, "book-wrapped.txt", ParagraphMode::Off, PipelineOptions(), copies, true);    \
    }                                                                                             \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest)
// The same file and mode as FormatText_BookWrapped_ModeOff, so warm and cold times compare
// directly.
COLD_BENCH(FormatText_BookWrapped_ModeOff_Cold, 1);
COLD_BENCH(FormatText_BookWrappedX4_ModeOff_Cold, 4);

// The streaming entry as foliotext uses it: the text read in blocks from memory, each output
// line counted and dropped. Its heap does not grow with the text: `peak_heap_bytes` is absolute.
struct CountingSink : folio::LineSink {
    // The sink keeps only a running total: each line adds its length plus two, so lines of 10 and
    // 0 bytes give 14.
    void Line(std::string_view line) override { bytes += line.size() + 2; }
    size_t bytes = 0;
};

// Unlike RunEngine, the raw bytes are the input and the engine reads them through a byte source,
// so getting the lines out of the text falls inside the timed call.
void RunStream(benchmark::State& state, const std::string& file, ParagraphMode mode, int copies)
{
    std::string text;
    // A missing file gives an empty string from Bytes, so an empty text here means the corpus is
    // absent.
    for (int i = 0; i < copies; ++i) text += Bytes(file);
    if (text.empty()) {
        state.SkipWithError(("corpus file missing: " + CorpusPath(file)).c_str());
        return;
    }
    size_t extraPeak = 0;
    for (auto _ : state) {
        heapmeter::ResetPeak();
        const size_t before = heapmeter::LiveBytes();
        // The source and the sink are made inside the loop, so each iteration reads the text from
        // its start and counts from zero.
        folio::MemoryByteSource source(text);
        CountingSink sink;
        benchmark::DoNotOptimize(folio::FormatTextStreamInMode(source, mode, PipelineOptions(), sink));
        extraPeak = std::max(extraPeak, heapmeter::PeakBytes() - before);
        benchmark::DoNotOptimize(sink.bytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    // Not divided by the input size, because this heap is meant to stay the same whatever the
    // text's length.
    state.counters["peak_heap_bytes"] = static_cast<double>(extraPeak);
}

#define STREAM_BENCH(name, file, mode, copies)                                            \
    void name(benchmark::State& s) { RunStream(s, file, mode, copies); }                \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest)
STREAM_BENCH(FormatTextStream_BookWrapped_ModeAuto, "book-wrapped.txt", ParagraphMode::Auto, 1);
STREAM_BENCH(FormatTextStream_BookWrappedX4_ModeAuto, "book-wrapped.txt", ParagraphMode::Auto, 4);
STREAM_BENCH(FormatTextStream_BookBlank_ModeAuto, "book-blank.txt", ParagraphMode::Auto, 1);
STREAM_BENCH(FormatTextStream_Book2Wrapped_ModeOff, "book2-wrapped.txt", ParagraphMode::Off, 1);

// Only the detection pass over the raw cp866 bytes is timed; no lines are split.
void DetectCp1251_BookCp866(benchmark::State& state)
{
    const std::string& text = Bytes("book-cp866.txt");
    for (auto _ : state) benchmark::DoNotOptimize(folio::DetectCp1251(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(DetectCp1251_BookCp866)->Unit(benchmark::kMillisecond);

// The whole cp866 file is converted on each iteration; DoNotOptimize keeps the converted result
// from being discarded.
void Cp866ToCp1251_BookCp866(benchmark::State& state)
{
    const std::string& text = Bytes("book-cp866.txt");
    for (auto _ : state) benchmark::DoNotOptimize(folio::Cp866ToCp1251(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(Cp866ToCp1251_BookCp866)->Unit(benchmark::kMillisecond);

} // namespace
