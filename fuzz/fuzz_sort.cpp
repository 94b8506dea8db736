// SortByCol is a stable, ordered permutation of the rows, checked against a
// plain bubble sort of the same keys.
#include "fuzzcheck.h"
#include "numbers.h"
#include "stringgrid.h"
#include "textutils.h"

#include <string>
#include <vector>

using namespace quendril;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const bool numeric = data[0] & 1;
    const int sortCol = data[0] & 2 ? 1 : 0;
    std::vector<std::string> cells;
    std::string cell;
    for (std::size_t i = 1; i < size && cells.size() < 400; ++i) {
        if (data[i] == '\n') {
            cells.push_back(cell);
            cell.clear();
        } else {
            cell += static_cast<char>(data[i]);
        }
    }
    cells.push_back(cell);
    const int rows = static_cast<int>(cells.size());

    qsStringGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(rows + 1);
    grid.ColsIsNum = numeric ? "0 1" : "";
    for (int r = 1; r <= rows; ++r) {
        grid.SetCell(sortCol, r, cells[r - 1]);
        grid.SetCell(1 - sortCol, r, std::to_string(r)); // remembers where the row came from
    }
    grid.SortByCol(sortCol);
    FUZZ_CHECK(grid.SortCol == sortCol);

    // The reference: the exchange sort, swapping only when A > B.
    std::vector<int> order(rows);
    for (int r = 0; r < rows; ++r)
        order[r] = r;
    auto key = [&](int index) { return LeadingNumber(TrimmedSpaces(cells[index])); };
    auto greater = [&](int a, int b) {
        if (numeric)
            return key(a) > key(b);
        return TrimmedSpaces(cells[a]) > TrimmedSpaces(cells[b]);
    };
    for (int pass = 1; pass < rows; ++pass) {
        for (int i = 0; i + pass < rows; ++i) {
            if (greater(order[i], order[i + 1]))
                std::swap(order[i], order[i + 1]);
        }
    }
    for (int r = 1; r <= rows; ++r)
        FUZZ_CHECK(grid.Cell(1 - sortCol, r) == std::to_string(order[r - 1] + 1));
    return 0;
}
