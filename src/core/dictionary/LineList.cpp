#include "dictionary/LineList.h"

namespace vokabo {

std::string& LineList::Own() {
    if (text_.use_count() > 1)
        text_ = std::make_shared<std::string>(*text_);
    return *text_;
}

std::vector<LineList::Span>& LineList::OwnSpans() {
    if (spans_.use_count() > 1)
        spans_ = std::make_shared<std::vector<Span>>(*spans_);
    return *spans_;
}

void LineList::push_back(std::string_view line) {
    std::string& text = Own();
    OwnSpans().emplace_back(text.size(), std::uint64_t{line.size()});
    text.append(line);
    // Lines added one by one are kept as a file holds them, so that a line's
    // number can be counted from the line ends before it.
    text.push_back('\n');
}

void LineList::Assign(std::string buffer, std::vector<Span> spans) {
    text_ = std::make_shared<std::string>(std::move(buffer));
    spans_ = std::make_shared<std::vector<Span>>(std::move(spans));
}

} // namespace vokabo
