/*
 * Collects rows of ready text and prints them as a Markdown table whose columns are as wide as
 * their longest cell. The static helpers turn raw figures into cell text; those for time, ratio
 * and memory print "-" for a negative or non-finite value, such as the NaN that RunTimes gives for
 * a missing median.
 */
#include "resulttable.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quendril {

namespace {

// Fewer decimals as the value grows: 1.234 prints as 1.23, 48.71 as 48.7 and 487.3 as 487.
std::string Significant(double value, const char* unit)
{
    char text[64];
    const int decimals = value >= 100 ? 0 : value >= 10 ? 1 : 2;
    std::snprintf(text, sizeof text, "%.*f %s", decimals, value, unit);
    return text;
}

// The widths set the number of columns: a short row is filled up with empty cells, and cells
// beyond the last heading are dropped.
void PrintRow(std::FILE* out, const std::vector<std::string>& cells, const std::vector<std::size_t>& widths)
{
    for (std::size_t c = 0; c < widths.size(); ++c) {
        const std::string cell = c < cells.size() ? cells[c] : std::string();
        std::fprintf(out, "| %-*s ", static_cast<int>(widths[c]), cell.c_str());
    }
    std::fprintf(out, "|\n");
}

} // namespace

ResultTable::ResultTable(std::vector<std::string> headings) : headings_(std::move(headings)) {}

void ResultTable::AddRow(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }

void ResultTable::Print(std::FILE* out) const
{
    std::vector<std::size_t> widths;
    for (const std::string& heading : headings_)
        widths.push_back(heading.size());
    for (const auto& row : rows_)
        for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c)
            widths[c] = std::max(widths[c], row[c].size());
    PrintRow(out, headings_, widths);
    for (std::size_t c = 0; c < widths.size(); ++c)
        std::fprintf(out, "|%s", std::string(widths[c] + 2, '-').c_str());
    // The dashes are two longer than the column, for the blank on either side of a cell.
    std::fprintf(out, "|\n");
    for (const auto& row : rows_)
        PrintRow(out, row, widths);
    std::fflush(out);
}

std::string ResultTable::Seconds(double seconds)
{
    // This test must come first: NaN fails all the comparisons below and would end up as
    // nanoseconds.
    if (!std::isfinite(seconds) || seconds < 0)
        return "-";
    // The largest unit that gives at least 1 is used: 0.0487 becomes "48.7 ms".
    if (seconds >= 1)
        return Significant(seconds, "s");
    if (seconds >= 1e-3)
        return Significant(seconds * 1e3, "ms");
    if (seconds >= 1e-6)
        return Significant(seconds * 1e6, "us");
    return Significant(seconds * 1e9, "ns");
}

std::string ResultTable::Ratio(double ratio)
{
    if (!std::isfinite(ratio) || ratio < 0)
        return "-";
    char text[32];
    // Tiny ratios (a hit test against a file read) keep three digits too.
    std::snprintf(text, sizeof text, ratio < 0.01 && ratio > 0 ? "%.2ex" : "%.2fx", ratio);
    return text;
}

std::string ResultTable::Megabytes(double bytes)
{
    if (!std::isfinite(bytes) || bytes < 0)
        return "-";
    return Significant(bytes / (1024.0 * 1024.0), "MiB");
}

std::string ResultTable::Count(long long n)
{
    const std::string digits = std::to_string(n);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const std::size_t left = digits.size() - i;
        // A comma goes in where a multiple of three digits is left: 12345 gives "12,345". The test
        // for the minus sign keeps -100000 from becoming "-,100,000".
        if (i > 0 && left % 3 == 0 && digits[i - 1] != '-')
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

} // namespace quendril
