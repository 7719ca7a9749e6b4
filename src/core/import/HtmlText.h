// A note field's HTML as the plain text a dictionary line can hold.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vokabo::import {

// Tags dropped (a line break or a block boundary becomes a blank), the
// content of <style> and <script> dropped, entities decoded, each
// [sound:name] taken out of the text and its name appended to sounds (when
// given). Runs of blanks become one; blanks at either end go.
std::string HtmlToText(std::string_view html, std::vector<std::string>* sounds = nullptr);

// Each [sound:name] of a plain field taken out as HtmlToText does, the rest
// left alone.
std::string TakeSoundTags(std::string_view text, std::vector<std::string>* sounds);

} // namespace vokabo::import
