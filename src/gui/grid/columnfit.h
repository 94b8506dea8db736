#pragma once
// How wide a grid column must be for its widest text in a font, measured
// fast enough for a table of a million rows.
#include <QFontMetrics>

#include <array>
#include <string_view>
#include <vector>

namespace quendril {
class qsStringGrid;
}

class ColumnFit {
public:
    // Room beside the text: the 2-pixel offset it is drawn at, and the line
    // between cells.
    static constexpr int kPadding = 5;

    explicit ColumnFit(const QFont& font);

    // The width each column needs for every text in it, the caption included.
    std::vector<int> widthsFor(const quendril::qsStringGrid& grid) const;
    int widthFor(std::string_view text) const;

private:
    int estimate(std::string_view text) const;

    QFontMetrics metrics_;
    std::array<int, 256> advances_{};
    int widestAdvance_ = 0;
};
