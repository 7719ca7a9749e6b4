#include "text/Cp932.h"

#include <cerrno>
#include <iconv.h>
#include <memory>
#include <stdexcept>
#include <unicode/translit.h>
#include <unicode/unistr.h>
#include <unordered_map>

namespace vokabo {
namespace {

// One iconv descriptor per direction and thread; iconv_t is not thread safe.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts in; on an input sequence that cannot be taken, appends
    // `replacement` and steps over `badStep(bytes left)` bytes.
    template <typename Out, typename BadStep>
    void Run(std::string_view in, Out& out, std::string_view replacement, BadStep badStep) {
        RunWith(in, out, [&](const char* src, std::size_t left, Out& o) {
            Append(o, replacement.data(), replacement.size());
            return badStep(src, left);
        });
    }

    // Converts in; on an input sequence that cannot be taken, onBad(position,
    // bytes left, out) writes what stands for it and returns how many bytes
    // to step over.
    template <typename Out, typename OnBad>
    void RunWith(std::string_view in, Out& out, OnBad onBad) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char buffer[4096];
        while (srcLeft > 0) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            // Taken before Append, whose allocation may change errno.
            const int error = errno;
            Append(out, buffer, static_cast<std::size_t>(dst - buffer));
            if (r == static_cast<std::size_t>(-1)) {
                if (error == E2BIG)
                    continue;
                // EILSEQ (bad or unmappable) or EINVAL (cut short at the end).
                std::size_t step = onBad(src, srcLeft, out);
                src += step;
                srcLeft -= step;
                iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            }
        }
    }

    static void Append(std::string& out, const char* p, std::size_t n) { out.append(p, n); }
    static void Append(std::u16string& out, const char* p, std::size_t n) {
        out.append(reinterpret_cast<const char16_t*>(p), n / 2);
    }

private:
    iconv_t cd_;
};

Converter& FromCp932ToUtf8() {
    thread_local Converter c("UTF-8", "CP932");
    return c;
}
Converter& FromUtf8ToCp932() {
    thread_local Converter c("CP932", "UTF-8");
    return c;
}
Converter& FromUtf16LeToUtf8() {
    thread_local Converter c("UTF-8", "UTF-16LE");
    return c;
}
Converter& FromUtf16BeToUtf8() {
    thread_local Converter c("UTF-8", "UTF-16BE");
    return c;
}
Converter& FromCp932ToUtf16() {
    thread_local Converter c("UTF-16LE", "CP932");
    return c;
}
Converter& FromUtf16ToCp932() {
    thread_local Converter c("CP932", "UTF-16LE");
    return c;
}

std::size_t OneByte(const char*, std::size_t) {
    return 1;
}

// Length of the UTF-8 sequence that starts at p (at least 1), so that one
// unmappable character gives one '?'.
std::size_t Utf8Step(const char* p, std::size_t left) {
    unsigned char c = static_cast<unsigned char>(p[0]);
    std::size_t n = c < 0x80           ? 1
                    : (c >> 5) == 0x6  ? 2
                    : (c >> 4) == 0xE  ? 3
                    : (c >> 3) == 0x1E ? 4
                                       : 1;
    if (n > left)
        return 1;
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80)
            return 1;
    return n;
}

char16_t Utf16Unit(const char* p) {
    return static_cast<char16_t>(static_cast<unsigned char>(p[0]) |
                                 (static_cast<unsigned char>(p[1]) << 8));
}

// One unit, or two for a whole surrogate pair (one unmappable character). A
// high surrogate without its low half is one bad unit: the unit after it is
// text of its own and must not be swallowed with it.
std::size_t Utf16Step(const char* p, std::size_t left) {
    if (left < 2)
        return left;
    char16_t u = Utf16Unit(p);
    if (u >= 0xD800 && u <= 0xDBFF && left >= 4) {
        char16_t next = Utf16Unit(p + 2);
        if (next >= 0xDC00 && next <= 0xDFFF)
            return 4;
    }
    return 2;
}

// The code point of the UTF-8 sequence of step bytes at p.
char32_t DecodeUtf8(const char* p, std::size_t step) {
    const auto c = static_cast<unsigned char>(p[0]);
    if (step == 1)
        return c < 0x80 ? c : 0xFFFD;
    char32_t cp = c & (0x7F >> step);
    for (std::size_t i = 1; i < step; ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(p[i]) & 0x3F);
    return cp;
}

// The near form of a character CP932 lacks: its compatibility decomposition
// without the accents, then ICU's Latin to ASCII rules (ß -> ss, ł -> l,
// – -> -). Kept only when it comes out as printable ASCII; empty otherwise.
// Made once per character and thread: a list in one foreign script repeats
// the same few.
const std::string& NearForm(char32_t cp) {
    thread_local std::unordered_map<char32_t, std::string> cache;
    auto found = cache.find(cp);
    if (found != cache.end())
        return found->second;
    thread_local std::unique_ptr<icu::Transliterator> rules = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance(
            "NFKD; [:Nonspacing Mark:] Remove; Latin-ASCII; NFC", UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(t) : nullptr;
    }();
    std::string near;
    if (rules && cp != 0xFFFD) {
        icu::UnicodeString text(static_cast<UChar32>(cp));
        rules->transliterate(text);
        text.toUTF8String(near);
        for (char c : near)
            if (c < 0x20 || c > 0x7E) {
                near.clear();
                break;
            }
    }
    return cache.emplace(cp, std::move(near)).first->second;
}

} // namespace

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    Converter& c = bigEndian ? FromUtf16BeToUtf8() : FromUtf16LeToUtf8();
    c.Run(bytes, out, "\xEF\xBF\xBD", Utf16Step);
    return out;
}

std::string Utf8ToCp932Near(std::string_view utf8, const ReplacementSink& onReplace) {
    std::string out;
    out.reserve(utf8.size());
    FromUtf8ToCp932().RunWith(utf8, out, [&](const char* src, std::size_t left, std::string& o) {
        const std::size_t step = Utf8Step(src, left);
        const char32_t cp = DecodeUtf8(src, step);
        const std::string& near = NearForm(cp);
        const std::string_view written = near.empty() ? std::string_view("?") : near;
        o += written;
        if (onReplace)
            onReplace(static_cast<std::size_t>(src - utf8.data()), cp, written);
        return step;
    });
    return out;
}

std::string Cp932ToUtf8(std::string_view cp932) {
    std::string out;
    out.reserve(cp932.size() * 3 / 2);
    FromCp932ToUtf8().Run(cp932, out, "\xEF\xBF\xBD", OneByte);
    return out;
}

std::string Utf8ToCp932(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    FromUtf8ToCp932().Run(utf8, out, "?", Utf8Step);
    return out;
}

std::u16string Cp932ToUtf16(std::string_view cp932) {
    std::u16string out;
    out.reserve(cp932.size());
    FromCp932ToUtf16().Run(cp932, out, "\xFD\xFF", OneByte);
    return out;
}

std::string Utf16ToCp932(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size() * 2);
    std::string_view bytes(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2);
    FromUtf16ToCp932().Run(bytes, out, "?", Utf16Step);
    return out;
}

} // namespace vokabo
