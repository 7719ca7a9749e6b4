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
//  - Time and memory grow with the file's size by a small factor: the text is
//    held once, as read; a section's keys are listed in one pass the first
//    time it is asked for, and writes are kept beside the text until Save().
//  - A Save() that would write the bytes the file already holds leaves the
//    file alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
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

class LockedFile;

class ProfileFile {
public:
    enum class Use {
        Read,   // reading only
        Change, // read, changed and saved by this program while another
                // running copy may do the same: the file is locked from the
                // read until the object goes (keep it only for the change)
    };

    // Reads pathCp932. A missing file, or one that cannot be read, reads as
    // empty; the latter also refuses Save() so that it is never replaced.
    explicit ProfileFile(std::string pathCp932, Use use = Use::Read);
    ~ProfileFile();
    ProfileFile(const ProfileFile&) = delete;
    ProfileFile& operator=(const ProfileFile&) = delete;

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
    // A section as the operations on it found it: where its lines stand in
    // the file's text, the first line of each key in it (looked for once),
    // and the lines written to it that are not in the file yet.
    struct Section;

    // The section of that name, found (and its keys listed) on first use;
    // one the file does not have is made, for the writes to it.
    Section* FindSection(std::string_view section) const;
    // The text of the key's line as it stands after the writes, or nothing.
    std::optional<std::string_view> KeyLine(std::string_view section, std::string_view key) const;

    std::string path_;
    // Held from the read to the end of a change (Use::Change).
    std::unique_ptr<LockedFile> lock_;
    // The file's bytes as read; writes are kept beside them, not applied.
    std::string text_;
    bool exists_ = false;
    bool unreadable_ = false;
    // Sections looked for, by the names asked (a handful): mutable, since a
    // read finds and lists its section the first time it is asked for.
    mutable std::vector<std::unique_ptr<Section>> sections_;
    // Key lines of the file written anew: line start -> the new line's text.
    std::map<std::size_t, std::string> replaced_;
    // Sections the file does not have, in the order they were first written.
    std::vector<const Section*> newSections_;
};

} // namespace vokabo
