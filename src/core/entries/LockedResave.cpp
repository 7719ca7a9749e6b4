/*
 * Builds the CP932 error-box text for a resave that did not save, choosing the reason by outcome.
 */
#include "entries/LockedResave.h"

#include "text/Cp932.h"

namespace vokabo {

std::string ResaveErrorText(SaveOutcome outcome, std::string_view what,
                            const std::string& fileName) {
    const std::string name(what);
    std::string why;
    if (outcome == SaveOutcome::Unreadable)
        why = name + "のファイルを読み込めないため、" + name + "を保存できませんでした。";
    else if (outcome == SaveOutcome::Busy)
        why = name +
              "の保存に失敗しました。同時に起動しているこのプログラムがファイルを使ったまま応答"
              "しません。" +
              name + "は次の保存で書き込みます。";
    else
        why = name + "の保存に失敗しました。書込み権限がないか、ディスクの容量が不足している可能性"
                     "があります。";
    // The UTF-8 message goes through Sjis alone; the path, already CP932, is appended after. Any
    // outcome but Unreadable or Busy gets the write-failure text.
    return Sjis(why + "\n" + name + "のファイル:") + fileName;
}

} // namespace vokabo
