// Collation keys made on a collator of the maker's own, so that several
// threads can make keys at once, one maker a thread. The keys are those of
// AppendLocaleSortKey (text/Cp932.h), byte for byte.
#pragma once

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

private:
    struct Collator;
    std::unique_ptr<Collator> collator_;
};

} // namespace vokabo
