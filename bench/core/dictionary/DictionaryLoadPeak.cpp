// Loads one dictionary file the way the program does and exits, so that
// `/usr/bin/time -v dictionary_load_peak FILE` shows the peak memory of a
// process holding it. `--generate FILE [LINES]` writes the benchmark's
// generated dictionary first. `--split FILE` also cuts every line into its
// fields, one reused list: the floor of reading a file of records.
#include "dictionary/CommaText.h"
#include "dictionary/DictionaryFile.h"
#include "io/Files.h"
#include "support/DictionaryGenerator.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--generate") == 0) {
        std::size_t lines = argc >= 4 ? std::strtoull(argv[3], nullptr, 10) : 1'000'000;
        std::string text = vokabo::bench::DictionaryGenerator().Generate(lines);
        if (!vokabo::WriteFileAtomic(vokabo::Utf8ToCp932(argv[2]), text)) {
            std::cerr << "cannot write " << argv[2] << "\n";
            return 1;
        }
        std::cout << lines << " lines, " << text.size() << " bytes\n";
        return 0;
    }
    const bool split = argc == 3 && std::strcmp(argv[1], "--split") == 0;
    if (split) {
        --argc;
        ++argv;
    }
    if (argc != 2) {
        std::cerr << "usage: dictionary_load_peak [--split] FILE\n"
                     "       dictionary_load_peak --generate FILE [LINES]\n";
        return 2;
    }
    vokabo::LineList lines;
    if (!vokabo::ReadDictionaryFile(vokabo::Utf8ToCp932(argv[1]), lines)) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    vokabo::DeleteCommentLines(lines);
    std::size_t fields = 0;
    if (split) {
        std::vector<std::string> cut;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            vokabo::SplitCommaText(lines[i], cut);
            fields += cut.size();
        }
    }
    std::cout << lines.size() << " lines";
    if (split)
        std::cout << ", " << fields << " fields";
    std::cout << "\n";
    return 0;
}
