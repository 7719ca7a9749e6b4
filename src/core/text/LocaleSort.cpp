#include "text/LocaleSort.h"

#include "text/SortKeyMaker.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace vokabo {
namespace {

using Item = LocaleOrder::Item;

// Below this many texts one core does it all: a thread costs more than it
// saves.
constexpr std::size_t TwoThreadsFrom = 65536;

// count bytes of a key's head from from on as a big-endian number: numbers
// in the order of the bytes.
std::uint64_t KeyBytes(const unsigned char* head, std::size_t from, std::size_t count) {
    std::uint64_t bytes = 0;
    for (std::size_t i = from; i < from + count; ++i)
        bytes = (bytes << 8) | head[i];
    return bytes;
}

// An object rather than a function, so that each sort compares inline.
constexpr auto ByHead = [](const Item& a, const Item& b) {
    if (a.head != b.head)
        return a.head < b.head;
    return a.tail != b.tail ? a.tail < b.tail : a.index < b.index;
};

bool SameHead(const Item& a, const Item& b) {
    return a.head == b.head && a.tail == b.tail;
}

// The first twelve bytes of the keys of texts [from, to). Only the heads are
// made: the rest of a key would be made for nothing wherever the heads
// differ.
void MakeHeads(Item* items, std::size_t from, std::size_t to, const SortTexts& texts) {
    const LocaleSortKeyMaker maker;
    std::string scratch;
    for (std::size_t i = from; i < to; ++i) {
        // A short key is padded with zeros.
        unsigned char head[12];
        const std::size_t made = maker.Head(texts(i, scratch), head, sizeof head);
        std::memset(head + made, 0, sizeof head - made);
        items[i] = {KeyBytes(head, 0, 8), static_cast<std::uint32_t>(KeyBytes(head, 8, 4)),
                    static_cast<std::uint32_t>(i)};
    }
}

// The heads of every text, made on both cores, and the items sorted by them
// on both cores: the collation is most of a sort's work.
void MakeAndSortHeads(Item* items, std::size_t n, const SortTexts& texts) {
    if (n < TwoThreadsFrom) {
        MakeHeads(items, 0, n, texts);
        std::sort(items, items + n, ByHead);
        return;
    }
    const std::size_t half = n / 2;
    std::thread second([&] { MakeHeads(items, half, n, texts); });
    MakeHeads(items, 0, half, texts);
    second.join();
    // The items are split at the middle one of a sample, those before it
    // first, and each part is sorted on its own core: no merge after, and so
    // no buffer of half the items beside them.
    std::vector<Item> sample;
    constexpr std::size_t Samples = 1023;
    for (std::size_t k = 0; k < Samples; ++k)
        sample.push_back(items[k * (n / Samples)]);
    std::nth_element(sample.begin(), sample.begin() + Samples / 2, sample.end(), ByHead);
    const Item pivot = sample[Samples / 2];
    Item* const middle =
        std::partition(items, items + n, [&](const Item& x) { return ByHead(x, pivot); });
    std::thread other([&] { std::sort(middle, items + n, ByHead); });
    std::sort(items, middle, ByHead);
    other.join();
}

// Puts in order one run of items whose twelve bytes tie. In a real
// dictionary such a run is mostly the same few texts again and again (one
// meaning for several words): the different texts are put in order by
// comparing them, which looks only from where two part, and equal texts
// follow theirs. Texts the collation holds equal share a rank, so that they
// keep their order among each other.
class TieOrder {
public:
    explicit TieOrder(const SortTexts& texts) : texts_(texts) {}

    void Order(Item* run, std::size_t size) {
        CutTexts(run, size);
        RankByBytes(size);
        if (distinct_.size() > 1)
            RankByCollation(run, size);
    }

private:
    std::string_view TextOf(std::size_t k) const {
        return std::string_view(runTexts_.data() + spans_[k].first, spans_[k].second);
    }

    void CutTexts(const Item* run, std::size_t size) {
        runTexts_.clear();
        spans_.clear();
        for (std::size_t k = 0; k < size; ++k) {
            const std::string_view text = texts_(run[k].index, scratch_);
            spans_.emplace_back(runTexts_.size(), text.size());
            runTexts_.append(text);
        }
    }

    // Equal texts side by side; the first of each stands for it.
    void RankByBytes(std::size_t size) {
        byText_.resize(size);
        for (std::size_t k = 0; k < size; ++k)
            byText_[k] = k;
        std::sort(byText_.begin(), byText_.end(),
                  [&](std::size_t a, std::size_t b) { return TextOf(a) < TextOf(b); });
        distinct_.clear();
        rank_.resize(size);
        for (std::size_t k = 0; k < size; ++k) {
            if (k == 0 || TextOf(byText_[k]) != TextOf(byText_[k - 1]))
                distinct_.push_back(byText_[k]);
            rank_[byText_[k]] = distinct_.size() - 1;
        }
    }

    void RankByCollation(Item* run, std::size_t size) {
        std::vector<std::size_t> order(distinct_.size());
        for (std::size_t d = 0; d < order.size(); ++d)
            order[d] = d;
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return maker_.Compare(TextOf(distinct_[a]), TextOf(distinct_[b])) < 0;
        });
        std::vector<std::size_t> rankOf(distinct_.size());
        for (std::size_t d = 0; d < order.size(); ++d)
            rankOf[order[d]] = d > 0 && maker_.Compare(TextOf(distinct_[order[d - 1]]),
                                                       TextOf(distinct_[order[d]])) == 0
                                   ? rankOf[order[d - 1]]
                                   : d;
        for (std::size_t k = 0; k < size; ++k)
            rank_[k] = rankOf[rank_[k]];
        place_.resize(size);
        for (std::size_t k = 0; k < size; ++k)
            place_[k] = k;
        std::stable_sort(place_.begin(), place_.end(),
                         [&](std::size_t a, std::size_t b) { return rank_[a] < rank_[b]; });
        copy_.assign(run, run + size);
        for (std::size_t k = 0; k < size; ++k)
            run[k] = copy_[place_[k]];
    }

    const SortTexts& texts_;
    const LocaleSortKeyMaker maker_;
    std::string scratch_;
    // The run's texts, one after another, and each item's span of them.
    std::string runTexts_;
    std::vector<std::pair<std::size_t, std::size_t>> spans_;
    std::vector<std::size_t> byText_;
    std::vector<std::size_t> distinct_;
    std::vector<std::size_t> rank_;
    std::vector<std::size_t> place_;
    std::vector<Item> copy_;
};

// Orders the runs of tied heads in [from, to), which begins and ends where
// a run does.
void OrderTies(Item* items, std::size_t from, std::size_t to, const SortTexts& texts) {
    TieOrder ties(texts);
    for (std::size_t i = from; i < to;) {
        std::size_t end = i + 1;
        while (end < to && SameHead(items[end], items[i]))
            ++end;
        // A key byte is never zero, so keys whose twelfth byte is zero ended
        // before it: equal twelve bytes are equal keys.
        const bool longer = (items[i].tail & 0xFFu) != 0;
        if (end - i > 1 && longer)
            ties.Order(items + i, end - i);
        i = end;
    }
}

// The same over all items, split where a run ends, each part on its own
// core.
void OrderAllTies(Item* items, std::size_t n, const SortTexts& texts) {
    if (n < TwoThreadsFrom) {
        OrderTies(items, 0, n, texts);
        return;
    }
    std::size_t split = n / 2;
    while (split < n && SameHead(items[split], items[split - 1]))
        ++split;
    std::thread second([&] { OrderTies(items, split, n, texts); });
    OrderTies(items, 0, split, texts);
    second.join();
}

} // namespace

void LocaleOrder::Reverse() {
    std::reverse(items_.get(), items_.get() + count_);
}

std::size_t LocaleOrder::PlaceOf(std::size_t index) const {
    for (std::size_t i = 0; i < count_; ++i) {
        if (items_[i].index == index)
            return i;
    }
    return count_;
}

LocaleOrder SortInLocaleOrder(std::size_t count, SortTexts texts) {
    // Unset on purpose: every item is written, and 16 bytes a text of fresh
    // memory are not written twice.
    std::unique_ptr<Item[]> items(new Item[count]);
    MakeAndSortHeads(items.get(), count, texts);
    OrderAllTies(items.get(), count, texts);
    return LocaleOrder(std::move(items), count);
}

} // namespace vokabo
