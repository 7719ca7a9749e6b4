// The weak-words file may hold anything a hand edit, another program or a
// crash left in it. Reading it must not fault; what it reads is written back
// as it reads again; answers change exactly the entries they are about; and
// every mark written reads back as the same mark after a restart.
#include "weak/WeakWords.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Key = std::tuple<std::string, std::string, std::string>;

// A broken rule names its line before the run stops.
void Fails(bool ok, int line) {
    if (ok)
        return;
    std::fprintf(stderr, "check failed at line %d\n", line);
    std::abort();
}
#define Check(ok) Fails(ok, __LINE__)

// Words and meanings come from dictionary lines, which never hold a line end
// or a NUL; neither do the dictionary list's names.
std::string Field(FuzzedDataProvider& provider) {
    std::string s = provider.ConsumeRandomLengthString(12);
    std::erase_if(s, [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
    return s;
}

std::map<Key, std::int32_t> ByKey(const std::vector<vokabo::WeakMark>& marks) {
    std::map<Key, std::int32_t> out;
    for (const vokabo::WeakMark& m : marks)
        Check(out.emplace(Key{m.dictionary, m.word, m.meaning}, m.rightInARow).second);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const std::int32_t rightCount = provider.ConsumeIntegralInRange<std::int32_t>(1, 4);
    struct Answer {
        std::string dictionary, word, meaning;
        bool right;
    };
    std::vector<Answer> answers(provider.ConsumeIntegralInRange<std::size_t>(0, 8));
    for (Answer& a : answers) {
        // Few distinct names, so that answers meet each other and the file's marks.
        a.dictionary = provider.ConsumeBool() ? "d.csv" : Field(provider);
        a.word = provider.ConsumeBool() ? "w" : Field(provider);
        a.meaning = provider.ConsumeBool() ? "m" : Field(provider);
        a.right = provider.ConsumeBool();
    }
    const std::string text = provider.ConsumeRemainingBytesAsString();

    vokabo::WeakMarkFile file;
    file.Parse(text);
    // What is read is written as it reads again.
    const std::string written = file.Text();
    vokabo::WeakMarkFile again;
    again.Parse(written);
    Check(again.Text() == written);
    Check(again.Marks() == file.Marks());

    // The answers against a plain model of the marks.
    const std::map<Key, std::int32_t> read = ByKey(file.Marks());
    std::map<Key, std::int32_t> model = read;
    for (const Answer& a : answers) {
        if (a.dictionary.empty())
            continue; // nothing to know the entry by: the program answers nothing
        const Key key{a.dictionary, a.word, a.meaning};
        if (!a.right) {
            file.Wrong(a.dictionary, a.word, a.meaning);
            model[key] = 0;
        } else {
            file.Right(a.dictionary, a.word, a.meaning, rightCount);
            auto it = model.find(key);
            if (it != model.end() && ++it->second >= rightCount)
                model.erase(it);
            else if (it != model.end())
                it->second = std::min(it->second, rightCount);
        }
    }
    const std::map<Key, std::int32_t> after = ByKey(file.Marks());
    // A mark read from the file may hold a count at or past rightCount
    // already; a right answer then takes it away, as the model does.
    Check(after == model);
    for (const Answer& a : answers) {
        if (a.dictionary.empty())
            continue;
        std::size_t ofDictionary = 0;
        for (const auto& [key, count] : after)
            ofDictionary += std::get<0>(key) == a.dictionary ? 1 : 0;
        Check(file.MarksOf(a.dictionary).size() == ofDictionary);
    }

    // Saved and read after a restart: the same marks, in the same order. An
    // entry whose mark went may have had a second line in the file, which
    // stays and counts then.
    vokabo::WeakMarkFile restarted;
    restarted.Parse(file.Text());
    std::vector<vokabo::WeakMark> kept;
    for (const vokabo::WeakMark& m : restarted.Marks()) {
        const Key key{m.dictionary, m.word, m.meaning};
        if (after.contains(key))
            kept.push_back(m);
        else
            Check(read.contains(key));
    }
    Check(kept == file.Marks());
    return 0;
}
