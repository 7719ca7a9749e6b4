// Many texts put in the locale's order, letter case ignored (the order of
// CompareLocaleIgnoreCase), on both cores: a sort of a million rows by a
// column. Texts the collation holds equal keep the order they had.
//
// Each text's place is found by the first twelve bytes of its collation key,
// made on two threads with a key maker each (LocaleSortKeyMaker), so that
// nearly every comparison ends there; texts whose twelve bytes tie are put
// in order among themselves by the collator afterwards. No whole key is made
// or kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vokabo {

// Indices 0 to count - 1 in the order of their texts.
class LocaleOrder {
public:
    // A text's place in the sort: the first twelve bytes of its collation
    // key as numbers (zeros past a shorter key's end), and its index.
    struct Item {
        std::uint64_t head;
        std::uint32_t tail;
        std::uint32_t index;
    };

    LocaleOrder(std::unique_ptr<Item[]> items, std::size_t count)
        : items_(std::move(items)), count_(count) {}

    std::size_t size() const { return count_; }
    // The index that stands at place i.
    std::uint32_t operator[](std::size_t i) const { return items_[i].index; }
    // Descending is ascending read backwards.
    void Reverse();
    // Where index stands, or count when nowhere.
    std::size_t PlaceOf(std::size_t index) const;

private:
    std::unique_ptr<Item[]> items_;
    std::size_t count_;
};

// Text i of a sort, as cut into scratch or standing elsewhere. Called from
// two threads at once, each with a scratch of its own.
class SortTexts {
public:
    template <class F>
    explicit SortTexts(const F& textOf)
        : context_(&textOf), call_([](const void* context, std::size_t i, std::string& scratch) {
              return (*static_cast<const F*>(context))(i, scratch);
          }) {}

    std::string_view operator()(std::size_t i, std::string& scratch) const {
        return call_(context_, i, scratch);
    }

private:
    const void* context_;
    std::string_view (*call_)(const void*, std::size_t, std::string&);
};

// Indices 0 to count - 1 (count below 2^32) sorted by their texts.
LocaleOrder SortInLocaleOrder(std::size_t count, SortTexts texts);

} // namespace vokabo
