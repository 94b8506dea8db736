#include "columnfit.h"

#include "cp1251.h"
#include "stringgrid.h"

#include <algorithm>

ColumnFit::ColumnFit(const QFont& font) : metrics_(font)
{
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        advances_[static_cast<std::size_t>(byte)] = metrics_.horizontalAdvance(fromCp1251(std::string_view(&c, 1)));
    }
}

int ColumnFit::estimate(std::string_view text) const
{
    int sum = 0;
    for (char c : text)
        sum += advances_[static_cast<unsigned char>(c)];
    return sum;
}

int ColumnFit::widthFor(std::string_view text) const
{
    // Kerning and rounding may make the whole text a little wider or
    // narrower than its characters added up; take the wider.
    return std::max(estimate(text), metrics_.horizontalAdvance(fromCp1251(text))) + kPadding;
}

// Adding up character widths is cheap; only the widest text is laid out.
int ColumnFit::widthFor(const quendril::qsStringGrid& grid, int col) const
{
    int widest = -1;
    std::string_view widestText;
    for (int row = 0; row < grid.RowCount(); ++row) {
        const std::string_view text = grid.Cell(col, row);
        const int width = estimate(text);
        if (width > widest) {
            widest = width;
            widestText = text;
        }
    }
    // Two pixels of slack cover a near-widest text that lays out wider.
    return widthFor(widestText) + 2;
}
