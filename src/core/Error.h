// An error raised rather than returned: it ends the event handler in which it
// occurs and its text is shown in the error box. what() holds UTF-8 for
// standard error; Text() holds the CP932 bytes the program shows.
#pragma once

#include <stdexcept>
#include <string>

namespace vokabo {

class VokaboError : public std::runtime_error {
public:
    // textCp932: the message in CP932.
    explicit VokaboError(std::string textCp932);
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

} // namespace vokabo
