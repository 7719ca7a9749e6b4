#include "settings/IniFileUnit.h"

#include "Error.h"
#include "io/Files.h"
#include "settings/ProfileFile.h"
#include "text/Cp932.h"

#include <utility>

namespace vokabo {
namespace {

constexpr std::string_view kSection = "Vokabo";
// Opens a file with the desktop's default application.
constexpr std::string_view kDefaultEditProgram = "xdg-open";

// The data folder with a '/' at its end.
std::string FolderPrefix(const TIniFileUnit& ini) {
    return ini.DataDir() + "/";
}

// Booleans of the file: any number but 0 is on.
std::int32_t ReadFlag(const ProfileFile& file, std::string_view key, std::int32_t def) {
    return file.ReadInteger(kSection, key, def) != 0 ? 1 : 0;
}

// A text with a line break cannot be stored as one value: cut at the break it
// would come back as another name (another file, another folder). Such a
// value is not written; the file keeps the one it held.
bool IsOneValue(std::string_view text) {
    return text.find_first_of("\r\n") == std::string_view::npos;
}

void WriteFlag(ProfileFile& file, std::string_view key, std::int32_t value) {
    file.WriteString(kSection, key, value != 0 ? "1" : "0");
}

} // namespace

TIniFileUnit::TIniFileUnit() : TIniFileUnit(ProgramFilePath()) {}

TIniFileUnit::TIniFileUnit(std::string exePathCp932)
    : TIniFileUnit(ProgramFolderLayout(std::move(exePathCp932))) {}

TIniFileUnit::TIniFileUnit(ProgramLayout layout) : layout_(std::move(layout)) {
    SetDefault();
    LoadIniFile();
    // Saves that were killed halfway leave their temporary files; a start is
    // the first chance to take them away, before any save of this run.
    RemoveLeftoverTemporaries(IniFileName);
}

void TIniFileUnit::SetDefault() {
    SetDefaultValues();
    SplitExeName();
    MakeDefaultPaths();
}

void TIniFileUnit::SetDefaultValues() {
    ExeDrive.clear();
    ExeDir.clear();
    ExeName.clear();
    IniFileName.clear();
    WaveDir.clear();
    DictionaryDir.clear();
    HelpFileName.clear();
    DictionaryFileName.clear();
    EditProgram = kDefaultEditProgram;
    RightWaveName = "Right.wav";
    FailureWaveName = "Failure.wav";
    SectionCnt = 10;
    AutoEnter_4Taku = 1;
    IsAnserTime = 1;
    TimerWait = 10;
    NoAgeinInterval = 0;
    AgeinInterval1 = 3;
    AgeinInterval2 = 8;
    AgeinInterval3 = 0;
    IsAgeinIntervalLast = 1;
    SaveDefaultAnserWay = 1;
    AnserType = 0;
    SaveDefaultDictionaryFile = 1;
    NGWaveAction = 0;
    IsSoundRight = 1;
    IsSoundFailure = 1;
    IsUseMemoProblem = 0;
    IsBlockAutoNext = 1;
    IsCompareIC = 1;
    IsRandomProblem = 1;
    IsShowMean = 1;
    ShowMeanTime = 3;
    IsDictionaryBlock = 1;
    DictionaryBlockNo = 0;
    DictionaryBlockCount = 15;
    DictionaryBlockStart = 0;
    DictionaryBlockEnd = 0;
    IsWavPlayTangoStart = 0;
    IsWavPlayTangoRight = 0;
    IsWavPlayTangoWrong = 1;
    IsWavPlayMeanStart = 0;
    IsWavPlayMeanRight = 0;
    IsWavPlayMeanWrong = 1;
    IsWavPlayWaveRight = 0;
    IsWavPlayWaveWrong = 1;
    WeakWordRightCount = 3;
}

void TIniFileUnit::SplitExeName() {
    // There are no drives here: ExeDrive stays empty.
    std::string_view path = layout_.exePath;
    std::size_t slash = path.rfind('/');
    std::string_view folder; // with its leading and trailing '/'
    std::string_view file = path;
    if (slash != std::string_view::npos) {
        folder = path.substr(0, slash + 1);
        file = path.substr(slash + 1);
    }
    if (!folder.empty()) {
        std::string_view dir = folder;
        dir.remove_suffix(1);
        if (!dir.empty() && dir.front() == '/')
            dir.remove_prefix(1);
        ExeDir = dir;
    }
    // A leading dot names a hidden file, not an extension.
    std::size_t dot = file.rfind('.');
    if (dot != std::string_view::npos && dot > 0)
        file = file.substr(0, dot);
    ExeName = file;
}

void TIniFileUnit::MakeDefaultPaths() {
    IniFileName = SettingsDir() + "/" + ExeName + ".ini";
    DictionaryDir = DataDir() + "/Dictionary";
    HelpFileName = ProgramDir() + "/Help/Index.html";
    WaveDir = DataDir() + "/Wave";
    if (layout_.Installed()) {
        // Relative names are taken from the learner's folder; the answer
        // sounds stay with the program.
        RightWaveName = ProgramDir() + "/" + RightWaveName;
        FailureWaveName = ProgramDir() + "/" + FailureWaveName;
    }
}

std::string TIniFileUnit::ProgramDir() const {
    return layout_.Installed() ? layout_.programDir : ExeDrive + "/" + ExeDir;
}

std::string TIniFileUnit::SettingsDir() const {
    return layout_.Installed() ? layout_.settingsDir : ProgramDir();
}

std::string TIniFileUnit::DataDir() const {
    return layout_.Installed() ? layout_.dataDir : ProgramDir();
}

std::string TIniFileUnit::FromProgramDir(const std::string& path) const {
    if (path.empty() || path.front() == '/')
        return path;
    return FolderPrefix(*this) + path;
}

std::string TIniFileUnit::WaveFilePath(const std::string& name) const {
    std::string path = FromProgramDir(WaveDir) + "/";
    path.reserve(path.size() + name.size());
    // Dictionaries written on Windows name a subfolder with a backslash. Only
    // a backslash that is a character of its own is a separator: 0x5C is
    // also the second byte of many double-byte characters (表, ソ, 能).
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (IsLeadByte(c) && i + 1 < name.size()) {
            path += name[i];
            path += name[++i];
        } else {
            path += c == '\\' ? '/' : name[i];
        }
    }
    return path;
}

void TIniFileUnit::LoadIniFile() {
    const ProfileFile file(IniFileName);
    auto text = [&](std::string_view key, std::string& field) {
        field = file.ReadString(kSection, key, field);
    };
    auto number = [&](std::string_view key, std::int32_t& field) {
        field = file.ReadInteger(kSection, key, field);
    };
    auto flag = [&](std::string_view key, std::int32_t& field) {
        field = ReadFlag(file, key, field);
    };

    text("DictionaryDir", DictionaryDir);
    if (DictionaryDir.empty())
        DictionaryDir = FolderPrefix(*this) + "Dictionary";
    number("SectionCnt", SectionCnt);
    flag("AutoEnter_4Taku", AutoEnter_4Taku);
    flag("IsAnserTime", IsAnserTime);
    number("TimerWait", TimerWait);
    flag("NoAgeinInterval", NoAgeinInterval);
    number("AgeinInterval1", AgeinInterval1);
    number("AgeinInterval2", AgeinInterval2);
    number("AgeinInterval3", AgeinInterval3);
    number("IsAgeinIntervalLast", IsAgeinIntervalLast);
    number("IsSoundRight", IsSoundRight);
    number("IsSoundFailure", IsSoundFailure);
    number("SaveDefaultAnserWay", SaveDefaultAnserWay);
    number("AnserType", AnserType);
    number("IsCompareIC", IsCompareIC);
    number("SaveDefaultDictionaryFile", SaveDefaultDictionaryFile);
    text("DictionaryFileName", DictionaryFileName);
    text("EditProgram", EditProgram);
    if (EditProgram.empty())
        EditProgram = kDefaultEditProgram;
    text("WaveDir", WaveDir);
    if (WaveDir.empty())
        WaveDir = FolderPrefix(*this) + "Wave";
    number("IsShowMean", IsShowMean);
    number("ShowMeanTime", ShowMeanTime);
    number("IsUseMemoProblem", IsUseMemoProblem);
    number("IsBlockAutoNext", IsBlockAutoNext);
    number("NGWaveAction", NGWaveAction);
    number("IsRandomProblem", IsRandomProblem);
    number("IsDictionaryBlock", IsDictionaryBlock);
    number("DictionaryBlockCount", DictionaryBlockCount);
    number("DictionaryBlockNo", DictionaryBlockNo);
    number("IsWavPlayTangoStart", IsWavPlayTangoStart);
    number("IsWavPlayTangoRight", IsWavPlayTangoRight);
    number("IsWavPlayTangoWrong", IsWavPlayTangoWrong);
    number("IsWavPlayMeanStart", IsWavPlayMeanStart);
    number("IsWavPlayMeanRight", IsWavPlayMeanRight);
    number("IsWavPlayMeanWrong", IsWavPlayMeanWrong);
    number("IsWavPlayWaveRight", IsWavPlayWaveRight);
    number("IsWavPlayWaveWrong", IsWavPlayWaveWrong);
    // Weak words: read only; the settings dialog does not show it, so no
    // save writes it.
    number("WeakWordRightCount", WeakWordRightCount);
}

void TIniFileUnit::SaveIniFile() {
    ProfileFile file(IniFileName, ProfileFile::Use::Change);
    auto text = [&](std::string_view key, const std::string& field) {
        if (IsOneValue(field))
            file.WriteString(kSection, key, field);
    };
    auto number = [&](std::string_view key, std::int32_t field) {
        file.WriteInteger(kSection, key, field);
    };
    auto flag = [&](std::string_view key, std::int32_t field) { WriteFlag(file, key, field); };

    text("DictionaryDir", DictionaryDir);
    number("SectionCnt", SectionCnt);
    flag("AutoEnter_4Taku", AutoEnter_4Taku);
    flag("IsAnserTime", IsAnserTime);
    number("TimerWait", TimerWait);
    flag("NoAgeinInterval", NoAgeinInterval);
    number("AgeinInterval1", AgeinInterval1);
    number("AgeinInterval2", AgeinInterval2);
    number("AgeinInterval3", AgeinInterval3);
    number("IsAgeinIntervalLast", IsAgeinIntervalLast);
    number("IsSoundRight", IsSoundRight);
    number("IsSoundFailure", IsSoundFailure);
    number("IsShowMean", IsShowMean);
    number("ShowMeanTime", ShowMeanTime);
    number("SaveDefaultAnserWay", SaveDefaultAnserWay);
    if (SaveDefaultAnserWay == 1)
        number("AnserType", AnserType);
    number("IsCompareIC", IsCompareIC);
    number("NGWaveAction", NGWaveAction);
    number("SaveDefaultDictionaryFile", SaveDefaultDictionaryFile);
    if (SaveDefaultDictionaryFile == 1)
        text("DictionaryFileName", DictionaryFileName);
    number("IsBlockAutoNext", IsBlockAutoNext);
    number("IsUseMemoProblem", IsUseMemoProblem);
    if (EditProgram.empty())
        EditProgram = kDefaultEditProgram;
    text("EditProgram", EditProgram);
    text("WaveDir", WaveDir);
    number("IsRandomProblem", IsRandomProblem);
    number("IsDictionaryBlock", IsDictionaryBlock);
    number("DictionaryBlockCount", DictionaryBlockCount);
    number("DictionaryBlockNo", DictionaryBlockNo);
    number("IsWavPlayTangoStart", IsWavPlayTangoStart);
    number("IsWavPlayTangoRight", IsWavPlayTangoRight);
    number("IsWavPlayTangoWrong", IsWavPlayTangoWrong);
    number("IsWavPlayMeanStart", IsWavPlayMeanStart);
    number("IsWavPlayMeanRight", IsWavPlayMeanRight);
    number("IsWavPlayMeanWrong", IsWavPlayMeanWrong);
    number("IsWavPlayWaveRight", IsWavPlayWaveRight);
    number("IsWavPlayWaveWrong", IsWavPlayWaveWrong);
    Commit(file);
}

void TIniFileUnit::SaveAnserType(std::int32_t mode) {
    AnserType = mode;
    if (SaveDefaultAnserWay != 1)
        return;
    ProfileFile file(IniFileName, ProfileFile::Use::Change);
    file.WriteInteger(kSection, "AnserType", AnserType);
    Commit(file);
}

void TIniFileUnit::SaveDictionaryFileName(const std::string& path) {
    if (SaveDefaultDictionaryFile != 1)
        return;
    if (!path.empty())
        SetDictionaryFileName(path);
    // Held in memory, so this run still selects the file by its own name.
    if (!IsOneValue(DictionaryFileName))
        return;
    ProfileFile file(IniFileName, ProfileFile::Use::Change);
    file.WriteString(kSection, "DictionaryFileName", DictionaryFileName);
    Commit(file);
}

void TIniFileUnit::SaveDictionaryBlockNo(std::int32_t blockNo) {
    if (SaveDefaultDictionaryFile != 1)
        return;
    DictionaryBlockNo = blockNo;
    ProfileFile file(IniFileName, ProfileFile::Use::Change);
    file.WriteInteger(kSection, "DictionaryBlockNo", DictionaryBlockNo);
    Commit(file);
}

void TIniFileUnit::Commit(ProfileFile& file) {
    try {
        file.Save();
    } catch (const VokaboError& e) {
        if (writeErrorHolds_ == 0)
            throw;
        if (!heldWriteError_)
            heldWriteError_ = e.Text();
    }
}

HeldSettingsWriteErrors::HeldSettingsWriteErrors(TIniFileUnit& settings) : settings_(&settings) {
    ++settings_->writeErrorHolds_;
}

HeldSettingsWriteErrors::~HeldSettingsWriteErrors() {
    if (settings_ == nullptr)
        return;
    if (--settings_->writeErrorHolds_ == 0)
        settings_->heldWriteError_.reset();
}

void HeldSettingsWriteErrors::Raise() {
    TIniFileUnit* settings = std::exchange(settings_, nullptr);
    if (settings == nullptr || --settings->writeErrorHolds_ > 0)
        return;
    if (std::optional<std::string> error = std::exchange(settings->heldWriteError_, std::nullopt))
        throw VokaboError(std::move(*error));
}

void TIniFileUnit::SetDictionaryFileName(const std::string& path) {
    if (path.find('/') != std::string::npos)
        DictionaryFileName = path;
    else
        DictionaryFileName = DictionaryDir + "/" + path;
}

} // namespace vokabo
