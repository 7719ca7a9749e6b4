// Any file can be picked as a dictionary. Loading it (encoding choice, lines,
// comment lines) and reading every line as fields and as display text must
// not fault, and the lines must obey the line rules.
#include "dictionary/CommaText.h"
#include "dictionary/DictionaryFile.h"
#include "text/Cp932.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    // As ReadDictionaryFile: what follows a NUL is no part of the text.
    if (const void* nul = std::memchr(text.data(), '\0', text.size()))
        text.resize(static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));

    vokabo::LineList lines;
    vokabo::CutLines(vokabo::DictionaryTextToCp932(std::move(text)), lines);
    vokabo::DeleteCommentLines(lines);

    std::vector<std::string> fields;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (line.find_first_of("\r\n") != std::string_view::npos)
            std::abort();
        if (!line.empty() && line.front() == '#')
            std::abort();
        vokabo::SplitCommaText(line, fields);
        for (const std::string& f : fields) {
            // What the search, the judging and the window do with a field.
            std::string folded = vokabo::FoldCase(f);
            if (folded.size() != f.size())
                std::abort();
            if (!f.empty() && vokabo::FindOnBoundary(line, f) == std::string_view::npos &&
                f.find('"') == std::string::npos && line.find('"') == std::string_view::npos)
                std::abort(); // an unquoted field is a run of the line's own bytes
            vokabo::Cp932ToUtf8(f);
        }
        if (!fields.empty())
            vokabo::CompareLocaleIgnoreCase(fields.front(), fields.back());
    }
    return 0;
}
