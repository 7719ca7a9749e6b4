// Splitting and joining comma text must agree with each other: a line that is
// split, joined and split again gives the same fields, and fields that are
// joined and split come back, save that an empty last field is lost (a line
// ending in a comma has no field after it).
#include "dictionary/CommaText.h"

#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <vector>

namespace {

// split(join(fields)) as the rules allow it to differ from fields.
bool ComesBack(const std::vector<std::string>& fields) {
    std::vector<std::string> again = vokabo::SplitCommaText(vokabo::JoinCommaText(fields));
    if (again == fields)
        return true;
    if (!fields.empty() && fields.back().empty()) {
        std::vector<std::string> shorter(fields.begin(), fields.end() - 1);
        return again == shorter;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string line(reinterpret_cast<const char*>(data), size);

    // A line from a file.
    std::vector<std::string> fields = vokabo::SplitCommaText(line);
    if (!ComesBack(fields))
        std::abort();

    // The reusing split gives what the plain one gives, whatever was in the
    // vector before.
    std::vector<std::string> reused{"stale", std::string(40, 'x'), "", "z"};
    vokabo::SplitCommaText(line, reused);
    if (reused != fields)
        std::abort();

    // Fields made by the program (typed answers, history records): any bytes.
    FuzzedDataProvider provider(data, size);
    std::vector<std::string> made;
    while (provider.remaining_bytes() > 0 && made.size() < 16)
        made.push_back(provider.ConsumeRandomLengthString(64));
    if (!ComesBack(made))
        std::abort();
    return 0;
}
