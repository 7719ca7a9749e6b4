// The core's parts of a study run over a temporary program folder, without a
// window: the settings (file order, no blocks, no countdown, the dictionary
// d.csv), a dictionary and its selector, the history file, a problem list, a
// clock that always says 2003-12-14 08:56 and a view that records what the
// run shows and plays. A test fixture derives from it and sets what it needs further.
#pragma once

#include "Random.h"
#include "dictionary/Dictionary.h"
#include "dictionary/DictionarySelector.h"
#include "fakes/FakePrompt.h"
#include "fakes/FakeStudyView.h"
#include "history/StudyHistory.h"
#include "settings/IniFileUnit.h"
#include "study/ProblemList.h"
#include "study/StudyRun.h"
#include "support/TempFolder.h"
#include "support/TestClock.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace vokabo::test {

class StudyRunFixture : public ::testing::Test {
protected:
    StudyRunFixture() {
        std::filesystem::create_directory(folder_.Path("Dictionary"));
        settings_ = std::make_unique<TIniFileUnit>(folder_.Path("vokabo"));
        settings_->IsRandomProblem = 0;
        settings_->IsDictionaryBlock = 0;
        settings_->IsAnserTime = 0;
        settings_->SaveDefaultDictionaryFile = 0;
        settings_->DictionaryFileName = "d.csv";
        dictionary_ = std::make_unique<Dictionary>(*settings_, prompt_);
        selector_ = std::make_unique<DictionarySelector>(*settings_, *dictionary_);
        history_ = std::make_unique<StudyHistory>(*settings_, prompt_);
        random_.Seed(1);
    }

    // Writes the dictionary d.csv, loads it and makes the run over it.
    StudyRun& Load(const std::string& dictionary) {
        folder_.Write("Dictionary/d.csv", dictionary);
        selector_->RefreshDictionaryList();
        selector_->LoadSelected();
        run_ = std::make_unique<StudyRun>(*settings_, *dictionary_, *selector_, problems_, random_,
                                          prompt_, clock_, view_, *history_, view_);
        run_->SetEvents(&view_);
        return *run_;
    }

    TempFolder folder_;
    std::unique_ptr<TIniFileUnit> settings_;
    testing::FakePrompt prompt_;
    testing::FakeStudyView view_;
    TestClock clock_{2003, 12, 14, 8, 56};
    RandomSource random_;
    std::unique_ptr<Dictionary> dictionary_;
    std::unique_ptr<DictionarySelector> selector_;
    std::unique_ptr<StudyHistory> history_;
    ProblemList problems_;
    std::unique_ptr<StudyRun> run_;
};

} // namespace vokabo::test
