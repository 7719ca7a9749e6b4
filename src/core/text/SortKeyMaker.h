// Collation keys made on a collator of the maker's own, so that several
// threads can make keys at once, one maker a thread. The keys are those of
// AppendLocaleSortKey (text/Cp932.h), byte for byte.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace vokabo {

class LocaleSortKeyMaker {
public:
    LocaleSortKeyMaker();
    ~LocaleSortKeyMaker();
    LocaleSortKeyMaker(const LocaleSortKeyMaker&) = delete;
    LocaleSortKeyMaker& operator=(const LocaleSortKeyMaker&) = delete;

    // Appends the key of a CP932 text to out.
    void Append(std::string_view cp932, std::string& out) const;
    // Writes the first bytes of that key to head, up to count of them, and
    // returns how many: fewer only when the key is shorter. Far cheaper than
    // the whole key when count is small, since the rest is never made.
    std::size_t Head(std::string_view cp932, unsigned char* head, std::size_t count) const;
    // CompareLocaleIgnoreCase on this maker's collator: the order of the
    // keys, found without making them. Two texts that share a long start
    // are compared from where they part.
    int Compare(std::string_view a, std::string_view b) const;

private:
    struct Collator;
    std::unique_ptr<Collator> collator_;
};

} // namespace vokabo
