// Lines of a text as every file reader of the program takes them: a line
// ends at LF, and a CR just before its end is part of that end, not of the
// line.
#pragma once

#include <cstddef>
#include <string_view>

namespace vokabo {

// The line that starts at pos, without its end; pos is moved to where the
// next line starts (past the LF, or to the text's end). A last line without
// an LF is a line too, and a CR that ends it is dropped as well (a CR LF cut
// short). A CR anywhere else is a byte of the line. From the text's end it
// gives an empty line and leaves pos there.
inline std::string_view NextLine(std::string_view text, std::size_t& pos) {
    const std::size_t lf = text.find('\n', pos);
    const std::size_t end = lf == std::string_view::npos ? text.size() : lf;
    std::string_view line = text.substr(pos, end - pos);
    pos = lf == std::string_view::npos ? text.size() : lf + 1;
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

} // namespace vokabo
