/*
 * Both entry points rest on one test of a single byte. ListBadChars runs ScanBadChars with a
 * callback that never stops it and turns each position in the trimmed line back into a column of
 * the untrimmed one.
 */
#include "badchars.h"

#include "textutils.h"

#include <string_view>

namespace quendril {

bool IsBadChar(char c)
{
    // Where char is signed, the byte C0 is negative and would fail the comparison without this
    // cast.
    const auto code = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || code >= 0xC0;
}

BadCharScan ScanBadChars(const ReportLines& lines,
                         const std::function<bool(std::size_t lineNumber, std::size_t position)>& onFinding)
{
    if (lines.empty())
        return BadCharScan::NothingToScan;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = SpacesTrimmed(lines[i]);
        for (std::size_t p = 0; p < line.size(); ++p)
            if (IsBadChar(line[p]) && !onFinding(i + 1, p + 1))
                return BadCharScan::Cancelled;
    }
    return BadCharScan::Completed;
}

std::vector<BadCharFinding> ListBadChars(const ReportLines& lines)
{
    std::vector<BadCharFinding> findings;
    ScanBadChars(lines, [&](std::size_t lineNumber, std::size_t position) {
        const std::string_view line = lines[lineNumber - 1];
        const std::size_t leading = line.find_first_not_of(' ');
        // In "  a/b" the slash has position 2 and leading is 2, so the column is 2 + 2 - 1 = 3.
        const std::size_t column = leading + position - 1;
        findings.push_back({lineNumber, position, column, line[column]});
        return true;
    });
    return findings;
}

std::string BadCharMessage(std::size_t lineNumber, std::size_t position)
{
    return "\xCD\xE0\xE9\xE4\xE5\xED\xEE : \xD1\xF2\xF0\xEE\xEA\xE0N=" + std::to_string(lineNumber) +
           "  \xD1\xE8\xEC\xE2\xEE\xEBN=" + std::to_string(position);
}

} // namespace quendril
