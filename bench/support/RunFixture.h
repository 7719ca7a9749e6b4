// What the benchmarks of a run share: a program folder under the system's
// temp folder with a generated dictionary d.csv of the given lines, loaded;
// the settings (the defaults, that dictionary, no blocks, random order, no
// chimes, no meaning shown in the hearing mode); the history file; and a run
// over them with the quiet ports: a prompt, a sound player and a window that
// do nothing, and a clock standing still at 2026-12-17 20:00. The random
// source is seeded with 7. A benchmark derives from it to add what it
// measures (weak words, review states) and attaches that to the run.
#pragma once

#include "Random.h"
#include "dictionary/Dictionary.h"
#include "dictionary/DictionarySelector.h"
#include "history/StudyHistory.h"
#include "settings/IniFileUnit.h"
#include "study/ProblemList.h"
#include "study/StudyRun.h"
#include "support/BenchMain.h"
#include "support/DictionaryGenerator.h"
#include "support/QuietRun.h"
#include "support/TestClock.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>

namespace vokabo::bench {

class RunFixture {
public:
    // name tells the folder apart from another benchmark's or size's.
    RunFixture(const std::string& name, std::size_t lines)
        : folder(std::filesystem::temp_directory_path() /
                 ("vokabo-" + name + "-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(folder / "Dictionary");
        std::ofstream(folder / "Dictionary" / "d.csv", std::ios::binary)
            << DictionaryGenerator().Generate(lines);
        settings = std::make_unique<TIniFileUnit>((folder / "vokabo").string());
        settings->SetDefault();
        settings->DictionaryFileName = "d.csv";
        settings->SaveDefaultDictionaryFile = 0;
        settings->IsDictionaryBlock = 0;
        settings->IsRandomProblem = 1;
        settings->IsSoundRight = 0;
        settings->IsSoundFailure = 0;
        settings->IsShowMean = 0;
        dictionary = std::make_unique<Dictionary>(*settings, prompt);
        selector = std::make_unique<DictionarySelector>(*settings, *dictionary);
        selector->RefreshDictionaryList();
        selector->LoadSelected();
        history = std::make_unique<StudyHistory>(*settings, prompt);
        random.Seed(7);
        run = std::make_unique<StudyRun>(*settings, *dictionary, *selector, problems, random,
                                         prompt, clock, silence, *history, view);
    }
    ~RunFixture() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    RunFixture(const RunFixture&) = delete;
    RunFixture& operator=(const RunFixture&) = delete;

    std::filesystem::path folder;
    SilentPrompt prompt;
    test::TestClock clock{2026, 12, 17, 20};
    Silence silence;
    QuietView view;
    RandomSource random;
    ProblemList problems;
    std::unique_ptr<TIniFileUnit> settings;
    std::unique_ptr<Dictionary> dictionary;
    std::unique_ptr<DictionarySelector> selector;
    std::unique_ptr<StudyHistory> history;
    std::unique_ptr<StudyRun> run;
};

} // namespace vokabo::bench
