#include "settings/ProfileFile.h"

#include "Error.h"
#include "io/Files.h"
#include "text/Cp932.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>

namespace vokabo {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// ASCII letters compared without case; the trail byte of a double-byte
// character is compared as it stands, since it can look like an ASCII letter.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (IsLeadByte(x)) {
            if (x != y)
                return false;
            if (i + 1 < a.size()) {
                ++i;
                if (a[i] != b[i])
                    return false;
            }
            continue;
        }
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The name of a section header line "[name]", or nothing.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    std::size_t close = line.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return Trim(line.substr(1, close - 1));
}

// The line's text as the matching sees it.
std::string_view Body(const std::string& text, std::size_t index) {
    std::string_view s = text;
    if (index == 0 && s.starts_with(kUtf8Bom))
        s.remove_prefix(kUtf8Bom.size());
    return s;
}

bool IsComment(std::string_view line) {
    line = Trim(line);
    return !line.empty() && line.front() == ';';
}

// Cuts s to at most max bytes without leaving half a double-byte character.
std::string_view CutOnBoundary(std::string_view s, std::size_t max) {
    if (s.size() <= max)
        return s;
    std::size_t i = 0;
    while (i < max) {
        std::size_t step = IsLeadByte(static_cast<unsigned char>(s[i])) ? 2 : 1;
        if (i + step > max)
            break;
        i += step;
    }
    return s.substr(0, i);
}

std::string_view StripQuotes(std::string_view v) {
    if (v.size() >= 2 && v.front() == v.back() && (v.front() == '"' || v.front() == '\''))
        return v.substr(1, v.size() - 2);
    return v;
}

// The text a value is written as, so that it reads back as it was given. A
// line break would end the line and let the rest pose as other keys, so the
// value stops there; blanks at either end or an enclosing pair of quotes would
// be removed on reading, so such a value is quoted once more.
std::string EncodeValue(std::string_view value) {
    std::size_t lineBreak = value.find_first_of("\r\n");
    if (lineBreak != std::string_view::npos)
        value = value.substr(0, lineBreak);
    bool needsQuotes = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) ||
                                          StripQuotes(value).size() != value.size());
    if (!needsQuotes)
        return std::string(value);
    std::string quoted;
    quoted.reserve(value.size() + 2);
    quoted += '"';
    quoted += value;
    quoted += '"';
    return quoted;
}

} // namespace

std::optional<std::int32_t> ParseProfileInteger(std::string_view text) {
    int base = 10;
    bool negative = false;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.starts_with("$")) {
        base = 16;
        text.remove_prefix(1);
    } else if (text.starts_with("-") || text.starts_with("+")) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    const std::uint64_t limit = negative ? std::uint64_t{INT32_MAX} + 1 : std::uint64_t{INT32_MAX};
    std::uint64_t n = 0;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        n = n * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        if (n > limit)
            return std::nullopt;
    }
    if (negative)
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(n));
    return static_cast<std::int32_t>(n);
}

ProfileFile::ProfileFile(std::string pathCp932) : path_(std::move(pathCp932)) {
    std::optional<std::string> content = ReadWholeFile(path_);
    if (!content) {
        // Something that is there but cannot be read (a folder, no right to
        // read) must not be replaced by a file holding only our keys.
        struct stat st {};
        std::string systemPath = ToSystemPath(path_);
        if (::lstat(systemPath.c_str(), &st) == 0)
            unreadable_ = true;
        else
            unreadable_ = errno != ENOENT && errno != ENOTDIR;
        return;
    }
    // A byte-order mark some editors put first stays in the first line's
    // bytes; the matching looks past it (Body).
    std::string_view rest = *content;
    while (!rest.empty()) {
        std::size_t lf = rest.find('\n');
        Line line;
        if (lf == std::string_view::npos) {
            line.text = std::string(rest);
            rest = {};
        } else {
            std::string_view text = rest.substr(0, lf);
            if (text.ends_with('\r')) {
                text.remove_suffix(1);
                line.end = std::string(kCrLf);
            } else {
                line.end = "\n";
            }
            line.text = std::string(text);
            rest.remove_prefix(lf + 1);
        }
        lines_.push_back(std::move(line));
    }
}

std::size_t ProfileFile::FindSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        std::optional<std::string_view> name = SectionName(Body(lines_[i].text, i));
        if (name && SameName(*name, section))
            return i;
    }
    return std::string::npos;
}

std::size_t ProfileFile::SectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines_.size() && !SectionName(lines_[i].text))
        ++i;
    return i;
}

std::size_t ProfileFile::FindKey(std::size_t header, std::string_view key) const {
    std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        std::string_view text = lines_[i].text;
        std::size_t eq = text.find('=');
        if (eq == std::string_view::npos || IsComment(text))
            continue;
        if (SameName(Trim(text.substr(0, eq)), key))
            return i;
    }
    return std::string::npos;
}

std::string ProfileFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
    std::size_t header = FindSection(section);
    if (header == std::string::npos)
        return std::string(defaultValue);
    std::size_t at = FindKey(header, key);
    if (at == std::string::npos)
        return std::string(defaultValue);
    std::string_view text = lines_[at].text;
    std::string_view value = StripQuotes(Trim(text.substr(text.find('=') + 1)));
    return std::string(CutOnBoundary(value, kProfileValueMax));
}

std::int32_t ProfileFile::ReadInteger(std::string_view section, std::string_view key,
                                      std::int32_t defaultValue) const {
    std::size_t header = FindSection(section);
    if (header == std::string::npos || FindKey(header, key) == std::string::npos)
        return defaultValue;
    return ParseProfileInteger(ReadString(section, key, {})).value_or(defaultValue);
}

void ProfileFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
    std::string text;
    text.reserve(key.size() + 1 + value.size());
    text += key;
    text += '=';
    text += EncodeValue(value);

    // A line that had no line end gets one before anything goes after it.
    auto terminate = [this](std::size_t index) {
        if (index < lines_.size() && lines_[index].end.empty())
            lines_[index].end = std::string(kCrLf);
    };

    std::size_t header = FindSection(section);
    if (header == std::string::npos) {
        if (!lines_.empty()) {
            terminate(lines_.size() - 1);
            if (!Trim(lines_.back().text).empty())
                lines_.push_back({"", std::string(kCrLf)});
        }
        std::string headerText = "[";
        headerText += section;
        headerText += ']';
        lines_.push_back({std::move(headerText), std::string(kCrLf)});
        lines_.push_back({std::move(text), std::string(kCrLf)});
        return;
    }
    std::size_t at = FindKey(header, key);
    if (at != std::string::npos) {
        lines_[at] = {std::move(text), std::string(kCrLf)};
        return;
    }
    // After the section's last non-blank line, so that blank lines that part
    // it from the next section stay where they are.
    std::size_t last = header;
    for (std::size_t i = header + 1, end = SectionEnd(header); i < end; ++i)
        if (!Trim(lines_[i].text).empty())
            last = i;
    terminate(last);
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(last + 1),
                  Line{std::move(text), std::string(kCrLf)});
}

void ProfileFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void ProfileFile::Save() const {
    auto refuse = [this] { return VokaboError(path_ + Sjis(" に書き込めません")); };
    if (unreadable_)
        throw refuse();
    std::string content;
    std::size_t size = 0;
    for (const Line& line : lines_)
        size += line.text.size() + line.end.size();
    content.reserve(size);
    for (const Line& line : lines_) {
        content += line.text;
        content += line.end;
    }
    // A settings file that is a link to the real one (kept elsewhere by the
    // user) stays a link: the write follows it.
    if (!WriteFileAtomic(path_, content))
        throw refuse();
}

} // namespace vokabo
