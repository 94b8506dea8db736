#pragma once
// A whole run of the command-line tool as a child process of its own, its
// output thrown away, timed and measured by the system.
#include <string>
#include <vector>

namespace quendril {

struct ChildRun {
    double seconds = 0;
    double peakBytes = 0;
    int exitCode = -1;
};

// path is the tool; args follow it.
ChildRun RunChild(const std::string& path, const std::vector<std::string>& args);

} // namespace quendril
