// The author merge of the reference-list update: an author report of N authors with three
// alias patterns, merged into a database whose alias table already holds the aliases of the
// first tenth of them (a second update of the same list). Each iteration starts from fresh
// table files (outside the clock). "StepByStep" is the literal merge that reopens and scans
// "aliases.tbl" for every author, for comparison on small N only.
#include "StepByStepAuthors.h"
#include "TestFiles.h"
#include "site/ReferenceLists.h"
#include "text/Cp1251.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::string cp(const std::string& utf8) { return folio::cp1251::FromUtf8(utf8); }

// Distinct Russian-looking names: a syllable walk over the index.
std::string name(int n, int salt)
{
    static const char* syllables[] = {"ва", "ло", "ми", "ре", "ку", "зо", "на", "те", "бу", "ша", "ги", "до",
                                      "пе", "са", "ны", "хо"};
    std::string out;
    int v = n * 7 + salt;
    do {
        out += syllables[v % 16];
        v /= 16;
    } while (v > 0);
    return cp(out);
}

struct Fixture {
    testsupport::TempDir dir;
    std::vector<std::string> report;
    std::string config, aliases;

    explicit Fixture(int authors)
    {
        for (int i = 0; i < authors; ++i)
            report.push_back(std::to_string(i + 1) + ";" + folio::cp1251::ToUpper(name(i, 3).substr(0, 1)) +
                             name(i, 3).substr(1) + ";" + name(i, 11));
        config = cp("id_config\tcf_name\tcf_value\r\naliases\tF N\t\r\naliases\tN F\t\r\naliases\tF C\t\r\n");
        aliases = "id_authors\tal_name\r\n";
        for (int i = 0; i < authors / 10; ++i)
            for (const char* p : {"F N", "N F", "F C"}) {
                const auto parsed = folio::ParseListLine(report[static_cast<size_t>(i)]);
                aliases += std::to_string(i + 1) + "\t" + folio::BuildAuthorAlias(p, parsed.first, parsed.second) + "\r\n";
            }
    }
    void reset() const
    {
        testsupport::writeFile(dir / "config.tbl", config);
        testsupport::writeFile(dir / "authors.tbl", "id_authors\tat_name\tat_prefix\r\n");
        testsupport::writeFile(dir / "aliases.tbl", aliases);
    }
};

void MergeAuthors(benchmark::State& state)
{
    const Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
        benchmark::DoNotOptimize(folio::MergeAuthors(f.report, f.dir.str()));
    }
    state.SetComplexityN(state.range(0));
    state.counters["authors"] = static_cast<double>(state.range(0));
}
BENCHMARK(MergeAuthors)->Arg(12500)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->UseRealTime()->Complexity(benchmark::oN);

void MergeAuthorsStepByStep(benchmark::State& state)
{
    const Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
        testsupport::MergeAuthorsStepByStep(f.report, f.dir.str());
    }
    state.counters["authors"] = static_cast<double>(state.range(0));
}
BENCHMARK(MergeAuthorsStepByStep)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
