// Reading a dictionary file into lines.
#pragma once

#include "dictionary/LineList.h"

#include <string>
#include <string_view>

namespace vokabo {

// Cuts text into lines: CR LF, lone CR and lone LF end a line (LF CR is two
// ends); a line end at the very end makes no extra line; a NUL ends the text.
// Lines of any length are kept whole.
void CutLines(std::string text, LineList& lines);

// Converts the text of a UTF-8 dictionary (with a byte-order mark, or valid
// UTF-8 holding non-ASCII bytes that is not valid CP932) to CP932; any other
// text is returned as it stands.
std::string DictionaryTextToCp932(std::string text);

// Reads the file at pathCp932 into lines (replacing them). False, with the
// list empty, when the file cannot be opened.
bool ReadDictionaryFile(std::string_view pathCp932, LineList& lines);

// Removes the lines whose first byte is '#'.
void DeleteCommentLines(LineList& lines);

} // namespace vokabo
