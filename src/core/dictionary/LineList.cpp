#include "dictionary/LineList.h"

namespace vokabo {

void LineList::push_back(std::string_view line) {
    spans_.emplace_back(text_.size(), std::uint64_t{line.size()});
    text_.append(line);
}

void LineList::Assign(std::string buffer, std::vector<Span> spans) {
    text_ = std::move(buffer);
    spans_ = std::move(spans);
}

} // namespace vokabo
