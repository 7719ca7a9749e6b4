// Files as the core sees them: paths are CP932 byte strings and are turned
// into the system's UTF-8 names only here.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vokabo {

// The name the operating system sees for a CP932 path. A path in the kept
// system folder (KeepSystemFolder) is that folder's own bytes followed by the
// rest of the path converted.
std::string ToSystemPath(std::string_view pathCp932);
// A name from the system (UTF-8) as the program holds it, in CP932.
std::string FromSystemPath(std::string_view systemPath);

// The folders whose own bytes are kept: the program folder and, in the
// installed layout, the learner's settings and data folders.
enum class KeptFolder { Program, Settings, Data };

// Keeps an absolute folder of the system (the program folder) reachable
// whatever its name: a name with no exact CP932 form ("〜", "−", "ü", bytes
// that are not UTF-8) converts to a CP932 text that names another folder or
// none. Returns the CP932 form the program holds the folder by, the one
// FromSystemPath gives; from now on ToSystemPath turns that form, and every
// path beneath it, back into the folder's own bytes. One folder is kept for
// each role, the last one given; a folder whose name converts both ways
// unchanged needs nothing (and clears its role). Where the held forms of two
// kept folders both begin a path, the longer one wins.
std::string KeepSystemFolder(std::string_view systemFolder, KeptFolder role = KeptFolder::Program);

// The whole content of a regular file, or nothing when it cannot be opened or
// read (missing, no right, a folder).
std::optional<std::string> ReadWholeFile(std::string_view pathCp932);

// False only when nothing stands at the path (not even a link to nothing),
// as far as can be told: a path that cannot be looked at (no right to search
// its folder) may hold something.
bool MayBeThere(std::string_view pathCp932);

// Appends the whole content of a regular file to out, read straight into it
// (a file of megabytes is not copied once more); out keeps room for two bytes
// more, so that a line end can follow without copying it all. False, with out
// as it was, when it cannot be opened or read or is no regular file.
bool AppendWholeFile(std::string_view pathCp932, std::string& out);

// Replaces the file with content: written to a temporary file in the same
// folder, flushed, then renamed over the old one. A symbolic link is followed
// and the file it points to replaced. False when any step fails, when the
// file is there but may not be written (read-only) or when it is a link to
// nothing; the old file is then untouched.
// The temporary files of earlier writes that a killed or crashed process
// left behind are removed first.
bool WriteFileAtomic(std::string_view pathCp932, std::string_view content);
// The same with the content given piece by piece: produce calls write for
// each piece, in order, and returns false (as write does when writing fails)
// to give up, leaving the old file. A file much larger than memory allows
// twice is written without being held whole.
using ContentWrite = std::function<bool(std::string_view)>;
using ContentProducer = std::function<bool(const ContentWrite& write)>;
bool WriteFileAtomic(std::string_view pathCp932, const ContentProducer& produce);

// Writes a file that must not be there yet, as WriteFileAtomic writes (a
// temporary file renamed into place), but never over anything that stands at
// the path, even a file that appears while this one is written.
enum class NewFileOutcome { Written, Exists, Failed };
NewFileOutcome WriteNewFileAtomic(std::string_view pathCp932, std::string_view content);

// The whole content of a regular file named by the system's own name (a file
// the learner picked, which may have no CP932 name), read only up to limit
// bytes: a larger file is not read at all and sets tooLarge. Nothing when it
// cannot be opened or read, is no regular file, or is too large.
std::optional<std::string> ReadSystemFileUpTo(std::string_view systemPath, std::uint64_t limit,
                                              bool& tooLarge);

// An open file descriptor, closed when it goes.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd();
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    int get() const { return fd_; }
    // Closes the one held, if any, and holds fd.
    void reset(int fd);
    int release() {
        int f = fd_;
        fd_ = -1;
        return f;
    }

private:
    int fd_;
};

// A file that the program changes by reading it and replacing it whole, held
// under an exclusive lock from that read until the replace, so that two
// running copies of the program changing it at the same moment cannot each
// write their change over the same old content and lose the other's:
//
//     LockedFile file(path);        // waits while another copy holds it
//     std::string text = ...;       // anything that goes in front
//     file.AppendContent(text);     // the bytes the file holds now
//     ...                           // the change
//     file.Replace(text);           // or nothing, to leave the file alone
//
// The lock is let go when the object goes: keep it no longer than the change
// takes, never across a message box. Another file that is changed in step
// with this one is changed while this one is held; every such pair is locked
// in the same order.
//
// The lock (flock) sits on the file itself. Every replace puts a new file in
// its place by a rename, so a lock won on a file that has just been replaced
// is worthless and the opening is tried again. Where there is no file, one is
// made empty to carry the lock, so that two copies making the file at once
// take turns too; it is removed again unless the replace put a file there.
// A copy that holds the lock is waited for as long as it is seen at work:
// running or waiting for the disk, its processor time or the temporary file
// of its write growing (the holder is found in /proc/locks). Copies queued
// one behind the other each get their turn however long the queue is. A
// holder that shows no sign of work for two seconds (stopped, hung, asleep
// over a message box), or that has held the lock for a minute, is given up
// on: GaveUp() then says so, and a change that must not be lost is not made
// (the history, the weak-word marks), while one that may go ahead unlocked
// does, as it would where the file system has no locks (the settings).
class LockedFile {
public:
    enum class Found {
        Missing,    // no file there (it may not be makeable either)
        Present,    // a file to read with AppendContent
        Unreadable, // something there that cannot be opened: never replace it
    };

    explicit LockedFile(std::string_view pathCp932);
    ~LockedFile();
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    Found State() const { return found_; }
    // Another copy held the lock and was given up on (see above): what is
    // read is what that copy started from, and a replace may be undone by it.
    bool GaveUp() const { return gaveUp_; }

    // Appends the file's bytes as AppendWholeFile does. False, with out as it
    // was, unless the file is Present and a regular file that can be read (a
    // folder or a named pipe in its place is not read). Missing adds nothing
    // and is true.
    bool AppendContent(std::string& out) const;

    // Replaces the file with content (WriteFileAtomic) while the lock is
    // held. False when that fails, and without trying when what is there is
    // no regular file or cannot be read: what it holds is unknown. The file
    // is then as it was.
    bool Replace(std::string_view content);
    bool Replace(const ContentProducer& produce);

private:
    class HolderWatch;
    void Acquire();
    bool WaitForLock(HolderWatch& watch);
    // Takes away the empty file that Acquire made, while the name is still
    // that file and it is still empty.
    void DiscardMade();

    std::string path_;       // CP932
    std::string systemPath_; // the name the system sees
    Fd fd_;
    Found found_ = Found::Missing;
    bool made_ = false; // fd_ is the empty file Acquire made
    bool gaveUp_ = false;
};

// What became of a save of a file the program keeps (the history, the marks),
// for the one error box that reports it.
enum class SaveOutcome {
    Saved,
    Refused,    // the write failed (no right, a full disk, no regular file)
    Unreadable, // the file is there but cannot be read, so it is not replaced
    Busy,       // another running copy held the file and hung
};

// Removes what earlier writes of this file by this program left behind when
// they were stopped between making their temporary file and renaming it. Only
// names made by WriteFileAtomic for this file are touched, only plain files
// owned by this user, and never one that a running write still holds (it is
// locked while it is written) or that was made within the last minute (a
// write that has not locked it yet).
void RemoveLeftoverTemporaries(std::string_view pathCp932);

// A temporary folder for what is put together before it goes to pathCp932
// (the files of a folder, moved in once they are all there): named as a
// temporary file of that path, made empty, and locked for as long as the
// object lives, so that RemoveLeftoverTemporariesIn leaves it alone. When
// the object goes, the folder goes with the plain files in it, unless Keep()
// was called (it has then been renamed away). Path() is empty when the
// folder could not be made.
class TemporaryFolder {
public:
    explicit TemporaryFolder(std::string_view pathCp932);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& Path() const { return path_; } // CP932
    void Keep() { kept_ = true; }

private:
    std::string path_;
    Fd fd_;
    bool kept_ = false;
};

// Removes what writes into the folder left behind when they were killed:
// the temporary files of any file in it (as RemoveLeftoverTemporaries does
// for one) and the temporary folders of TemporaryFolder, with the plain
// files in them. The same care applies: only what this user owns, nothing
// locked, nothing younger than a minute.
void RemoveLeftoverTemporariesIn(std::string_view folderCp932);

// Full path of the running program file, in CP932. Its folder is kept
// (KeepSystemFolder), so that every file beside the program is found wherever
// it is installed.
std::string ProgramFilePath();

} // namespace vokabo
