#include "text/Cp932.h"

#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <memory>
#include <stdexcept>
#include <unicode/translit.h>
#include <unicode/unistr.h>
#include <unordered_map>
#include <vector>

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

namespace {

// The CP932 code iconv gives each character of the Basic Multilingual Plane
// (one byte below 0x100, else two), 0 where it gives none; asked of iconv
// once, so that a long list is converted by looking up, not by a call into
// iconv for every run of text, and still exactly as iconv converts.
class Cp932Encoder {
public:
    Cp932Encoder() : code_(0x10000, 0) {
        iconv_t cd = iconv_open("CP932", "UTF-16LE");
        if (cd == reinterpret_cast<iconv_t>(-1))
            return;
        for (char32_t cp = 1; cp < 0x10000; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF)
                continue;
            char in[2] = {static_cast<char>(cp & 0xFF), static_cast<char>(cp >> 8)};
            char out[8];
            char* src = in;
            char* dst = out;
            std::size_t srcLeft = 2, dstLeft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1))
                continue;
            const auto n = static_cast<std::size_t>(dst - out);
            if (n == 1)
                code_[cp] = static_cast<unsigned char>(out[0]);
            else if (n == 2)
                code_[cp] = static_cast<std::uint16_t>(static_cast<unsigned char>(out[0]) << 8 |
                                                       static_cast<unsigned char>(out[1]));
        }
        iconv_close(cd);
    }
    std::uint16_t Code(char32_t cp) const { return cp < 0x10000 ? code_[cp] : 0; }

private:
    std::vector<std::uint16_t> code_;
};

const Cp932Encoder& Encoder() {
    static const Cp932Encoder encoder;
    return encoder;
}

// The character of the well-formed UTF-8 sequence at p (shortest form, no
// surrogate, at most U+10FFFF) and its length; 0 when it is none.
std::size_t DecodeStrict(const unsigned char* p, std::size_t left, char32_t& cp) {
    const unsigned char c = p[0];
    std::size_t n;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        lo = c == 0xE0 ? 0xA0 : 0x80;
        hi = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        lo = c == 0xF0 ? 0x90 : 0x80;
        hi = c == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (left < n || p[1] < lo || p[1] > hi)
        return 0;
    for (std::size_t i = 2; i < n; ++i)
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    cp = c & (0x7F >> n);
    for (std::size_t i = 1; i < n; ++i)
        cp = (cp << 6) | (p[i] & 0x3F);
    return n;
}

} // namespace

std::string Utf8ToCp932Near(std::string_view utf8, const ReplacementSink& onReplace) {
    const Cp932Encoder& encoder = Encoder();
    std::string out;
    out.reserve(utf8.size());
    const auto* begin = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* p = begin;
    const auto* const end = p + utf8.size();
    while (p < end) {
        // Runs of ASCII are the same bytes in CP932.
        const auto* run = p;
        while (p < end && *p < 0x80)
            ++p;
        out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
        if (p == end)
            break;
        char32_t cp = 0;
        std::size_t step = DecodeStrict(p, static_cast<std::size_t>(end - p), cp);
        const std::uint16_t code = step > 0 ? encoder.Code(cp) : 0;
        if (code != 0) {
            if (code > 0xFF)
                out += static_cast<char>(code >> 8);
            out += static_cast<char>(code & 0xFF);
            p += step;
            continue;
        }
        if (step == 0) {
            step = Utf8Step(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
            cp = 0xFFFD;
        }
        const std::string& near = NearForm(cp);
        const std::string_view written = near.empty() ? std::string_view("?") : near;
        out += written;
        if (onReplace)
            onReplace(static_cast<std::size_t>(p - begin), cp, written);
        p += step;
    }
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
