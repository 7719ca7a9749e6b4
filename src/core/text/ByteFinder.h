// Finding a string's bytes in a large text, faster than memmem for the short
// texts a learner types. The bytes are found wherever they stand, also from
// the trail byte of a double-byte character on: a hit says only that the
// bytes are there, and whoever asks checks where characters begin
// (ContainsOnBoundary). So the finders never miss a match, and a text
// whose bytes stand nowhere is ruled out without looking at characters.
#pragma once

#include <cstddef>
#include <string_view>

namespace vokabo {

// The first place of needle's bytes in [data, data + size), or null; an
// empty needle is found at data. Sixteen places at a time where the
// processor has SSE2, else FindBytesPortable.
const char* FindBytes(const char* data, std::size_t size, std::string_view needle);
// The same, one place at a time (memmem): what FindBytes does without SSE2
// and for a needle of one byte.
const char* FindBytesPortable(const char* data, std::size_t size, std::string_view needle);

// Answers, for pieces of one text asked about from its start towards its
// end, whether a piece holds needle's bytes. The text is searched a window
// ahead of the pieces asked about, so that the lines it has read are still
// in the cache when they are looked at one by one, and one search answers
// for every piece up to its hit or the window's end. Pieces may be asked
// about in any order; going back costs a new search.
class WindowedByteFinder {
public:
    static constexpr std::size_t DefaultWindow = 64 * 1024;

    // text and needle must outlive the finder.
    WindowedByteFinder(std::string_view text, std::string_view needle,
                       std::size_t window = DefaultWindow)
        : text_(text), needle_(needle), window_(window) {}

    // Whether needle's bytes start somewhere in [from, from + length - its
    // size]: the piece [from, from + length) of the text holds them whole.
    // Inline: a search asks for every line of the dictionary, and nearly
    // every answer is what the last search already knows.
    bool Holds(std::size_t from, std::size_t length) {
        const std::size_t m = needle_.size();
        if (length < m)
            return false;
        const std::size_t lastStart = from + length - m;
        // Known unless the piece begins before the last search, or lies past
        // its window without a hit, or past its hit.
        const bool known = searched_ && from >= searchedFrom_ &&
                           (hit_ == None ? lastStart < limit_ : hit_ >= from);
        if (!known)
            SearchFrom(from, lastStart);
        return hit_ != None && hit_ <= lastStart;
    }

private:
    // Searches a window from from on, at least to lastStart.
    void SearchFrom(std::size_t from, std::size_t lastStart);

    static constexpr std::size_t None = static_cast<std::size_t>(-1);

    std::string_view text_;
    std::string_view needle_;
    std::size_t window_;
    // hit_: the first place needle starts in [searchedFrom_, limit_), or
    // None; nothing is known before the first search.
    bool searched_ = false;
    std::size_t searchedFrom_ = 0;
    std::size_t limit_ = 0;
    std::size_t hit_ = None;
};

} // namespace vokabo
