#include "import/HtmlText.h"

#include <cstdint>

namespace vokabo::import {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

struct NamedEntity {
    std::string_view name;
    std::uint32_t cp;
};
// The entities a note editor writes; any other is kept as it stands.
constexpr NamedEntity kEntities[] = {
    {"amp", '&'},      {"lt", '<'},       {"gt", '>'},       {"quot", '"'},      {"apos", '\''},
    {"nbsp", ' '},     {"ndash", 0x2013}, {"mdash", 0x2014}, {"hellip", 0x2026}, {"lsquo", 0x2018},
    {"rsquo", 0x2019}, {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"middot", 0xB7},   {"times", 0xD7},
};

// Decodes the entity at text[0] == '&' into out; returns the bytes used, or
// 0 when it is no entity (the '&' is then text).
std::size_t DecodeEntity(std::string_view text, std::string& out) {
    // Looked for only as far as the longest entity reaches: a field of
    // ampersands without a ';' is then read once, not once for each.
    const std::size_t semi = text.substr(0, 13).find(';');
    if (semi == std::string_view::npos || semi > 12 || semi < 2)
        return 0;
    const std::string_view body = text.substr(1, semi - 1);
    if (body[0] == '#') {
        std::uint32_t cp = 0;
        const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
        const std::size_t from = hex ? 2 : 1;
        if (from >= body.size())
            return 0;
        for (std::size_t i = from; i < body.size(); ++i) {
            const char c = body[i];
            int digit = c >= '0' && c <= '9'          ? c - '0'
                        : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                      : -1;
            if (digit < 0)
                return 0;
            cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
            if (cp > 0x10FFFF)
                cp = 0x110000;
        }
        AppendUtf8(out, cp == 0xA0 ? ' ' : cp);
        return semi + 1;
    }
    for (const NamedEntity& e : kEntities)
        if (body == e.name) {
            AppendUtf8(out, e.cp);
            return semi + 1;
        }
    return 0;
}

// The blank that a line break or a block's edge leaves between words.
bool BreaksText(std::string_view tag) {
    for (std::string_view name : {"br", "div", "p", "li", "tr", "td", "th", "h1", "h2", "h3", "h4",
                                  "h5", "h6", "hr", "ul", "ol", "table", "blockquote"}) {
        if (tag.size() >= name.size() && StartsWithNoCase(tag, name) &&
            (tag.size() == name.size() ||
             !((tag[name.size()] | 0x20) >= 'a' && (tag[name.size()] | 0x20) <= 'z')))
            return true;
    }
    return false;
}

// Collapses blanks and takes the sound tags out of plain text.
std::string Tidy(std::string_view text, std::vector<std::string>* sounds) {
    std::string out;
    out.reserve(text.size());
    bool blank = false;
    // Once no ']' follows, none follows a later tag either: a field full of
    // unclosed tags is read once, not once for each.
    bool closeFollows = true;
    for (std::size_t i = 0; i < text.size();) {
        if (closeFollows && text.substr(i, 7) == "[sound:") {
            const std::size_t close = text.find(']', i + 7);
            closeFollows = close != std::string_view::npos;
            if (closeFollows) {
                if (sounds != nullptr)
                    sounds->emplace_back(text.substr(i + 7, close - i - 7));
                i = close + 1;
                blank = true;
                continue;
            }
        }
        const char c = text[i++];
        if (IsSpace(c)) {
            blank = true;
            continue;
        }
        if (blank && !out.empty())
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

} // namespace

std::string TakeSoundTags(std::string_view text, std::vector<std::string>* sounds) {
    return Tidy(text, sounds);
}

std::string HtmlToText(std::string_view html, std::vector<std::string>* sounds) {
    std::string text;
    text.reserve(html.size());
    // Once no '>' follows, none follows a later '<': a field of lone '<' is
    // read once, not once for each.
    bool closeFollows = true;
    for (std::size_t i = 0; i < html.size();) {
        const char c = html[i];
        if (c == '<') {
            if (html.substr(i, 4) == "<!--") {
                const std::size_t end = html.find("-->", i + 4);
                i = end == std::string_view::npos ? html.size() : end + 3;
                continue;
            }
            const std::size_t close = closeFollows ? html.find('>', i + 1) : std::string_view::npos;
            closeFollows = close != std::string_view::npos;
            if (close == std::string_view::npos) {
                text += c; // a lone '<' is text
                ++i;
                continue;
            }
            std::string_view tag = html.substr(i + 1, close - i - 1);
            const bool closing = !tag.empty() && tag[0] == '/';
            if (closing)
                tag.remove_prefix(1);
            i = close + 1;
            if (!closing && (StartsWithNoCase(tag, "style") || StartsWithNoCase(tag, "script"))) {
                const std::string_view endTag =
                    StartsWithNoCase(tag, "style") ? "</style" : "</script";
                std::size_t end = i;
                while (end < html.size() && !StartsWithNoCase(html.substr(end), endTag))
                    ++end;
                const std::size_t after = html.find('>', end);
                i = after == std::string_view::npos ? html.size() : after + 1;
                continue;
            }
            if (BreaksText(tag))
                text += ' ';
            continue;
        }
        if (c == '&') {
            const std::size_t used = DecodeEntity(html.substr(i), text);
            if (used > 0) {
                i += used;
                continue;
            }
        }
        text += c;
        ++i;
    }
    return Tidy(text, sounds);
}

} // namespace vokabo::import
