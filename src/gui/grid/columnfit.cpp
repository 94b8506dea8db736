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
    widestAdvance_ = *std::max_element(advances_.begin(), advances_.end());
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
// Row by row: a row's texts lie together, so each row is fetched once
// however many columns there are. A text too short to be wider than the
// widest so far, even made of the widest character, is not added up.
std::vector<int> ColumnFit::widthsFor(const quendril::qsStringGrid& grid) const
{
    const auto cols = static_cast<std::size_t>(grid.ColCount());
    std::vector<int> widest(cols, -1);
    std::vector<std::string_view> widestText(cols);
    for (int row = 0; row < grid.RowCount(); ++row) {
        grid.PrefetchRow(row + 16);
        const quendril::CellRowView cells = grid.RowView(row);
        for (std::size_t col = 0; col < cols; ++col) {
            const std::string_view text = cells.Cell(col);
            if (static_cast<std::int64_t>(text.size()) * widestAdvance_ <= widest[col])
                continue;
            const int width = estimate(text);
            if (width > widest[col]) {
                widest[col] = width;
                widestText[col] = text;
            }
        }
    }
    // Two pixels of slack cover a near-widest text that lays out wider.
    std::vector<int> widths(cols);
    for (std::size_t col = 0; col < cols; ++col)
        widths[col] = widthFor(widestText[col]) + 2;
    return widths;
}
