#include "settings/ProfileFile.h"

#include "Error.h"
#include "io/Files.h"
#include "text/Cp932.h"
#include "text/Lines.h"

#include <algorithm>
#include <climits>
#include <unordered_map>
#include <utility>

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

// A hash that agrees with SameName.
struct NameHash {
    std::size_t operator()(std::string_view s) const {
        std::uint64_t h = 1469598103934665603ULL;
        auto mix = [&h](unsigned char c) { h = (h ^ c) * 1099511628211ULL; };
        for (std::size_t i = 0; i < s.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            if (IsLeadByte(c)) {
                mix(c);
                if (i + 1 < s.size())
                    mix(static_cast<unsigned char>(s[++i]));
                continue;
            }
            if (c >= 'A' && c <= 'Z')
                c = static_cast<unsigned char>(c - 'A' + 'a');
            mix(c);
        }
        return static_cast<std::size_t>(h);
    }
};

struct NameEqual {
    bool operator()(std::string_view a, std::string_view b) const { return SameName(a, b); }
};

// Where the line after the one that starts at `start` starts.
std::size_t NextLineStart(std::string_view text, std::size_t start) {
    NextLine(text, start);
    return start;
}

// The text of the line that starts at `start`, without its line end.
std::string_view LineText(std::string_view text, std::size_t start) {
    return NextLine(text, start);
}

// The first section header line ("[name]" with blanks allowed before it) that
// starts at `from` (a line start) or later: its line start, or npos. Looks only
// at the '[' of the text, so lines without one cost nothing but the search.
std::size_t NextHeader(std::string_view text, std::size_t from, std::string_view* name) {
    std::size_t p = from;
    while (p < text.size()) {
        std::size_t open = text.find('[', p);
        if (open == std::string_view::npos)
            return std::string_view::npos;
        std::size_t start = open;
        while (start > from && IsBlank(text[start - 1]))
            --start;
        // A byte-order mark some editors put first is looked past.
        if (start == kUtf8Bom.size() && text.starts_with(kUtf8Bom))
            start = 0;
        if (start != 0 && text[start - 1] != '\n') {
            p = open + 1;
            continue;
        }
        std::string_view line = LineText(text, open);
        std::size_t close = line.find(']');
        if (close != std::string_view::npos) {
            if (name != nullptr)
                *name = Trim(line.substr(1, close - 1));
            return start;
        }
        p = NextLineStart(text, open);
    }
    return std::string_view::npos;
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

// The value of a key line "key=value" as a read returns it.
std::string ValueOf(std::string_view line) {
    std::string_view value = StripQuotes(Trim(line.substr(line.find('=') + 1)));
    return std::string(CutOnBoundary(value, kProfileValueMax));
}

// The key of a line, or nothing for a line without '=' and a comment.
std::optional<std::string_view> KeyOf(std::string_view line) {
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    std::string_view key = Trim(line.substr(0, eq));
    if (!key.empty() && key.front() == ';')
        return std::nullopt;
    return key;
}

// The line of the key among lines written that the file does not have, or
// nullptr.
std::string* AddedLine(std::vector<std::string>& added, std::string_view key) {
    for (std::string& line : added)
        if (std::optional<std::string_view> k = KeyOf(line); k && SameName(*k, key))
            return &line;
    return nullptr;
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

struct ProfileFile::Section {
    std::string name; // as a write first spelled it (a new section's header)
    bool inFile = false;
    std::size_t insertAt = 0; // new keys go here: after the last non-blank line
    std::unordered_map<std::string_view, std::size_t, NameHash, NameEqual> keys; // first line
    std::vector<std::string> added; // key lines written that the file does not have
};

ProfileFile::~ProfileFile() = default;

ProfileFile::ProfileFile(std::string pathCp932, Use use) : path_(std::move(pathCp932)) {
    if (use == Use::Change) {
        lock_ = std::make_unique<LockedFile>(path_);
        switch (lock_->State()) {
        case LockedFile::Found::Missing:
            return;
        case LockedFile::Found::Present:
            // Something that is there but cannot be read (a folder, a named
            // pipe) must not be replaced by a file holding only our keys.
            exists_ = lock_->AppendContent(text_);
            unreadable_ = !exists_;
            return;
        case LockedFile::Found::Unreadable:
            unreadable_ = true;
            return;
        }
        return;
    }
    std::optional<std::string> content = ReadWholeFile(path_);
    if (!content) {
        // Something that is there but cannot be read (a folder, no right to
        // read) must not be replaced by a file holding only our keys.
        unreadable_ = MayBeThere(path_);
        return;
    }
    text_ = std::move(*content);
    exists_ = true;
}

ProfileFile::Section* ProfileFile::FindSection(std::string_view section) const {
    for (const auto& known : sections_)
        if (SameName(known->name, section))
            return known.get();
    auto made = std::make_unique<Section>();
    made->name = std::string(section);
    const std::string_view text = text_;
    std::string_view name;
    std::size_t header = NextHeader(text, 0, &name);
    while (header != std::string_view::npos && !SameName(name, section))
        header = NextHeader(text, NextLineStart(text, header), &name);
    if (header != std::string_view::npos) {
        made->inFile = true;
        const std::size_t begin = NextLineStart(text, header);
        std::size_t end = NextHeader(text, begin, nullptr);
        if (end == std::string_view::npos)
            end = text.size();
        made->insertAt = begin;
        // One pass over the section's lines: the first line of every key, and
        // the place after the last line that is not blank.
        std::string_view previousKey;
        bool havePrevious = false;
        for (std::size_t start = begin; start < end;) {
            const std::size_t next = NextLineStart(text, start);
            const std::string_view line = LineText(text, start);
            if (!Trim(line).empty())
                made->insertAt = next;
            if (std::optional<std::string_view> key = KeyOf(line)) {
                // Runs of the same key cost no look-up.
                if (!havePrevious || *key != previousKey)
                    made->keys.emplace(*key, start);
                previousKey = *key;
                havePrevious = true;
            }
            start = next;
        }
    }
    sections_.push_back(std::move(made));
    return sections_.back().get();
}

std::optional<std::string_view> ProfileFile::KeyLine(std::string_view section,
                                                     std::string_view key) const {
    Section* found = FindSection(section);
    auto at = found->keys.find(key);
    if (at != found->keys.end()) {
        auto written = replaced_.find(at->second);
        if (written != replaced_.end())
            return std::string_view(written->second);
        return LineText(text_, at->second);
    }
    if (const std::string* line = AddedLine(found->added, key))
        return std::string_view(*line);
    return std::nullopt;
}

std::string ProfileFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
    std::optional<std::string_view> line = KeyLine(section, key);
    if (!line)
        return std::string(defaultValue);
    return ValueOf(*line);
}

std::int32_t ProfileFile::ReadInteger(std::string_view section, std::string_view key,
                                      std::int32_t defaultValue) const {
    std::optional<std::string_view> line = KeyLine(section, key);
    if (!line)
        return defaultValue;
    return ParseProfileInteger(ValueOf(*line)).value_or(defaultValue);
}

void ProfileFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
    std::string text;
    text.reserve(key.size() + 1 + value.size());
    text += key;
    text += '=';
    text += EncodeValue(value);

    Section* found = FindSection(section);
    auto at = found->keys.find(key);
    if (at != found->keys.end()) {
        // A line written as it already stands (with a CR LF end) is no change.
        const std::size_t start = at->second;
        const std::string_view old =
            std::string_view(text_).substr(start, NextLineStart(text_, start) - start);
        if (old.size() == text.size() + kCrLf.size() && old.starts_with(text) &&
            old.ends_with(kCrLf))
            replaced_.erase(start);
        else
            replaced_[start] = std::move(text);
        return;
    }
    if (std::string* line = AddedLine(found->added, key)) {
        *line = std::move(text);
        return;
    }
    if (!found->inFile && found->added.empty()) {
        found->name = std::string(section);
        newSections_.push_back(found);
    }
    found->added.push_back(std::move(text));
}

void ProfileFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void ProfileFile::Save() const {
    auto refuse = [this] { return VokaboError(path_ + Sjis(" に書き込めません")); };
    if (unreadable_)
        throw refuse();
    // Keys added to the file's sections, by the place they go.
    std::vector<const Section*> inserts;
    for (const auto& section : sections_)
        if (section->inFile && !section->added.empty())
            inserts.push_back(section.get());
    // The file as it stands is the file the save would write.
    if (exists_ && replaced_.empty() && inserts.empty() && newSections_.empty())
        return;
    std::sort(inserts.begin(), inserts.end(),
              [](const Section* a, const Section* b) { return a->insertAt < b->insertAt; });

    std::string content;
    std::size_t extra = 0;
    for (const auto& [start, line] : replaced_)
        extra += line.size() + kCrLf.size();
    for (const auto& section : sections_)
        for (const std::string& line : section->added)
            extra += line.size() + 2 * kCrLf.size() + section->name.size() + 2;
    content.reserve(text_.size() + extra + 2 * kCrLf.size());

    // A line that had no line end gets one before anything goes after it.
    auto terminate = [&content] {
        if (!content.empty() && content.back() != '\n')
            content += kCrLf;
    };
    auto addLines = [&content](const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            content += line;
            content += kCrLf;
        }
    };
    const std::string_view text = text_;
    std::size_t copied = 0;
    auto insert = inserts.begin();
    auto replace = replaced_.begin();
    for (;;) {
        const std::size_t nextInsert =
            insert != inserts.end() ? (*insert)->insertAt : text.size() + 1;
        const std::size_t nextReplace =
            replace != replaced_.end() ? replace->first : text.size() + 1;
        const std::size_t at = std::min(nextInsert, nextReplace);
        if (at > text.size())
            break;
        content.append(text.substr(copied, at - copied));
        copied = at;
        if (nextInsert <= nextReplace) {
            terminate();
            addLines((*insert)->added);
            ++insert;
        } else {
            content += replace->second;
            content += kCrLf;
            copied = NextLineStart(text, at);
            ++replace;
        }
    }
    content.append(text.substr(copied));
    for (const Section* section : newSections_) {
        if (!content.empty()) {
            terminate();
            // A blank line parts the new section from the last line.
            const std::size_t lf = content.size() - 1;
            const std::size_t start = lf == 0 ? 0 : content.rfind('\n', lf - 1);
            const std::size_t first = start == std::string::npos || lf == 0 ? 0 : start + 1;
            if (!Trim(LineText(content, first)).empty())
                content += kCrLf;
        }
        content += '[';
        content += section->name;
        content += ']';
        content += kCrLf;
        addLines(section->added);
    }
    // A settings file that is a link to the real one (kept elsewhere by the
    // user) stays a link: the write follows it.
    if (!(lock_ ? lock_->Replace(content) : WriteFileAtomic(path_, content)))
        throw refuse();
}

} // namespace vokabo
