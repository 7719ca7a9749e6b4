// A settings file may hold anything a user or a crash left in it. Reading it
// must not fault, and a value the program writes must read back unchanged
// whatever else the file holds.
#include "Error.h"
#include "settings/ProfileFile.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <unistd.h>

namespace {

const std::string& FilePath() {
    // In memory where there is such a folder: every save syncs the file.
    static const std::string path =
        std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
        "/vokabo-profile-fuzz-" + std::to_string(::getpid()) + ".ini";
    static const struct Remover {
        ~Remover() { ::unlink(path.c_str()); }
    } remover;
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    std::string value = provider.ConsumeRandomLengthString(vokabo::kProfileValueMax);
    std::string content = provider.ConsumeRemainingBytesAsString();
    vokabo::ParseProfileInteger(value);

    std::ofstream(FilePath(), std::ios::binary | std::ios::trunc) << content;
    vokabo::ProfileFile profile(FilePath());
    profile.ReadString("Vokabo", "DictionaryFileName", "");
    profile.ReadInteger("Vokabo", "AnserType", 0);
    profile.ReadString("vokabo", "anserType", "");

    // A line break ends what is written, and a NUL cannot be told apart from
    // the end of a value by the profile functions: neither reads back whole.
    bool writable = value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
    profile.WriteString("Vokabo", "EditProgram", value);
    profile.WriteInteger("Vokabo", "AnserType", 5);
    try {
        profile.Save();
    } catch (const vokabo::VokaboError&) {
        std::abort(); // the temp folder is writable
    }
    vokabo::ProfileFile again(FilePath());
    if (writable && again.ReadString("Vokabo", "EditProgram", "<none>") != value)
        std::abort();
    if (again.ReadInteger("Vokabo", "AnserType", -1) != 5)
        std::abort();
    return 0;
}
