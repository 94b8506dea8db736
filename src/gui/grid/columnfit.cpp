#include "columnfit.h"

#include "cp1251.h"
#include "stringgrid.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <system_error>
#include <thread>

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
namespace {

// The widest text of each column in rows [first, end), the first of equals.
struct Widest {
    std::vector<int> width;
    std::vector<std::string_view> text;
};

// Tables this long are measured in parts at once; a part's first widest
// text stands for it, so the parts taken in order give what one pass would.
constexpr int kRowsAPart = 25000;
constexpr unsigned kMostParts = 8;

} // namespace

// Row by row: a row's texts lie together, so each row is fetched once
// however many columns there are. A text too short to be wider than the
// widest so far, even made of the widest character, is not added up.
std::vector<int> ColumnFit::widthsFor(const quendril::qsStringGrid& grid) const
{
    const auto cols = static_cast<std::size_t>(grid.ColCount());
    const int rows = grid.RowCount();
    auto measure = [&](int first, int end, Widest& part) {
        part.width.assign(cols, -1);
        part.text.assign(cols, {});
        for (int row = first; row < end; ++row) {
            grid.PrefetchRow(row + 16);
            const quendril::CellRowView cells = grid.RowView(row);
            for (std::size_t col = 0; col < cols; ++col) {
                const std::string_view text = cells.Cell(col);
                if (static_cast<std::int64_t>(text.size()) * widestAdvance_ <= part.width[col])
                    continue;
                const int width = estimate(text);
                if (width > part.width[col]) {
                    part.width[col] = width;
                    part.text[col] = text;
                }
            }
        }
    };
    const unsigned parts = std::clamp<unsigned>(std::min(static_cast<unsigned>(rows / kRowsAPart),
                                                         std::thread::hardware_concurrency()),
                                                1, kMostParts);
    std::vector<Widest> found(parts);
    if (parts == 1) {
        measure(0, rows, found[0]);
    } else {
        const auto bound = [&](unsigned part) { return static_cast<int>(std::int64_t{rows} * part / parts); };
        std::vector<std::thread> workers;
        unsigned started = 1;
        try {
            for (; started < parts; ++started)
                workers.emplace_back(measure, bound(started), bound(started + 1), std::ref(found[started]));
        } catch (const std::system_error&) {
            // No thread to be had: the parts left are measured here.
        }
        for (unsigned part = started; part < parts; ++part)
            measure(bound(part), bound(part + 1), found[part]);
        measure(0, bound(1), found[0]);
        for (std::thread& worker : workers)
            worker.join();
    }
    Widest& widest = found[0];
    for (unsigned part = 1; part < parts; ++part)
        for (std::size_t col = 0; col < cols; ++col)
            if (found[part].width[col] > widest.width[col]) {
                widest.width[col] = found[part].width[col];
                widest.text[col] = found[part].text[col];
            }
    std::vector<std::string_view>& widestText = widest.text;
    // Two pixels of slack cover a near-widest text that lays out wider.
    std::vector<int> widths(cols);
    for (std::size_t col = 0; col < cols; ++col)
        widths[col] = widthFor(widestText[col]) + 2;
    return widths;
}
