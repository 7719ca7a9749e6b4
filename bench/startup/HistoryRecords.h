// The history records of the benchmarks: four statuses and modes, dates over
// twenty years, a few dictionaries; the same on every run.
#pragma once

#include "history/StudyHistory.h"
#include "text/Cp932.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace vokabo::bench {

inline HistoryRecord HistoryRecordNo(int i) {
    static const char* const modes[] = {"単語の入力", "単語の4択式", "意味の入力", "単語発音"};
    static const char* const states[] = {"完了", "中止", "完了", "エラー"};
    char start[32];
    std::snprintf(start, sizeof start, "%02d/%02d/%02d %02d:%02d", 3 + i % 20, 1 + i % 12,
                  1 + i % 28, i % 24, i % 60);
    return {start,
            Sjis(states[i % 4]),
            Sjis(modes[i % 4]),
            std::to_string(15 + i % 200),
            std::to_string(i % 15),
            i % 3 == 0 ? Sjis("全") : std::to_string(1 + i % 40),
            i % 5 == 0 ? "My Words " + std::to_string(i % 7) + ".csv" : "Sample.csv"};
}

// Writes records 0 to count - 1 as a history file, CR LF. False when the file
// cannot be written.
inline bool WriteHistoryFile(const std::string& path, int count) {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < count; ++i)
        out << JoinHistoryRecord(HistoryRecordNo(i)) << "\r\n";
    return static_cast<bool>(out.flush());
}

} // namespace vokabo::bench
