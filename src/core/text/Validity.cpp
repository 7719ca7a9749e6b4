/*
 * Checks CP932 and UTF-8 byte strings for validity. For CP932, a table of which single bytes and
 * lead/trail pairs iconv decodes is built on the first call to Table() and then only read.
 * IsValidCp932 walks the text and looks each character up in that table. ValidUtf8Length walks
 * strict UTF-8 and stops at the first bad character, and IsValidUtf8 compares that length with the
 * whole size.
 */
#include "text/Cp932.h"

#include <bitset>
#include <cstdint>
#include <cstring>
#include <iconv.h>

namespace vokabo {
namespace {

// Which byte sequences iconv's CP932 accepts, asked once per byte and per
// double-byte pair, so that "valid" here means exactly what the converter
// decodes without a replacement character (unassigned pairs included).
class Cp932Table {
public:
    Cp932Table() {
        iconv_t cd = iconv_open("UTF-16LE", "CP932");
        // Without a converter, single bytes count as valid when below 0x80 or in 0xA1-0xDF, and
        // pairs when the lead is a lead byte and the trail is in 0x40-0xFC but not 0x7F.
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            // No converter: fall back to the byte ranges of the code page.
            for (unsigned b = 0; b < 256; ++b)
                single_[b] = b < 0x80 || (b >= 0xA1 && b <= 0xDF);
            for (unsigned lead = 0; lead < 256; ++lead)
                for (unsigned trail = 0; trail < 256; ++trail)
                    pair_[lead << 8 | trail] = IsLeadByte(static_cast<unsigned char>(lead)) &&
                                               trail >= 0x40 && trail <= 0xFC && trail != 0x7F;
            return;
        }
        for (unsigned b = 0; b < 256; ++b) {
            // Lead bytes keep a false single bit, but IsValidCp932 never asks Single for a lead
            // byte.
            if (IsLeadByte(static_cast<unsigned char>(b)))
                continue;
            char in[1] = {static_cast<char>(b)};
            single_[b] = Converts(cd, in, 1);
        }
        for (unsigned lead = 0; lead < 256; ++lead) {
            if (!IsLeadByte(static_cast<unsigned char>(lead)))
                continue;
            // Trails outside 0x40-0xFC are never probed, so their pair bits stay false.
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                pair_[lead << 8 | trail] = Converts(cd, in, 2);
            }
        }
        iconv_close(cd);
    }

    bool Single(unsigned char b) const { return single_[b]; }
    bool Pair(unsigned char lead, unsigned char trail) const {
        return pair_[static_cast<std::size_t>(lead) << 8 | trail];
    }

private:
    static bool Converts(iconv_t cd, char* in, std::size_t n) {
        // Resets the converter's state so that a byte left over from one probe cannot join the
        // next.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char out[16];
        char* src = in;
        std::size_t srcLeft = n;
        char* dst = out;
        std::size_t dstLeft = sizeof out;
        // A probe fails both on an error return and when input is left unconverted.
        return iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1) &&
               srcLeft == 0;
    }

    std::bitset<256> single_;
    std::bitset<65536> pair_;
};

const Cp932Table& Table() {
    static const Cp932Table table;
    return table;
}

// True when none of the 8 bytes at p has its top bit set.
inline bool EightAscii(const unsigned char* p) {
    std::uint64_t word;
    // Copying the bytes avoids an unaligned 64-bit read.
    std::memcpy(&word, p, sizeof word);
    return (word & 0x8080808080808080ull) == 0;
}

} // namespace

bool IsValidCp932(std::string_view bytes) {
    const Cp932Table& table = Table();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* end = p + bytes.size();
    while (p < end) {
        if (end - p >= 8 && EightAscii(p)) {
            p += 8;
            continue;
        }
        unsigned char c = *p;
        if (IsLeadByte(c)) {
            // A lead byte as the last byte has no trail, so the text is invalid.
            if (end - p < 2 || !table.Pair(c, p[1]))
                return false;
            p += 2;
        } else {
            if (!table.Single(c))
                return false;
            ++p;
        }
    }
    return true;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t ValidUtf8Length(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* end = p + bytes.size();
    while (p < end) {
        if (end - p >= 8 && EightAscii(p)) {
            p += 8;
            continue;
        }
        unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        std::size_t n;
        // For example, E0 needs a second byte of A0-BF, ruling out overlong forms. ED allows only
        // up to 9F, leaving out the surrogates, and F4 allows only up to 8F, so nothing passes
        // U+10FFFF.
        unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            n = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 3;
            if (c == 0xE0)
                lo = 0xA0;
            else if (c == 0xED)
                hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 4;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F;
        } else {
            // Bytes 0x80-0xC1 and 0xF5-0xFF never start a character, so p stays at the first bad
            // byte.
            break;
        }
        // The length check comes first, so p[1] is read only when it lies inside the text.
        if (static_cast<std::size_t>(end - p) < n || p[1] < lo || p[1] > hi)
            break;
        std::size_t k = 2;
        while (k < n && (p[k] & 0xC0) == 0x80)
            ++k;
        if (k < n)
            break;
        p += n;
    }
    // For example, "ab" followed by a lone C3 gives 2.
    return static_cast<std::size_t>(p - reinterpret_cast<const unsigned char*>(bytes.data()));
}

bool IsValidUtf8(std::string_view bytes) {
    return ValidUtf8Length(bytes) == bytes.size();
}

} // namespace vokabo
