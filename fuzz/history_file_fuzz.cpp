// A history file may hold anything another program, a crash or a hand edit
// left in it. Reading it and listing it must not fault, and a record saved in
// front of it must keep every byte it held.
#include "history/HistoryTable.h"
#include "history/StudyHistory.h"
#include "ports/Prompt.h"
#include "settings/IniFileUnit.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <fuzzer/FuzzedDataProvider.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class SilentPrompt : public vokabo::Prompt {
public:
    void Show(vokabo::MessageKind, const std::string&) override { ++shown; }
    int shown = 0;
};

// A program folder of its own, in memory where there is such a folder: every
// save syncs the file.
const std::string& Folder() {
    static const std::string folder = [] {
        std::string path = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                           "/vokabo-history-fuzz-" + std::to_string(::getpid());
        ::mkdir(path.c_str(), 0700);
        return path;
    }();
    static const struct Remover {
        ~Remover() {
            ::unlink((folder + "/vokabo.his").c_str());
            ::rmdir(folder.c_str());
        }
    } remover;
    return folder;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    vokabo::HistoryRecord record;
    for (std::string& field : record)
        field = provider.ConsumeRandomLengthString(64);
    const std::string content = provider.ConsumeRemainingBytesAsString();

    const std::string file = Folder() + "/vokabo.his";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
    vokabo::TIniFileUnit settings(Folder() + "/vokabo");
    SilentPrompt prompt;
    vokabo::StudyHistory history(settings, prompt);
    history.LoadStudyHistory();
    vokabo::HistoryTable table;
    table.Load(history.Lines());
    for (std::size_t column = 0; column < vokabo::HistoryColumnCount; ++column)
        table.ColumnClick(column);

    if (!history.AddStudyHistory(record) || prompt.shown != 0)
        std::abort(); // the folder is writable
    // The new record in front, then every byte the file held; a last line
    // without a line end gets one.
    std::string expected = vokabo::JoinHistoryRecord(record) + "\r\n" + content;
    if (!content.empty() && content.back() != '\n' && content.back() != '\r')
        expected += "\r\n";
    if (ReadAll(file) != expected)
        std::abort();
    table.AddAtTop(record);
    return 0;
}
