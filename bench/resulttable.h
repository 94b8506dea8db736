#pragma once
// The summary a suite prints after its runs: a Markdown table, so the same
// text reads on a terminal and pastes into the README.
#include <cstdio>
#include <string>
#include <vector>

namespace quendril {

class ResultTable {
public:
    explicit ResultTable(std::vector<std::string> headings);

    void AddRow(std::vector<std::string> cells);
    bool Empty() const { return rows_.empty(); }
    void Print(std::FILE* out) const;

    // "48.7 ms", "11.8 us", "1.23 s": three significant digits.
    static std::string Seconds(double seconds);
    static std::string Ratio(double ratio);
    static std::string Megabytes(double bytes);
    static std::string Count(long long n); // 100000 as "100,000"

private:
    std::vector<std::string> headings_;
    std::vector<std::vector<std::string>> rows_;
};

} // namespace quendril
