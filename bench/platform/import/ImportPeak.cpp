// Brings one word list in and exits, so that `/usr/bin/time -v import_peak
// FILE OUT.csv` shows the peak memory of the import against the file's size.
// `--generate csv|kvtml|apkg FILE COUNT` makes a generated list first.
#include "import/ImportError.h"
#include "platform/import/WordImport.h"
#include "support/ImportSources.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    using namespace vokabo;
    if (argc == 5 && std::strcmp(argv[1], "--generate") == 0) {
        const std::string kind = argv[2];
        const std::size_t count = std::strtoull(argv[4], nullptr, 10);
        const bool ok = kind == "csv" ? bench::MakeCsv(argv[3], count)
                        : kind == "kvtml"
                            ? bench::MakeKvtml(argv[3], count)
                            : bench::MakeApkg(argv[3], std::string(argv[3]) + ".db", count);
        std::remove((std::string(argv[3]) + ".db").c_str());
        return ok ? 0 : 1;
    }
    if (argc != 3) {
        std::cerr << "usage: import_peak FILE OUT.csv\n";
        return 2;
    }
    try {
        auto words = import::WordSource::Open(argv[1]);
        import::ImportRequest request;
        request.choice = import::DefaultColumns(words->Table());
        request.dictionaryPath = argv[2];
        request.replace = true;
        const auto outcome = import::RunImport(*words, request);
        std::cout << outcome.summary.written << " entries\n";
    } catch (const import::ImportError& e) {
        std::cerr << e.Message() << "\n";
        return 1;
    }
    return 0;
}
