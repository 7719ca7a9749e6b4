#include "review/ReviewRuns.h"

#include "dictionary/Dictionary.h"
#include "dictionary/DictionarySelector.h"
#include "ports/Prompt.h"
#include "review/ReviewStates.h"
#include "study/StudyRun.h"
#include "text/Cp932.h"

namespace vokabo {

ReviewRuns::ReviewRuns(ReviewStates& review, const DictionarySelector& selector,
                       const Dictionary& dictionary, Prompt& prompt)
    : review_(review), selector_(selector), dictionary_(dictionary), prompt_(prompt) {}

void ReviewRuns::Menu_Study_ReviewClick(StudyRun& run, std::optional<StudyMode> mode) {
    if (run.InRun())
        return;
    if (!mode || *mode == atSearch) {
        prompt_.Show(MessageKind::Information, Sjis("今日の復習をする学習方法を選んでください。"));
        return;
    }
    if (review_.DueCount(selector_.SelectedText(), dictionary_.Lines()) == 0) {
        prompt_.Show(MessageKind::Information, Sjis("今日復習する単語はありません。"));
        return;
    }
    run.StartChosenRun(*mode, *this);
}

bool ReviewRuns::IsReviewRun(const StudyRun& run) const {
    return run.Chosen() == this;
}

void ReviewRuns::AnswerJudged(const JudgedAnswer& answer) {
    // Only the day's first answer counts, which the states know; the answers
    // that say nothing of the learner's memory are no review either: one
    // judged again, and the copy typed after the wrong-answer dialog, right
    // or wrong (a wrong copy after midnight would count a second Again).
    if (!answer.afterWrong && !answer.judgedAgain)
        review_.Answer(answer.dictionary, answer.word, answer.meaning, answer.right);
}

SaveStep ReviewRuns::RunRecorded(const HistoryRecord&) {
    SaveStep step;
    step.outcome = review_.SaveStates();
    if (step.Failed())
        step.errorText = review_.SaveErrorText(step.outcome);
    return step;
}

int ReviewRuns::Build(const TIniFileUnit& settings, RandomSource& random, ProblemList& problems) {
    return BuildReviewProblemList(review_.DueLines(selector_.SelectedText(), dictionary_.Lines()),
                                  settings, random, problems);
}

std::string ReviewRuns::BlockText() const {
    return Sjis("復習");
}

} // namespace vokabo
