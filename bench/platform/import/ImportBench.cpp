// Bringing word lists in, from the file to the written dictionary (read,
// map, convert, write), on generated lists: a 1,000,000-line UTF-8 CSV, a
// 100,000-entry vocabulary XML file, a 100,000-note flashcard package.
#include "io/Files.h"
#include "platform/import/WordImport.h"
#include "support/BenchMain.h"
#include "support/ImportSources.h"

#include <unistd.h>

namespace {

// Set in main's setup before the benchmarks run; the generated sources and out.csv are kept there.
std::string gDir;

// Each iteration opens the source again and imports all of it with the default columns, replacing
// the target, so every run writes the whole dictionary anew; written keeps the last run's count
// for the "entries" counter, and the target is removed once the loop ends.
void Import(benchmark::State& state, const char* name) {
    const std::string source = gDir + "/" + name;
    const std::string target = gDir + "/out.csv";
    std::size_t written = 0;
    for (auto _ : state) {
        auto words = vokabo::import::WordSource::Open(source);
        vokabo::import::ImportRequest request;
        request.choice = vokabo::import::DefaultColumns(words->Table());
        request.dictionaryPath = target;
        request.replace = true;
        written = vokabo::import::RunImport(*words, request).summary.written;
        benchmark::DoNotOptimize(written);
    }
    state.counters["entries"] = static_cast<double>(written);
    ::unlink(target.c_str());
}

void BM_ImportCsvMillionLines(benchmark::State& state) {
    Import(state, "words.csv");
}
void BM_ImportKvtml100k(benchmark::State& state) {
    Import(state, "words.kvtml");
}
void BM_ImportApkg100k(benchmark::State& state) {
    Import(state, "words.apkg");
}
// Each import is run exactly three times rather than as often as the library would choose.
BENCHMARK(BM_ImportCsvMillionLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportKvtml100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportApkg100k)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return vokabo::bench::RunWithFolder(argc, argv, [](const std::string& dir) {
        gDir = dir;
        // The three sources are made in turn and the setup fails at the first that cannot be made;
        // the flashcard package is built through scratch.db in the same folder.
        return vokabo::bench::MakeCsv(dir + "/words.csv", 1'000'000) &&
               vokabo::bench::MakeKvtml(dir + "/words.kvtml", 100'000) &&
               vokabo::bench::MakeApkg(dir + "/words.apkg", dir + "/scratch.db", 100'000);
    });
}
