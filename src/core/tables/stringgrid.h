#pragma once
// qsStringGrid: a grid of text cells with row 0 the captions, sortable by one
// column as numbers or as text, with typed cell readers. The Qt view draws it
// and forwards the user's clicks; everything it shows is decided here.
#include "cellrow.h"
#include "scopes.h"

#include <bitset>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quendril {

using ColumnSet = std::bitset<256>;

// How the view paints one cell (the colours belong to the view).
enum class CellLook {
    Standard,       // the grid's ordinary drawing
    SortCaption,    // red, yellow text
    ForSortCaption, // red, white text
    OwnerRace,      // blue, aqua text
};

class qsStringGrid {
public:
    qsStringGrid();
    virtual ~qsStringGrid();

    int RowCount() const { return static_cast<int>(rows_.size()); }
    int ColCount() const { return colCount_; }
    void SetRowCount(int rows);
    void SetColCount(int cols);

    // A cell outside the extent reads as the empty text; writes outside are
    // ignored. The view holds until its row is written or cut, or rows are
    // added, removed or sorted.
    std::string_view Cell(int col, int row) const;
    // A pass over many rows asks for a row ahead of reading it: the rows'
    // texts lie apart in memory and each first read would wait for it. The
    // prefetches are always inlined, as CellRow::Prefetch is.
    [[gnu::always_inline]] void PrefetchRow(int row) const
    {
        if (row >= 0 && row < RowCount())
            rows_[static_cast<std::size_t>(row)].Prefetch();
    }
    // Only the row's place in the table and the numbers kept of it, for a
    // pass that reads the row a little later and has not the time to wait
    // for it twice.
    [[gnu::always_inline]] void PrefetchRowPlace(int row) const
    {
        if (row < 0 || row >= RowCount())
            return;
        __builtin_prefetch(&rows_[static_cast<std::size_t>(row)]);
        for (const KeptColumn& kept : kept_)
            __builtin_prefetch(kept.values.data() + row);
    }
    // Only the row's place and the whole number kept of its cell in col: what
    // a pass that finds rows by their numbers reads first.
    [[gnu::always_inline]] void PrefetchRowWholeNumber(int col, int row) const
    {
        if (row < 0 || row >= RowCount())
            return;
        __builtin_prefetch(&rows_[static_cast<std::size_t>(row)]);
        for (const KeptColumn& kept : kept_)
            if (kept.col == col && kept.kind == KeptKind::Whole)
                __builtin_prefetch(kept.values.data() + row);
    }
    void SetCell(int col, int row, std::string_view text);
    // The row's cells as Cell reads them (empty outside the extent), to be
    // read later without finding the row again; valid as Cell's views are.
    CellRowView RowView(int row) const
    {
        if (row < 0 || row >= RowCount())
            return {};
        return rows_[static_cast<std::size_t>(row)].View();
    }

    int SortCol = -1;
    std::string ColsIsNum;
    std::string ColsForSort;

    int DefaultRowHeight = 18;
    int DefaultColWidth = 36;
    int ColWidth(int col) const;
    void SetColWidth(int col, int width);

    static ColumnSet ParseColsSet(std::string_view list);
    int FindRow(std::uint8_t mode, int col, std::string_view text) const;
    std::string GetCellStr(int col, int row) const;
    // GetCellStr as a view into the cell, valid as long as Cell's.
    std::string_view CellStr(int col, int row) const;
    std::int32_t GetCellInt(int col, int row) const;
    double GetCellFloat(int col, int row) const;
    void SortByCol(int col);

    // Keeps the number GetCellFloat reads beside the text of every cell of
    // the column, so readers that visit every row need not parse; every
    // write of a cell, whoever makes it, updates the number with the text.
    void KeepNumbers(int col);
    // The same for the numbers GetCellInt reads.
    void KeepWholeNumbers(int col);
    // Keeps beside every cell of the column a small number, the same for
    // equal texts (blanks stripped as CellStr strips them) and different for
    // different ones, so a pass that groups rows by the text need not read
    // the rows; every write of a cell updates it as it does the numbers.
    void KeepTextIds(int col);
    // The cell's kept text number; -1 outside the grid or when the column's
    // are not kept.
    std::int32_t CellTextId(int col, int row) const;
    // Counts changes of the data rows (texts, extent, order), not of the
    // captions or the current cell.
    std::uint64_t DataRevision() const { return dataRevision_; }
    // Counts changes of any text or of the extent, captions included, but not
    // of the rows' order: what is measured of the texts outlives a sort.
    std::uint64_t TextRevision() const { return textRevision_; }

    virtual CellLook DrawCell(int col, int row) const;

    // The current cell. MoveCurrent does nothing when the cell already is
    // current; otherwise it raises OnSelectCell while the old cell still is
    // current, then moves and tells the view (OnCurrentChanged) to scroll,
    // and last raises OnCellSelected with the new cell current.
    int Row() const { return row_; }
    int Col() const { return col_; }
    void MoveCurrent(int col, int row);
    void SetRow(int row) { MoveCurrent(col_, row); }
    // SetRow to each of the rows in turn. With OnSelectRows set, the moves
    // (the rows that differ from the one current before them) go to it at
    // once while the old row still is current, and the view and
    // OnCellSelected hear of the last move only.
    void SetRowsInTurn(std::vector<int> rows);

    // Bulk changes: the view is told once, at the outermost EndUpdate.
    void BeginUpdate();
    void EndUpdate();

    std::function<void(int col, int row)> OnSelectCell;
    // For a pass that moves across many rows and shows only where it ends.
    std::function<void(int col, const std::vector<int>& rows)> OnSelectRows;
    // What may let other events run (the marker pulse) waits until here, so
    // that a selection made meanwhile starts from the row it sees.
    std::function<void()> OnCellSelected;
    std::function<void()> OnReset;                 // extent, captions or many cells changed
    std::function<void(int col, int row)> OnCellChanged;
    std::function<void()> OnCurrentChanged;
    std::function<void(bool busy)> OnBusy;         // hourglass over the grid
    // Before a data row's texts change (-1: any row may, as in a sort or a
    // cut), for a reader that keeps what it made of them.
    std::function<void(int row)> OnRowChanging;

protected:
    using UpdateScope = quendril::UpdateScope<qsStringGrid>;
    // Tabs and blanks off both ends, as the loaders strip every report line.
    static std::string_view StripTabsBlanks(std::string_view text);

    // A table's columns: one caption and width per column, and two rows.
    void SetColumns(const std::vector<const char*>& captions, const std::vector<int>& widths);
    void Changed();
    // Cut to the caption row and one empty data row.
    void ClearToOneEmptyRow();
    // Replace a whole row, or add one when row is RowCount(); the cells are
    // cut or padded to the column count.
    void SetRowCells(int row, const std::vector<std::string_view>& cells);
    void SetRowCells(int row, const std::string_view* cells, std::size_t count);
    // Room for rows in all, so a loader that knows about how many it will
    // add does not move the rows as they come.
    void ReserveRows(std::size_t rows);

private:
    void SortDataRowsByNumber(int col);
    void SortDataRowsByText(int col);
    void ReorderDataRows(const std::vector<std::size_t>& order);
    static double CellNumber(std::string_view text);
    void RowChanging(int row);
    void KeepRow(std::size_t row);
    void RowsChanged(int fromRow);

    enum class KeptKind {
        Real,   // GetCellFloat's numbers
        Whole,  // GetCellInt's
        TextId, // CellTextId's
    };
    struct KeptColumn {
        int col = 0;
        KeptKind kind = KeptKind::Real;
        std::vector<double> values; // one per row, row 0 included
        std::deque<std::string> texts;                      // by text number; never moved
        std::unordered_map<std::string_view, double> index; // into texts
        // The text asked last, into texts: rows of one section share it.
        std::string_view lastText;
        double lastId = -1;
        // What is kept for a cell of this text.
        double Of(std::string_view text);
        KeptColumn() = default;
        KeptColumn(KeptColumn&&) = default;
        KeptColumn& operator=(KeptColumn&&) = default;
        // A copy's index must point into its own texts.
        KeptColumn(const KeptColumn& other);
        KeptColumn& operator=(const KeptColumn& other);
    };
    void Keep(int col, KeptKind kind);
    const std::vector<double>* Kept(int col, KeptKind kind) const;

    // Before rows_, so that the rows go first.
    RowPool pool_;
    std::vector<CellRow> rows_;
    std::vector<KeptColumn> kept_;
    std::uint64_t dataRevision_ = 0;
    std::uint64_t textRevision_ = 0;
    int colCount_ = 3;
    std::vector<int> colWidths_;
    int row_ = 1;
    int col_ = 1;
    int updateDepth_ = 0;
    bool pendingReset_ = false;
};

} // namespace quendril
