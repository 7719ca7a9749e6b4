// The comma-text rules shared by dictionary lines, problem lines and history
// records: cutting a line into fields and joining fields into a line.
#pragma once

#include <optional>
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
// Field index of line as SplitCommaText would give it, or nothing when the
// line has fewer fields. The fields before it are stepped over, not cut out.
// The text is a view into line where the field stands there as it reads (no
// doubled quote in it); otherwise it is written to scratch and the view is
// into scratch.
std::optional<std::string_view> CommaTextField(std::string_view line, std::size_t index,
                                               std::string& scratch);

} // namespace vokabo
