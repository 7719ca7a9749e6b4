/*
 * Connects the weak marks to study runs: each judged answer that counts updates a mark, a recorded
 * run saves the marks, and a chosen run's problems come from the weak lines of the selected
 * dictionary.
 */
#include "weak/WeakWordRuns.h"

#include "dictionary/Dictionary.h"
#include "dictionary/DictionarySelector.h"
#include "ports/Prompt.h"
#include "study/StudyRun.h"
#include "text/Cp932.h"
#include "weak/WeakWords.h"

namespace vokabo {

WeakWordRuns::WeakWordRuns(WeakWords& weak, const DictionarySelector& selector,
                           const Dictionary& dictionary, Prompt& prompt)
    : weak_(weak), selector_(selector), dictionary_(dictionary), prompt_(prompt) {}

void WeakWordRuns::Menu_Study_WeakWordsClick(StudyRun& run, std::optional<StudyMode> mode) {
    if (run.InRun())
        return;
    if (!mode || *mode == atSearch) {
        prompt_.Show(MessageKind::Information,
                     Sjis("苦手な単語の学習をする学習方法を選んでください。"));
        return;
    }
    // Counting indexes the weak lines, so Build finds them without another scan.
    if (weak_.WeakCount(selector_.SelectedText(), dictionary_.Lines()) == 0) {
        prompt_.Show(MessageKind::Information, Sjis("この辞書には苦手な単語がありません。"));
        return;
    }
    // IsWeakRun compares the run's chosen list with this object.
    run.StartChosenRun(*mode, *this);
}

bool WeakWordRuns::IsWeakRun(const StudyRun& run) const {
    return run.Chosen() == this;
}

void WeakWordRuns::AnswerJudged(const JudgedAnswer& answer) {
    // The right answer typed after the wrong-answer dialog has shown it is no
    // sign of knowing the entry.
    if (answer.Counts())
        weak_.Answer(answer.dictionary, answer.word, answer.meaning, answer.right);
}

SaveStep WeakWordRuns::RunRecorded(const HistoryRecord&) {
    // The run's marks are saved with its record.
    SaveStep step;
    step.outcome = weak_.SaveMarks();
    if (step.Failed())
        step.errorText = weak_.SaveErrorText(step.outcome);
    return step;
}

int WeakWordRuns::Build(const TIniFileUnit& settings, RandomSource& random, ProblemList& problems) {
    // The same index the count used supplies the lines, in dictionary order before any shuffle.
    return BuildWeakProblemList(weak_.WeakIndices(selector_.SelectedText(), dictionary_.Lines()),
                                settings, random, problems);
}

std::string WeakWordRuns::BlockText() const {
    return Sjis("苦手");
}

} // namespace vokabo
