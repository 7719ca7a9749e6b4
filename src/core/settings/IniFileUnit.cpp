#include "settings/IniFileUnit.h"

#include "io/Files.h"

namespace vokabo {

TIniFileUnit::TIniFileUnit() : TIniFileUnit(ProgramFilePath()) {}

TIniFileUnit::TIniFileUnit(std::string exePathCp932) : exePath_(std::move(exePathCp932)) {
    SetDefault();
    LoadIniFile();
}

void TIniFileUnit::SetDefault() {
    SetDefaultValues();
    SplitExeName();
    MakeDefaultPaths();
}

// Placeholders until the store lands.
void TIniFileUnit::SetDefaultValues() {}
void TIniFileUnit::SplitExeName() {}
void TIniFileUnit::MakeDefaultPaths() {}
void TIniFileUnit::LoadIniFile() {}

} // namespace vokabo
