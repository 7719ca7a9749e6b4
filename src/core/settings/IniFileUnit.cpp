#include "settings/IniFileUnit.h"

#include "Error.h"
#include "io/Files.h"
#include "settings/ProfileFile.h"
#include "text/Cp932.h"

#include <array>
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

// Every setting the file holds, in the order the file is read. Each row gives
// the key, how it is read and written, its default, its field, and where it
// stands in the order of a full save (the file's line order when the save
// creates the file); a row may be written only while a flag is 1, or never.
enum class Kind { Text, Number, Flag };

constexpr int kNeverWritten = -1;

using Ini = TIniFileUnit;

struct Setting {
    std::string_view key;
    Kind kind;
    std::string Ini::*text = nullptr;
    std::int32_t Ini::*number = nullptr;
    std::string_view textDefault;
    std::int32_t numberDefault = 0;
    int writeAt = kNeverWritten;
    std::int32_t Ini::*writtenIf = nullptr;
};

constexpr Setting Text(std::string_view key, std::string Ini::*field, std::string_view def,
                       int writeAt, std::int32_t Ini::*writtenIf = nullptr) {
    return {key, Kind::Text, field, nullptr, def, 0, writeAt, writtenIf};
}

constexpr Setting Number(std::string_view key, std::int32_t Ini::*field, std::int32_t def,
                         int writeAt, std::int32_t Ini::*writtenIf = nullptr) {
    return {key, Kind::Number, nullptr, field, {}, def, writeAt, writtenIf};
}

// Booleans of the file: any number but 0 is on; written as 1 or 0.
constexpr Setting Flag(std::string_view key, std::int32_t Ini::*field, std::int32_t def,
                       int writeAt) {
    return {key, Kind::Flag, nullptr, field, {}, def, writeAt, nullptr};
}

// DictionaryDir and WaveDir start empty here: SetDefault's last step makes
// them folders of the data folder.
constexpr std::array kSettings{
    Text("DictionaryDir", &Ini::DictionaryDir, "", 0),
    Number("SectionCnt", &Ini::SectionCnt, 10, 1),
    Flag("AutoEnter_4Taku", &Ini::AutoEnter_4Taku, 1, 2),
    Flag("IsAnserTime", &Ini::IsAnserTime, 1, 3),
    Number("TimerWait", &Ini::TimerWait, 10, 4),
    Flag("NoAgeinInterval", &Ini::NoAgeinInterval, 0, 5),
    Number("AgeinInterval1", &Ini::AgeinInterval1, 3, 6),
    Number("AgeinInterval2", &Ini::AgeinInterval2, 8, 7),
    Number("AgeinInterval3", &Ini::AgeinInterval3, 0, 8),
    Number("IsAgeinIntervalLast", &Ini::IsAgeinIntervalLast, 1, 9),
    Number("IsSoundRight", &Ini::IsSoundRight, 1, 10),
    Number("IsSoundFailure", &Ini::IsSoundFailure, 1, 11),
    Number("SaveDefaultAnserWay", &Ini::SaveDefaultAnserWay, 1, 14),
    Number("AnserType", &Ini::AnserType, 0, 15, &Ini::SaveDefaultAnserWay),
    Number("IsCompareIC", &Ini::IsCompareIC, 1, 16),
    Number("SaveDefaultDictionaryFile", &Ini::SaveDefaultDictionaryFile, 1, 18),
    Text("DictionaryFileName", &Ini::DictionaryFileName, "", 19, &Ini::SaveDefaultDictionaryFile),
    Text("EditProgram", &Ini::EditProgram, kDefaultEditProgram, 22),
    Text("WaveDir", &Ini::WaveDir, "", 23),
    Number("IsShowMean", &Ini::IsShowMean, 1, 12),
    Number("ShowMeanTime", &Ini::ShowMeanTime, 3, 13),
    Number("IsUseMemoProblem", &Ini::IsUseMemoProblem, 0, 21),
    Number("IsBlockAutoNext", &Ini::IsBlockAutoNext, 1, 20),
    Number("NGWaveAction", &Ini::NGWaveAction, 0, 17),
    Number("IsRandomProblem", &Ini::IsRandomProblem, 1, 24),
    Number("IsDictionaryBlock", &Ini::IsDictionaryBlock, 1, 25),
    Number("DictionaryBlockCount", &Ini::DictionaryBlockCount, 15, 26),
    // Written whatever SaveDefaultDictionaryFile holds.
    Number("DictionaryBlockNo", &Ini::DictionaryBlockNo, 0, 27),
    Number("IsWavPlayTangoStart", &Ini::IsWavPlayTangoStart, 0, 28),
    Number("IsWavPlayTangoRight", &Ini::IsWavPlayTangoRight, 0, 29),
    Number("IsWavPlayTangoWrong", &Ini::IsWavPlayTangoWrong, 1, 30),
    Number("IsWavPlayMeanStart", &Ini::IsWavPlayMeanStart, 0, 31),
    Number("IsWavPlayMeanRight", &Ini::IsWavPlayMeanRight, 0, 32),
    Number("IsWavPlayMeanWrong", &Ini::IsWavPlayMeanWrong, 1, 33),
    Number("IsWavPlayWaveRight", &Ini::IsWavPlayWaveRight, 0, 34),
    Number("IsWavPlayWaveWrong", &Ini::IsWavPlayWaveWrong, 1, 35),
    Number("IsSpeakWithoutWave", &Ini::IsSpeakWithoutWave, 1, 36),
    // Weak words: read only; the settings dialog does not show it, so no
    // save writes it.
    Number("WeakWordRightCount", &Ini::WeakWordRightCount, 3, kNeverWritten),
    // The daily review: the share of answers in percent the schedule aims
    // to have right when an entry comes due (70 to 99). Written on its own
    // when the settings dialog changes it (SaveReviewRetention), so that a
    // full save writes the keys it always wrote.
    Number("ReviewRetention", &Ini::ReviewRetention, 90, kNeverWritten),
};

constexpr std::size_t CountWritten() {
    std::size_t count = 0;
    for (const Setting& setting : kSettings)
        count += setting.writeAt != kNeverWritten ? 1 : 0;
    return count;
}

// The rows in the order of a full save. Fails to compile when two rows share
// a place or a place is left out.
constexpr auto MakeWriteOrder() {
    std::array<std::size_t, CountWritten()> order{};
    std::array<bool, CountWritten()> taken{};
    for (std::size_t row = 0; row < kSettings.size(); ++row) {
        const int at = kSettings[row].writeAt;
        if (at == kNeverWritten)
            continue;
        if (at < 0 || static_cast<std::size_t>(at) >= order.size() || taken[at])
            throw "a setting's place in the save order is out of range or taken twice";
        taken[at] = true;
        order[at] = row;
    }
    return order;
}

constexpr auto kWriteOrder = MakeWriteOrder();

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
    // Not kept in the file: the paths are filled by the next two steps of
    // SetDefault, the block's lines when the problem list is built.
    ExeDrive.clear();
    ExeDir.clear();
    ExeName.clear();
    IniFileName.clear();
    HelpFileName.clear();
    RightWaveName = "Right.wav";
    FailureWaveName = "Failure.wav";
    DictionaryBlockStart = 0;
    DictionaryBlockEnd = 0;
    for (const Setting& setting : kSettings) {
        if (setting.kind == Kind::Text)
            this->*setting.text = setting.textDefault;
        else
            this->*setting.number = setting.numberDefault;
    }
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
    // Each key is read with its field's current value as the default.
    for (const Setting& setting : kSettings) {
        switch (setting.kind) {
        case Kind::Text:
            this->*setting.text = file.ReadString(kSection, setting.key, this->*setting.text);
            break;
        case Kind::Number:
            this->*setting.number = file.ReadInteger(kSection, setting.key, this->*setting.number);
            break;
        case Kind::Flag:
            this->*setting.number = ReadFlag(file, setting.key, this->*setting.number);
            break;
        }
    }
    // Three texts may not stay empty; an empty DictionaryFileName is kept.
    if (DictionaryDir.empty())
        DictionaryDir = FolderPrefix(*this) + "Dictionary";
    if (EditProgram.empty())
        EditProgram = kDefaultEditProgram;
    if (WaveDir.empty())
        WaveDir = FolderPrefix(*this) + "Wave";
}

void TIniFileUnit::SaveIniFile() {
    ProfileFile file(IniFileName, ProfileFile::Use::Change);
    // The only text repaired before it is written: the folders are written
    // as they stand, also when empty.
    if (EditProgram.empty())
        EditProgram = kDefaultEditProgram;
    for (const std::size_t row : kWriteOrder) {
        const Setting& setting = kSettings[row];
        if (setting.writtenIf != nullptr && this->*setting.writtenIf != 1)
            continue;
        switch (setting.kind) {
        case Kind::Text:
            if (IsOneValue(this->*setting.text))
                file.WriteString(kSection, setting.key, this->*setting.text);
            break;
        case Kind::Number:
            file.WriteInteger(kSection, setting.key, this->*setting.number);
            break;
        case Kind::Flag:
            WriteFlag(file, setting.key, this->*setting.number);
            break;
        }
    }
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

void TIniFileUnit::SaveReviewRetention(std::int32_t percent) {
    ReviewRetention = percent;
    ProfileFile file(IniFileName, ProfileFile::Use::Change);
    file.WriteInteger(kSection, "ReviewRetention", ReviewRetention);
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
