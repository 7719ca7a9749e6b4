// The window's edge of the program's text: CP932 byte strings shown in Qt,
// and what the learner typed turned back into CP932.
#pragma once

#include "text/Cp932.h"

#include <QString>
#include <string>
#include <string_view>

namespace vokabo {

inline QString ToQt(std::string_view cp932) {
    return QString::fromStdString(Cp932ToUtf8(cp932));
}

inline std::string FromQt(const QString& text) {
    return Utf16ToCp932(text.toStdU16String());
}

} // namespace vokabo
