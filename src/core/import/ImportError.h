// Why a word list could not be read: one clear message for the error box.
#pragma once

#include <stdexcept>
#include <string>

namespace vokabo::import {

class ImportError : public std::runtime_error {
public:
    enum class Kind {
        Unreadable,      // cannot be opened or read
        NotAFile,        // a folder, a named pipe, a device: no regular file
        TooLarge,        // over a limit of ImportLimits.h
        NotXml,          // a vocabulary file that is not well-formed XML
        XmlDeclarations, // a DTD or entity declarations (refused, never expanded)
        NotVocabulary,   // XML, but no vocabulary file
        BrokenZip,       // not a zip, or cut short, or a damaged entry
        EncryptedZip,
        NotCollection, // a package without a readable collection
        WriteFailed,   // a file of the import could not be written
        BadName,       // a dictionary name that is no plain file of its folder
        Cancelled,
    };
    // detail: what the reader found (a line, an entry's name), UTF-8.
    explicit ImportError(Kind kind, std::string detail = {});
    Kind kind() const { return kind_; }
    // The message for the learner, UTF-8.
    const std::string& Message() const { return message_; }

private:
    Kind kind_;
    std::string message_;
};

} // namespace vokabo::import
