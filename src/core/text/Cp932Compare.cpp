#include "text/Cp932.h"
#include "text/SortKeyMaker.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/ucol.h>
#include <unicode/uiter.h>
#include <unicode/uloc.h>
#include <vector>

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

// CP932 to UTF-16 by table, for the many short texts of a sort. The table is
// filled from the one converter once, so it maps exactly as that converter
// does; a text with a byte sequence the table does not hold goes through the
// converter itself, whose rules for bad bytes the table does not repeat.
class Utf16Table {
public:
    Utf16Table() : double_(0x10000, 0) {
        for (unsigned b = 0; b < 0x100; ++b) {
            if (IsLeadByte(static_cast<unsigned char>(b)))
                continue;
            const char one = static_cast<char>(b);
            if (IsValidCp932(std::string_view(&one, 1))) {
                const std::u16string u = Cp932ToUtf16(std::string_view(&one, 1));
                if (u.size() == 1) {
                    single_[b] = u[0];
                    singleValid_[b] = true;
                }
            }
        }
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsLeadByte(static_cast<unsigned char>(lead)))
                continue;
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                const char two[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                if (!IsValidCp932(std::string_view(two, 2)))
                    continue;
                const std::u16string u = Cp932ToUtf16(std::string_view(two, 2));
                // No pair maps to U+0000, which marks a pair the table lacks.
                if (u.size() == 1 && u[0] != 0)
                    double_[(lead << 8) | trail] = u[0];
            }
        }
    }

    // Replaces out with text in UTF-16; false when the table cannot.
    bool Convert(std::string_view text, std::u16string& out) const {
        out.resize(text.size());
        std::size_t n = 0;
        for (std::size_t i = 0; i < text.size();) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (!IsLeadByte(c)) {
                if (!singleValid_[c])
                    return false;
                out[n++] = single_[c];
                ++i;
                continue;
            }
            if (i + 1 == text.size())
                return false;
            const char16_t u = double_[(c << 8) | static_cast<unsigned char>(text[i + 1])];
            if (u == 0)
                return false;
            out[n++] = u;
            i += 2;
        }
        out.resize(n);
        return true;
    }

private:
    std::array<char16_t, 0x100> single_{};
    std::array<bool, 0x100> singleValid_{};
    std::vector<char16_t> double_;
};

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

    // A collator of its own, with the same rules and strength.
    LocaleCollator(const LocaleCollator& other)
        : collator_(other.collator_ ? other.collator_->clone() : nullptr) {}
    LocaleCollator& operator=(const LocaleCollator&) = delete;

    // Without any collator (ICU data missing) the folded bytes still give a
    // stable order that ignores case.
    int Compare(std::string_view a, std::string_view b) const {
        if (!collator_) {
            int c = FoldCase(a).compare(FoldCase(b));
            return c < 0 ? -1 : c > 0 ? 1 : 0;
        }
        thread_local std::u16string ua;
        thread_local std::u16string ub;
        ToUtf16(a, ua);
        ToUtf16(b, ub);
        UErrorCode status = U_ZERO_ERROR;
        UCollationResult r = collator_->compare(ua.data(), static_cast<int32_t>(ua.size()),
                                                ub.data(), static_cast<int32_t>(ub.size()), status);
        if (U_FAILURE(status))
            return a < b ? -1 : a > b ? 1 : 0;
        return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
    }

    void AppendKey(std::string_view text, std::string& out) const {
        if (!collator_) {
            out += FoldCase(text);
            return;
        }
        thread_local std::u16string u;
        ToUtf16(text, u);
        const auto length = static_cast<int32_t>(u.size());
        const std::size_t start = out.size();
        // A key is seldom longer than four bytes a character; ICU says how
        // long it is when the room is too small.
        std::size_t room = u.size() * 4 + 16;
        for (;;) {
            out.resize(start + room);
            const int32_t need =
                collator_->getSortKey(u.data(), length, reinterpret_cast<uint8_t*>(&out[start]),
                                      static_cast<int32_t>(room));
            if (need <= 0) {
                // No key: order by the bytes, as Compare does on a failure.
                out.resize(start);
                out.append(text);
                return;
            }
            if (static_cast<std::size_t>(need) <= room) {
                // Without the closing NUL, so that a key is its bytes alone.
                out.resize(start + static_cast<std::size_t>(need) - 1);
                return;
            }
            room = static_cast<std::size_t>(need);
        }
    }

    // The first bytes of AppendKey's key, up to count: ICU stops making the
    // key once they are made, where a whole key takes every character of
    // every level. The key is made by the same writer either way, so these
    // are the whole key's first bytes; the key-order test holds it to that.
    std::size_t KeyHead(std::string_view text, unsigned char* head, std::size_t count) const {
        if (collator_) {
            thread_local std::u16string u;
            ToUtf16(text, u);
            UCharIterator iterator;
            uiter_setString(&iterator, u.data(), static_cast<int32_t>(u.size()));
            std::uint32_t state[2] = {0, 0};
            UErrorCode status = U_ZERO_ERROR;
            const int32_t made = ucol_nextSortKeyPart(collator_->toUCollator(), &iterator, state,
                                                      head, static_cast<int32_t>(count), &status);
            // A key shorter than count comes without the closing zero byte
            // of getSortKey, as AppendKey's keys do.
            if (U_SUCCESS(status) && made >= 0)
                return static_cast<std::size_t>(made);
        }
        // Without a collator, or where ICU fails, the whole key of AppendKey.
        thread_local std::string key;
        key.clear();
        AppendKey(text, key);
        const std::size_t n = std::min(count, key.size());
        std::memcpy(head, key.data(), n);
        return n;
    }

private:
    static void ToUtf16(std::string_view text, std::u16string& u) {
        static const Utf16Table table;
        if (!table.Convert(text, u))
            u = Cp932ToUtf16(text);
    }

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
    // The bytes are looked for first, and the characters walked only up to
    // each place they stand: most fields hold them nowhere.
    std::size_t i = 0;
    for (std::size_t at = hay.find(needle); at != std::string_view::npos;
         at = hay.find(needle, i)) {
        while (i < at)
            i += CharLength(hay, i);
        if (i == at)
            return i;
    }
    return std::string_view::npos;
}

static const LocaleCollator& TheCollator() {
    // Making a collator loads locale data: do it once.
    static const LocaleCollator collator;
    return collator;
}

int CompareLocaleIgnoreCase(std::string_view a, std::string_view b) {
    return TheCollator().Compare(a, b);
}

void AppendLocaleSortKey(std::string_view cp932, std::string& out) {
    TheCollator().AppendKey(cp932, out);
}

struct LocaleSortKeyMaker::Collator {
    LocaleCollator collator;
};

LocaleSortKeyMaker::LocaleSortKeyMaker() : collator_(new Collator{TheCollator()}) {}

LocaleSortKeyMaker::~LocaleSortKeyMaker() = default;

void LocaleSortKeyMaker::Append(std::string_view cp932, std::string& out) const {
    collator_->collator.AppendKey(cp932, out);
}

int LocaleSortKeyMaker::Compare(std::string_view a, std::string_view b) const {
    return collator_->collator.Compare(a, b);
}

std::size_t LocaleSortKeyMaker::Head(std::string_view cp932, unsigned char* head,
                                     std::size_t count) const {
    return collator_->collator.KeyHead(cp932, head, count);
}

} // namespace vokabo
