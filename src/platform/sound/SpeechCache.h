// The words rendered in this session, kept in memory so that a word heard
// again (the hearing mode repeats its words) is not rendered again. Bounded
// by the bytes of its samples: when a new word does not fit, the words used
// longest ago go first. A word larger than the whole bound is not kept.
#pragma once

#include "platform/sound/SpeechEngine.h"

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vokabo {

class SpeechCache {
public:
    static constexpr std::size_t kDefaultBytes = 64u << 20;

    explicit SpeechCache(std::size_t maxBytes = kDefaultBytes) : maxBytes_(maxBytes) {}

    // The word's wave, or null; a word found counts as used now.
    std::shared_ptr<const SpeechWave> Find(const std::string& text);
    // Keeps the wave of text, putting out the words used longest ago as far
    // as needed to stay within the bound.
    void Add(const std::string& text, std::shared_ptr<const SpeechWave> wave);

    std::size_t Bytes() const;
    std::size_t Words() const;

private:
    struct Entry {
        std::string text;
        std::shared_ptr<const SpeechWave> wave;
    };
    static std::size_t Cost(const Entry& entry) { return entry.text.size() + entry.wave->Bytes(); }

    const std::size_t maxBytes_;
    mutable std::mutex mutex_;
    // Most recently used first.
    std::list<Entry> order_;
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    std::size_t bytes_ = 0;
};

} // namespace vokabo
