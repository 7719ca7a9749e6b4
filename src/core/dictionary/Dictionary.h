// The loaded dictionary and the scratch field list that every reader of an
// entry goes through: the window's hidden lists ListBox_Dictionary and
// ListBox_CSVSplitter, with their operations.
#pragma once

#include "dictionary/LineList.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vokabo {

class Prompt;
class TIniFileUnit;

class Dictionary {
public:
    Dictionary(TIniFileUnit& settings, Prompt& prompt) : settings_(settings), prompt_(prompt) {}

    // Replaces the lines with those of the file at path (a bare name is looked
    // up in the dictionary folder). When the file could be read it is recorded
    // in the settings. Returns whether it was read.
    bool LoadDictionaryFile(const std::string& path);
    void DeleteCommentLines();

    // Cut line i into Fields(). 0 when it has at least 2 fields, else -1
    // after the error message (or, while format errors are held, after
    // noting the line for the one box shown at the end of the step).
    int SplitDictionaryLine(int i);
    // Cut any line into Fields(): 0 when it has at least minFields fields,
    // else -1 after the format error numbered formatErrorNo. The problem
    // list cuts its lines through this.
    int SplitLine(std::string_view line, std::size_t minFields, int formatErrorNo);
    // The internal-error box for a line number outside a list.
    void ShowInternalError(int no);

    // A step that splits many dictionary lines (a search, the four choices)
    // holds error 4 while it runs, so that it shows one box for all its
    // malformed lines rather than one box each. Use HeldFormatErrors.
    void HoldFormatErrors();
    // Shows the held lines' box, if any line was noted, and stops holding.
    // One line gets exactly the box that SplitDictionaryLine shows; more
    // add how many there were and the first few of them.
    void ShowHeldFormatErrors();
    // Stops holding without a box (a step that ended by an exception).
    void DropHeldFormatErrors();

    const LineList& Lines() const { return lines_; }
    LineList& Lines() { return lines_; }
    const std::vector<std::string>& Fields() const { return fields_; }

    // How many held lines the box names.
    static constexpr std::size_t HeldLinesShown = 5;

private:
    struct HeldLine {
        std::uint64_t offset; // where the line starts in the dictionary's text
        std::string text;
    };
    struct Held {
        std::size_t count = 0;
        std::vector<HeldLine> first;
        std::shared_ptr<const std::string> buffer;
    };

    TIniFileUnit& settings_;
    Prompt& prompt_;
    LineList lines_;
    std::vector<std::string> fields_;
    std::optional<Held> held_;
};

// Holds error 4 for the life of a step; Show() at the step's end shows the
// one box. A step left by an exception shows nothing more.
class HeldFormatErrors {
public:
    explicit HeldFormatErrors(Dictionary& dictionary) : dictionary_(dictionary) {
        dictionary_.HoldFormatErrors();
    }
    ~HeldFormatErrors() { dictionary_.DropHeldFormatErrors(); }
    HeldFormatErrors(const HeldFormatErrors&) = delete;
    HeldFormatErrors& operator=(const HeldFormatErrors&) = delete;
    void Show() { dictionary_.ShowHeldFormatErrors(); }

private:
    Dictionary& dictionary_;
};

} // namespace vokabo
