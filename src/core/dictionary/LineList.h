// A list of text lines kept in one buffer with an offset table, so that a
// dictionary of a million lines costs a few large allocations instead of one
// per line. Lines are CP932 byte strings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vokabo {

class LineList {
public:
    // (offset, length) of a line in the buffer. Both are 64-bit: a line of
    // 4 GiB or more must keep its length, and the pair takes 16 bytes either way.
    using Span = std::pair<std::uint64_t, std::uint64_t>;

    std::size_t size() const { return spans_->size(); }
    bool empty() const { return spans_->empty(); }
    std::string_view operator[](std::size_t i) const {
        const Span& s = (*spans_)[i];
        return std::string_view(text_->data() + s.first, s.second);
    }
    void clear() {
        text_ = std::make_shared<std::string>();
        spans_ = std::make_shared<std::vector<Span>>();
    }
    void push_back(std::string_view line);
    // Takes ownership of a buffer and cuts it into lines by spans that the
    // caller has computed (offset, length) into it.
    void Assign(std::string buffer, std::vector<Span> spans);
    // Keeps the lines for which keep(line) is true, in order.
    template <typename Keep> void KeepIf(Keep keep) {
        std::vector<Span>& spans = OwnSpans();
        std::size_t out = 0;
        for (std::size_t i = 0; i < spans.size(); ++i)
            if (keep((*this)[i]))
                spans[out++] = spans[i];
        spans.resize(out);
    }
    void reserve(std::size_t lines, std::size_t bytes) {
        OwnSpans().reserve(lines);
        Own().reserve(bytes);
    }

    // The buffer the spans point into, and the span of line i. A holder of
    // the buffer keeps its lines readable after this list has moved on to
    // other text (the search results outlive a change of dictionary).
    std::shared_ptr<const std::string> Buffer() const { return text_; }
    const Span& SpanOf(std::size_t i) const { return (*spans_)[i]; }
    // The span of every line, shared likewise: a holder of both can name a
    // line by its number alone.
    std::shared_ptr<const std::vector<Span>> Spans() const { return spans_; }

private:
    // The buffer and the spans, each unshared before it is written to: a copy
    // of the list or a holder of Buffer() or Spans() never sees it change.
    std::string& Own();
    std::vector<Span>& OwnSpans();

    // Moved in by Assign, so that a cut file is not copied.
    std::shared_ptr<std::string> text_ = std::make_shared<std::string>();
    std::shared_ptr<std::vector<Span>> spans_ = std::make_shared<std::vector<Span>>();
};

} // namespace vokabo
