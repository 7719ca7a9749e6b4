#include "dictionary/LineList.h"

namespace vokabo {

void LineList::push_back(std::string_view line) {
    spans_.emplace_back(text_.size(), static_cast<std::uint32_t>(line.size()));
    text_.append(line);
}

void LineList::Assign(std::string buffer,
                      std::vector<std::pair<std::uint64_t, std::uint32_t>> spans) {
    text_ = std::move(buffer);
    spans_ = std::move(spans);
}

} // namespace vokabo
