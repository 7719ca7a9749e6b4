#include "text/Cp932.h"

#include <cstring>
#include <memory>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/uloc.h>

namespace vokabo {
namespace {

// The lower-case trail byte of a double-byte capital, or 0 when lead/trail is
// no capital that folds. Only the three alphabets of row 3, 6 and 7 of the
// JIS table fold; kana and width are left alone on purpose.
unsigned char FoldTrail(unsigned char lead, unsigned char trail) {
    switch (lead) {
    case 0x82: // Full-width Latin: Ａ-Ｚ 0x8260-0x8279 -> ａ-ｚ 0x8281-0x829A.
        if (trail >= 0x60 && trail <= 0x79)
            return static_cast<unsigned char>(trail + 0x21);
        break;
    case 0x83: // Greek: Α-Ω 0x839F-0x83B6 -> α-ω 0x83BF-0x83D6.
        if (trail >= 0x9F && trail <= 0xB6)
            return static_cast<unsigned char>(trail + 0x20);
        break;
    case 0x84: // Cyrillic: А-Я 0x8440-0x8460 -> а-я 0x8470-0x8491. The lower
               // case run skips 0x847F (no character), so from О (0x844F) on
               // the lower case lies one further.
        if (trail >= 0x40 && trail <= 0x4E)
            return static_cast<unsigned char>(trail + 0x30);
        if (trail >= 0x4F && trail <= 0x60)
            return static_cast<unsigned char>(trail + 0x31);
        break;
    default:
        break;
    }
    return 0;
}

// Length of the character that starts at i: two for a lead byte that has a
// byte after it, else one.
std::size_t CharLength(std::string_view s, std::size_t i) {
    return IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

class LocaleCollator {
public:
    LocaleCollator() {
        // The C and POSIX locales reach ICU as en_US_POSIX, whose collation
        // is code-point order with capitals as distinct letters: no case
        // ignored at any strength. The root order is what such a user expects.
        icu::Locale locale(uloc_getDefault());
        if (std::strcmp(locale.getVariant(), "POSIX") == 0)
            locale = icu::Locale::getRoot();
        UErrorCode status = U_ZERO_ERROR;
        collator_.reset(icu::Collator::createInstance(locale, status));
        if (U_FAILURE(status)) {
            status = U_ZERO_ERROR;
            collator_.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        }
        if (U_FAILURE(status)) {
            collator_.reset();
            return;
        }
        collator_->setStrength(icu::Collator::SECONDARY);
    }

    // Without any collator (ICU data missing) the folded bytes still give a
    // stable order that ignores case.
    int Compare(std::string_view a, std::string_view b) const {
        if (!collator_) {
            int c = FoldCase(a).compare(FoldCase(b));
            return c < 0 ? -1 : c > 0 ? 1 : 0;
        }
        std::u16string ua = Cp932ToUtf16(a);
        std::u16string ub = Cp932ToUtf16(b);
        UErrorCode status = U_ZERO_ERROR;
        UCollationResult r = collator_->compare(ua.data(), static_cast<int32_t>(ua.size()),
                                                ub.data(), static_cast<int32_t>(ub.size()), status);
        if (U_FAILURE(status))
            return a < b ? -1 : a > b ? 1 : 0;
        return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
    }

    std::string SortKey(std::string_view a) const {
        if (!collator_)
            return FoldCase(a);
        std::u16string ua = Cp932ToUtf16(a);
        std::string key(ua.size() * 4 + 16, '\0');
        for (;;) {
            const int32_t need = collator_->getSortKey(ua.data(), static_cast<int32_t>(ua.size()),
                                                       reinterpret_cast<uint8_t*>(key.data()),
                                                       static_cast<int32_t>(key.size()));
            if (need <= 0)
                return FoldCase(a);
            if (static_cast<std::size_t>(need) <= key.size()) {
                key.resize(static_cast<std::size_t>(need));
                return key;
            }
            key.resize(static_cast<std::size_t>(need));
        }
    }

private:
    std::unique_ptr<icu::Collator> collator_;
};

} // namespace

std::string FoldCase(std::string_view cp932) {
    std::string out(cp932);
    for (std::size_t i = 0; i < out.size();) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        std::size_t len = CharLength(out, i);
        if (len == 2) {
            // The trail byte may be 'A'..'Z' (ア is 0x83 0x41): never fold it
            // as ASCII.
            if (unsigned char lower = FoldTrail(c, static_cast<unsigned char>(out[i + 1])))
                out[i + 1] = static_cast<char>(lower);
        } else if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c - 'A' + 'a');
        }
        i += len;
    }
    return out;
}

bool SameTextIgnoreCase(std::string_view a, std::string_view b) {
    // Folding keeps the length, so a length difference settles it early.
    return a.size() == b.size() && FoldCase(a) == FoldCase(b);
}

std::size_t FindOnBoundary(std::string_view hay, std::string_view needle) {
    if (needle.empty())
        return 0;
    for (std::size_t i = 0; i < hay.size(); i += CharLength(hay, i)) {
        if (hay.size() - i < needle.size())
            break;
        if (hay.compare(i, needle.size(), needle) == 0)
            return i;
    }
    return std::string_view::npos;
}

namespace {

const LocaleCollator& Collator() {
    // Making a collator loads locale data: do it once.
    static const LocaleCollator collator;
    return collator;
}

} // namespace

int CompareLocaleIgnoreCase(std::string_view a, std::string_view b) {
    return Collator().Compare(a, b);
}

std::string LocaleSortKeyIgnoreCase(std::string_view cp932) {
    return Collator().SortKey(cp932);
}

} // namespace vokabo
