// Times the dictionary search on one generated million-line file, each beside
// the GNU tool that does the nearest thing to the same file in the same run:
//  - SearchFewLines: a word that stands in a few lines, words and meanings
//    searched; GrepFewLines: `grep -F -c` of the same text over the file;
//    SearchVersusGrep: the two in turns, the best of 20 each, and their ratio;
//  - SearchAll: the empty text, every line a row; SearchCommon: "ing", which
//    stands in a fifth of the lines, beside GrepCommon, grep -F -c of it;
//  - SortByMeaning: the first click on "意味" after a search (the collation
//    keys made, then sorted); SortByMeaningAgain: the next click (the other
//    way: the sorted rows read backwards); GnuSortMeanings: `sort -f` of the meanings alone (in
//    UTF-8, one a line) in the process's locale.
// The GNU tools run as whole processes (their start is in their figures);
// the search runs in this process on a dictionary already loaded.
//
// Usage: search_bench [--dictionary=FILE] [benchmark flags]
//   FILE, a CP932 dictionary, takes the generated file's place: a dictionary
//   of real text (tools that turn a published word list into one make
//   meanings that repeat and share long starts, as the generator's do not).
#include "dictionary/CommaText.h"
#include "dictionary/Dictionary.h"
#include "dictionary/DictionaryFile.h"
#include "io/Files.h"
#include "ports/Prompt.h"
#include "search/DictionarySearch.h"
#include "settings/IniFileUnit.h"
#include "support/BenchMain.h"
#include "support/DictionaryGenerator.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kLines = 1'000'000;

std::string g_dir;
std::string g_path; // CP932 path of the generated dictionary
std::string g_meanings;
std::string g_word; // the text searched for
std::size_t g_bytes = 0;

struct Loaded {
    vokabo::bench::SilentPrompt prompt;
    vokabo::TIniFileUnit settings{vokabo::bench::ProgramFileWithoutSettings()};
    vokabo::Dictionary dictionary{settings, prompt};
    vokabo::DictionarySearch search{dictionary};
};

Loaded& Dictionary() {
    static std::unique_ptr<Loaded> loaded = [] {
        auto l = std::make_unique<Loaded>();
        vokabo::ReadDictionaryFile(g_path, l->dictionary.Lines());
        l->dictionary.DeleteCommentLines();
        return l;
    }();
    return *loaded;
}

void RunCommand(benchmark::State& state, const std::string& command) {
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError(("failed: " + command).c_str());
            break;
        }
}

void BM_SearchFewLines(benchmark::State& state) {
    Loaded& l = Dictionary();
    std::size_t rows = 0;
    for (auto _ : state)
        rows = l.search.SearchDictionary(g_word, vokabo::SearchFields::WordAndMeaning);
    state.counters["rows"] = static_cast<double>(rows);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_bytes));
}

// grep -F -c of text over the file. Its count goes to a file: GNU grep
// writing to /dev/null stops at the first match, counting nothing.
std::string GrepCommand(const std::string& text) {
    return "grep -F -c '" + text + "' '" + g_dir + "/bench.csv' >'" + g_dir + "/grep.out'";
}

void BM_GrepFewLines(benchmark::State& state) {
    RunCommand(state, GrepCommand(g_word));
}

// The search and grep taken in turns, the best of each kept: the machines
// are shared, and the best time is the one least disturbed by others.
void BM_SearchVersusGrep(benchmark::State& state) {
    Loaded& l = Dictionary();
    const std::string grep = GrepCommand(g_word);
    using Clock = std::chrono::steady_clock;
    double bestSearch = 1e9;
    double bestGrep = 1e9;
    for (auto _ : state) {
        for (int turn = 0; turn < 20; ++turn) {
            auto t0 = Clock::now();
            l.search.SearchDictionary(g_word, vokabo::SearchFields::WordAndMeaning);
            auto t1 = Clock::now();
            if (std::system(grep.c_str()) != 0) {
                state.SkipWithError("grep failed");
                return;
            }
            auto t2 = Clock::now();
            bestSearch =
                std::min(bestSearch, std::chrono::duration<double, std::milli>(t1 - t0).count());
            bestGrep =
                std::min(bestGrep, std::chrono::duration<double, std::milli>(t2 - t1).count());
        }
    }
    state.counters["search_ms"] = bestSearch;
    state.counters["grep_ms"] = bestGrep;
    state.counters["ratio"] = bestSearch / bestGrep;
}

void BM_SearchAll(benchmark::State& state) {
    Loaded& l = Dictionary();
    std::size_t rows = 0;
    for (auto _ : state)
        rows = l.search.SearchDictionary("", vokabo::SearchFields::WordAndMeaning);
    state.counters["rows"] = static_cast<double>(rows);
}

// A text that stands in a fifth of the lines.
void BM_SearchCommon(benchmark::State& state) {
    Loaded& l = Dictionary();
    std::size_t rows = 0;
    for (auto _ : state)
        rows = l.search.SearchDictionary("ing", vokabo::SearchFields::WordAndMeaning);
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_GrepCommon(benchmark::State& state) {
    RunCommand(state, GrepCommand("ing"));
}

void BM_SortByMeaning(benchmark::State& state) {
    Loaded& l = Dictionary();
    for (auto _ : state) {
        state.PauseTiming();
        l.search.SearchDictionary("", vokabo::SearchFields::WordAndMeaning);
        state.ResumeTiming();
        l.search.ListView_SearchColumnClick(1);
    }
    state.counters["rows"] = static_cast<double>(l.search.RowCount());
}

void BM_SortByMeaningAgain(benchmark::State& state) {
    Loaded& l = Dictionary();
    l.search.SearchDictionary("", vokabo::SearchFields::WordAndMeaning);
    l.search.ListView_SearchColumnClick(1);
    for (auto _ : state)
        l.search.ListView_SearchColumnClick(1);
}

void BM_GnuSortMeanings(benchmark::State& state) {
    RunCommand(state, "sort -f '" + g_dir + "/meanings.txt' >/dev/null");
}

BENCHMARK(BM_SearchFewLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrepFewLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchVersusGrep)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_SearchAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchCommon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrepCommon)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SortByMeaning)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SortByMeaningAgain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GnuSortMeanings)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    // --dictionary=FILE is this program's own; the rest go to the library.
    std::string given;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--dictionary="))
            given = arg.substr(std::string_view("--dictionary=").size());
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return vokabo::bench::RunWithFolder(argc, argv, [&given](const std::string& dir) {
        std::string text;
        if (given.empty()) {
            text = vokabo::bench::DictionaryGenerator().Generate(kLines);
        } else {
            std::ifstream in(given, std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (!in || text.empty()) {
                std::cerr << "cannot read " << given << "\n";
                return false;
            }
            if (!text.ends_with('\n'))
                text += "\r\n";
        }
        g_bytes = text.size();
        g_dir = dir;
        g_path = vokabo::Utf8ToCp932(dir + "/bench.csv");
        if (!vokabo::WriteFileAtomic(g_path, text)) {
            std::cerr << "cannot write " << dir << "/bench.csv\n";
            return false;
        }
        // The meanings for sort, and the word of a line in the middle that
        // stands in few others.
        std::string meanings;
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t line = 0; start < text.size(); ++line) {
            // The generator ends its lines with CR LF; a given file may end
            // them with LF alone.
            std::size_t end = text.find('\n', start);
            std::string_view row = std::string_view(text).substr(start, end - start);
            if (row.ends_with('\r'))
                row.remove_suffix(1);
            vokabo::SplitCommaText(row, fields);
            start = end + 1;
            if (fields.size() < 2 || fields[0].starts_with('#'))
                continue;
            meanings += vokabo::Cp932ToUtf8(fields[1]) + "\n";
            if (g_word.empty() && line >= kLines / 2 && fields[0].size() >= 10 &&
                fields[0].size() <= 11 && fields[0].find(' ') == std::string::npos)
                g_word = fields[0];
        }
        if (!vokabo::WriteFileAtomic(vokabo::Utf8ToCp932(dir + "/meanings.txt"), meanings)) {
            std::cerr << "cannot write " << dir << "/meanings.txt\n";
            return false;
        }
        benchmark::AddCustomContext("dictionary", (given.empty() ? "generated, " : given + ", ") +
                                                      std::to_string(g_bytes) + " bytes");
        benchmark::AddCustomContext("searched", g_word);
        const char* locale = std::getenv("LC_ALL");
        if (locale == nullptr || *locale == '\0')
            locale = std::getenv("LANG");
        benchmark::AddCustomContext("locale", locale ? locale : "(none)");
        return true;
    });
}
