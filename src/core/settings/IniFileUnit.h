// The settings object: every user setting and the paths that follow from the
// program file's location. One instance lives for the whole process. It reads
// the settings file once when made and writes it only at the moments the
// settings change (never at exit).
#pragma once

#include "io/ProgramLayout.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vokabo {

class ProfileFile;

class TIniFileUnit {
public:
    // Uses the running program file.
    TIniFileUnit();
    // Uses exePathCp932 as the program file (tests, other program names).
    explicit TIniFileUnit(std::string exePathCp932);
    // The program file and its folders as the layout gives them.
    explicit TIniFileUnit(ProgramLayout layout);

    void SetDefault();
    void LoadIniFile();
    // Each write below raises VokaboError("%s に書き込めません") when the file
    // system refuses it.
    void SaveIniFile();
    void SaveAnserType(std::int32_t mode);
    void SaveDictionaryFileName(const std::string& path);
    void SaveDictionaryBlockNo(std::int32_t blockNo);
    // The daily review's retention, written on its own.
    void SaveReviewRetention(std::int32_t percent);
    void SetDictionaryFileName(const std::string& path);

    // The steps of SetDefault.
    void SetDefaultValues();
    void SplitExeName();
    void MakeDefaultPaths();

    // The program folder: ExeDrive + "/" + ExeDir. In the installed layout,
    // the folder of the program's read-only parts (answer sounds, Help/).
    std::string ProgramDir() const;
    // The folder of the settings file: the program folder, or in the
    // installed layout the learner's settings folder.
    std::string SettingsDir() const;
    // The folder of the history file and of the default Dictionary/ and
    // Wave/: the program folder, or in the installed layout the learner's
    // data folder.
    std::string DataDir() const;
    // A path as the program opens it: a relative one (a hand-edited or typed
    // DictionaryDir, WaveDir or DictionaryFileName) is taken from DataDir()
    // (the program folder in the program-folder layout), never from the
    // working folder. An empty path stays empty.
    std::string FromProgramDir(const std::string& path) const;
    // A word's sound file: the sound folder (from the program folder when
    // relative), "/" and the name a dictionary line gives, each backslash
    // of the name that is a whole CP932 character written as "/".
    std::string WaveFilePath(const std::string& name) const;

    // Text fields hold CP932 bytes; numbers are signed 32-bit; flags hold 1 or 0.
    std::string ExeDrive;
    std::string ExeDir;
    std::string ExeName;
    std::string IniFileName;
    std::string WaveDir;
    std::string DictionaryDir;
    std::string HelpFileName;
    std::string DictionaryFileName;
    std::string EditProgram;
    std::string RightWaveName;
    std::string FailureWaveName;
    std::int32_t SectionCnt = 0;
    std::int32_t AutoEnter_4Taku = 0;
    std::int32_t IsAnserTime = 0;
    std::int32_t TimerWait = 0;
    std::int32_t NoAgeinInterval = 0;
    std::int32_t AgeinInterval1 = 0;
    std::int32_t AgeinInterval2 = 0;
    std::int32_t AgeinInterval3 = 0;
    std::int32_t IsAgeinIntervalLast = 0;
    std::int32_t SaveDefaultAnserWay = 0;
    std::int32_t AnserType = 0;
    std::int32_t SaveDefaultDictionaryFile = 0;
    std::int32_t NGWaveAction = 0;
    std::int32_t IsSoundRight = 0;
    std::int32_t IsSoundFailure = 0;
    std::int32_t IsUseMemoProblem = 0;
    std::int32_t IsBlockAutoNext = 0;
    std::int32_t IsCompareIC = 0;
    std::int32_t IsRandomProblem = 0;
    std::int32_t IsShowMean = 0;
    std::int32_t ShowMeanTime = 0;
    std::int32_t IsDictionaryBlock = 0;
    std::int32_t DictionaryBlockNo = 0;
    std::int32_t DictionaryBlockCount = 0;
    std::int32_t DictionaryBlockStart = 0;
    std::int32_t DictionaryBlockEnd = 0;
    std::int32_t IsWavPlayTangoStart = 0;
    std::int32_t IsWavPlayTangoRight = 0;
    std::int32_t IsWavPlayTangoWrong = 0;
    std::int32_t IsWavPlayMeanStart = 0;
    std::int32_t IsWavPlayMeanRight = 0;
    std::int32_t IsWavPlayMeanWrong = 0;
    std::int32_t IsWavPlayWaveRight = 0;
    std::int32_t IsWavPlayWaveWrong = 0;
    // A word whose dictionary line names no wave file is spoken by the
    // synthesized voice wherever its file would be played.
    std::int32_t IsSpeakWithoutWave = 0;
    // Weak words: the right answers in a row that take an entry's mark away
    // (below 1 counts as 1).
    std::int32_t WeakWordRightCount = 0;
    // The daily review: the retention its schedule aims for, in percent
    // (70 to 99; a value outside is taken as the nearer end).
    std::int32_t ReviewRetention = 0;

private:
    friend class HeldSettingsWriteErrors;
    // Replaces the file, or raises its write error (held instead while a
    // HeldSettingsWriteErrors is in force).
    void Commit(ProfileFile& file);

    ProgramLayout layout_;
    int writeErrorHolds_ = 0;
    std::optional<std::string> heldWriteError_;
};

// Holds back the settings file's write errors for a step that must run to its
// end whether or not the settings reach the file: loading a dictionary, the
// start-up steps, re-reading. The step finishes, then Raise() raises the first
// error held, once, however many saves were refused. Holds nest: only the
// outermost raises. A hold left without Raise() (the step ended by another
// error) drops what it held.
class HeldSettingsWriteErrors {
public:
    explicit HeldSettingsWriteErrors(TIniFileUnit& settings);
    ~HeldSettingsWriteErrors();
    HeldSettingsWriteErrors(const HeldSettingsWriteErrors&) = delete;
    HeldSettingsWriteErrors& operator=(const HeldSettingsWriteErrors&) = delete;

    void Raise();

private:
    TIniFileUnit* settings_;
};

} // namespace vokabo
