// A profile (ini) file read once into memory, changed there and written back
// once. One settings operation makes one of these, so the file is read and
// replaced a single time however many keys the operation touches, and the user
// may edit the file between operations.
//
// Rules the settings depend on:
//  - CP932 bytes throughout; section and key names match without regard to
//    ASCII letter case; the first section of a name and the first key of a name
//    in it are the ones read and written.
//  - A value is the text after the first '=', blanks around it removed and one
//    pair of enclosing double or single quotes dropped, at most 2047 bytes.
//  - Lines may end in CR LF or LF alone; lines written are CR LF. Lines not
//    written to are kept byte for byte.
//  - A missing file reads as empty and is created by Save().
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vokabo {

// Longest value a read returns, in bytes.
inline constexpr std::size_t kProfileValueMax = 2047;

// A whole number as the profile reads it: decimal with an optional sign, or
// hexadecimal after "0x", "0X" or "$"; it must fit a signed 32-bit number.
// Nothing for anything else (empty, other characters, too large).
std::optional<std::int32_t> ParseProfileInteger(std::string_view text);

class ProfileFile {
public:
    // Reads pathCp932. A missing file, or one that cannot be read, reads as
    // empty; the latter also refuses Save() so that it is never replaced.
    explicit ProfileFile(std::string pathCp932);

    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    std::int32_t ReadInteger(std::string_view section, std::string_view key,
                             std::int32_t defaultValue) const;

    // Changes the copy in memory only.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);

    // Replaces the file with the copy in memory (temporary file, then rename).
    // Raises VokaboError "<path> に書き込めません" when that is refused.
    void Save() const;

    const std::string& Path() const { return path_; }

private:
    struct Line {
        std::string text; // without its line end
        std::string end;  // "\r\n", "\n" or "" (last line without one)
    };

    // Index of the section's header line, or npos.
    std::size_t FindSection(std::string_view section) const;
    // Index of the key's line in the section opened at header, or npos.
    std::size_t FindKey(std::size_t header, std::string_view key) const;
    // One past the section's last line.
    std::size_t SectionEnd(std::size_t header) const;

    std::string path_;
    std::vector<Line> lines_;
    bool unreadable_ = false;
};

} // namespace vokabo
