/*
 * Builds the error so that what() carries the UTF-8 conversion and Text() keeps the original CP932
 * bytes.
 */
#include "Error.h"

#include "text/Cp932.h"

namespace vokabo {

VokaboError::VokaboError(std::string textCp932)
    : std::runtime_error(Cp932ToUtf8(textCp932)), text_(std::move(textCp932)) {}

} // namespace vokabo
