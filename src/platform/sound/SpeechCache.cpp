/*
 * Keeps rendered words in an LRU structure: order_ holds the entries with the most recently used
 * first, and index_ maps each text to its list iterator. Find and Add touch one entry plus any
 * evictions. One mutex guards the list, the map and the byte total together.
 */
#include "platform/sound/SpeechCache.h"

#include <utility>

namespace vokabo {

std::shared_ptr<const SpeechWave> SpeechCache::Find(const std::string& text) {
    std::lock_guard lock(mutex_);
    const auto found = index_.find(text);
    if (found == index_.end())
        return nullptr;
    // splice moves the found entry to the front without invalidating the iterators stored in
    // index_.
    order_.splice(order_.begin(), order_, found->second);
    return found->second->wave;
}

void SpeechCache::Add(const std::string& text, std::shared_ptr<const SpeechWave> wave) {
    if (!wave)
        return;
    std::lock_guard lock(mutex_);
    // A word added again first gives back its old cost, so bytes_ is never counted twice for one
    // text.
    if (const auto found = index_.find(text); found != index_.end()) {
        bytes_ -= Cost(*found->second);
        order_.erase(found->second);
        index_.erase(found);
    }
    Entry entry{text, std::move(wave)};
    const std::size_t cost = Cost(entry);
    // Here the old entry for text is already gone, so an oversized wave leaves the word uncached.
    if (cost > maxBytes_)
        return;
    // This ends because cost is at most maxBytes_. For example, with a bound of 100, 90 bytes held
    // and a cost of 30, entries leave from the back until at most 70 remain.
    while (bytes_ + cost > maxBytes_) {
        bytes_ -= Cost(order_.back());
        index_.erase(order_.back().text);
        order_.pop_back();
    }
    order_.push_front(std::move(entry));
    index_.emplace(text, order_.begin());
    bytes_ += cost;
}

std::size_t SpeechCache::Bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

std::size_t SpeechCache::Words() const {
    std::lock_guard lock(mutex_);
    return order_.size();
}

} // namespace vokabo
