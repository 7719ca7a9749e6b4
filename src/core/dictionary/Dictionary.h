// The loaded dictionary and the scratch field list that every reader of an
// entry goes through: the window's hidden lists ListBox_Dictionary and
// ListBox_CSVSplitter, with their operations.
#pragma once

#include "dictionary/LineList.h"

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
    // after the error message.
    int SplitDictionaryLine(int i);
    // Cut any line into Fields(): 0 when it has at least minFields fields,
    // else -1 after the format error numbered formatErrorNo. The problem
    // list cuts its lines through this.
    int SplitLine(std::string_view line, std::size_t minFields, int formatErrorNo);
    // The internal-error box for a line number outside a list.
    void ShowInternalError(int no);

    const LineList& Lines() const { return lines_; }
    LineList& Lines() { return lines_; }
    const std::vector<std::string>& Fields() const { return fields_; }

private:
    TIniFileUnit& settings_;
    Prompt& prompt_;
    LineList lines_;
    std::vector<std::string> fields_;
};

} // namespace vokabo
