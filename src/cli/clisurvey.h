#pragma once
// quendril-cli survey: the placement survey of a report, printed as three
// TAB-separated sections.
#include <iosfwd>
#include <string>
#include <vector>

namespace quendril::cli {

// args: everything after "survey". Returns the exit status; usage problems
// are written to err as one line, without the usage text.
int Survey(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, std::string& usageProblem);

} // namespace quendril::cli
