// The comma-text rules shared by dictionary lines, problem lines and history
// records: cutting a line into fields and joining fields into a line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vokabo {

// Replaces fields with the fields of line.
void SplitCommaText(std::string_view line, std::vector<std::string>& fields);
std::vector<std::string> SplitCommaText(std::string_view line);
std::string JoinCommaText(const std::vector<std::string>& fields);
// Whether SplitCommaText would give line at least two fields, found without
// cutting any field out: a search over every line of a large dictionary asks
// this of each.
bool HasTwoFields(std::string_view line);

} // namespace vokabo
