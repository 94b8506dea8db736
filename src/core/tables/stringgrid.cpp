/*
 * Stores the grid as rows of text cells and keeps derived data in step with them: numbers held
 * beside chosen columns in kept_, and two revision counters. Code that changes existing data texts
 * first calls RowChanging, while the old texts still stand, then writes, refreshes the kept
 * numbers, raises the counters and tells the view. A sort reads one key per data row, works out an
 * order and moves rows and kept numbers by it together. Between BeginUpdate and the outermost
 * EndUpdate the view's notices collapse into a single OnReset.
 */
#include "stringgrid.h"

#include "numbers.h"
#include "scopes.h"
#include "textutils.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numeric>
#include <utility>

namespace quendril {

namespace {

// Most numeric cells are plain whole numbers; read them without the general
// parser. Up to 15 digits the value is exact in a double, as the parser gives.
double NumericKey(std::string_view text)
{
    std::size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    const std::size_t digits = text.size() - i;
    // Empty text and a lone sign leave no digits and go to the general parser, which also
    // guarantees that text[0] exists for the sign test at the end.
    if (digits == 0 || digits > 15)
        return LeadingNumber(text);
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        // One other character, such as the point in "12.5", abandons the fast path and the whole
        // text is parsed again from its start.
        if (text[i] < '0' || text[i] > '9')
            return LeadingNumber(text);
        value = value * 10 + (text[i] - '0');
    }
    return static_cast<double>(text[0] == '-' ? -value : value);
}

// The data rows (from 0) in ascending order of their keys, rows with equal
// keys in their own order: what a stable sort by "<" gives. A least-digit-
// first radix sort on the keys' bits is stable by its making, and passes
// over the bytes every key shares.
std::vector<std::size_t> StableOrderByKeys(const std::vector<double>& keys)
{
    const std::size_t count = keys.size();
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (std::any_of(keys.begin(), keys.end(), [](double key) { return std::isnan(key); })) {
        std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
        return order;
    }
    struct Keyed {
        std::uint64_t bits;
        std::size_t row;
    };
    std::vector<Keyed> from(count);
    constexpr std::size_t kDigits = 8;
    // The histograms of all eight bytes are filled in one pass over the keys. They stay right for
    // every later pass, because scattering reorders the keys but does not change them.
    std::vector<std::array<std::size_t, 256>> counts(kDigits);
    for (auto& digit : counts)
        digit.fill(0);
    for (std::size_t i = 0; i < count; ++i) {
        // -0 and 0 are equal keys; the order of the bits of the others, with
        // the sign flipped and the negatives reversed, is the order of the values.
        std::uint64_t bits = std::bit_cast<std::uint64_t>(keys[i] == 0 ? 0.0 : keys[i]);
        // Worked case: 1.0 is 0x3FF0000000000000 and becomes 0xBFF0000000000000, while -1.0 is
        // 0xBFF0000000000000 and inverts to 0x400FFFFFFFFFFFFF, so as unsigned numbers -1.0 comes
        // first.
        bits = (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
        from[i] = {bits, i};
        for (std::size_t d = 0; d < kDigits; ++d)
            ++counts[d][(bits >> (8 * d)) & 0xFF];
    }
    std::vector<Keyed> to(count);
    for (std::size_t d = 0; d < kDigits; ++d) {
        std::array<std::size_t, 256>& digit = counts[d];
        if (std::find(digit.begin(), digit.end(), count) != digit.end())
            continue; // every key has this byte
        // Turns counts into the first output position of each bucket: counts 2, 0, 3 become 0, 2,
        // 2.
        std::size_t start = 0;
        for (std::size_t& bucket : digit)
            start += std::exchange(bucket, start);
        // Reading from front to back and advancing the bucket's position keeps keys with the same
        // byte in their current order. The passes over higher bytes rely on that to preserve what
        // lower bytes settled.
        for (const Keyed& keyed : from)
            to[digit[(keyed.bits >> (8 * d)) & 0xFF]++] = keyed;
        // The newest order is back in from after each pass, so the final copy is right however
        // many passes were skipped.
        from.swap(to);
    }
    for (std::size_t i = 0; i < count; ++i)
        order[i] = from[i].row;
    return order;
}

} // namespace

// The end is trimmed first and bounds the search for the start, so a text of blanks alone gives an
// empty view. The result points into the caller's text and lives no longer than it.
std::string_view qsStringGrid::StripTabsBlanks(std::string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    std::size_t begin = 0;
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    return text.substr(begin, end - begin);
}

// Starts with the caption row and one data row. A width of -1 marks a column that follows
// DefaultColWidth, and the three entries match the initial colCount_.
qsStringGrid::qsStringGrid()
    : rows_(2), colWidths_(3, -1)
{
}

qsStringGrid::~qsStringGrid() = default;

// A text that StrToDouble refuses counts as 0, so callers cannot tell it from a real zero.
double qsStringGrid::CellNumber(std::string_view text)
{
    return StrToDouble(SpacesTrimmed(text)).value_or(0);
}

// Reads the text by the column's kind and returns it as a double, which holds a 32-bit whole
// number exactly, so GetCellInt can cast it back without loss.
double qsStringGrid::KeptColumn::Of(std::string_view text)
{
    switch (kind) {
    case KeptKind::Real:
        return CellNumber(text);
    case KeptKind::Whole:
        return StrToInt32(SpacesTrimmed(text)).value_or(0);
    case KeptKind::TextId:
        break;
    }
    text = SpacesTrimmed(text);
    // A run of rows with the same text is answered here without a hash lookup. lastId starts at
    // -1, so an unset lastText is not taken for a remembered empty text.
    if (lastId >= 0 && text == lastText)
        return lastId;
    if (texts.empty()) {
        texts.emplace_back(); // number 0: the empty text, what a cell past the columns reads
        index.emplace(texts.back(), 0);
    }
    auto found = index.find(text);
    if (found == index.end()) {
        // The new number is the count before the append: with the empty text and "A" stored, "B"
        // gets 2. The map's key must view the string in texts, because the caller's text may
        // vanish when its cell is rewritten.
        const auto id = static_cast<double>(texts.size());
        found = index.emplace(texts.emplace_back(text), id).first;
    }
    lastText = found->first;
    lastId = found->second;
    return lastId;
}

// lastText and lastId are left at their defaults on purpose, since the other object's lastText
// points into its own texts. The index is rebuilt from positions, as a text's number is its place
// in texts.
qsStringGrid::KeptColumn::KeptColumn(const KeptColumn& other)
    : col(other.col), kind(other.kind), values(other.values), texts(other.texts)
{
    for (std::size_t id = 0; id < texts.size(); ++id)
        index.emplace(texts[id], static_cast<double>(id));
}

qsStringGrid::KeptColumn& qsStringGrid::KeptColumn::operator=(const KeptColumn& other)
{
    if (this != &other) {
        // Building the full copy before moving it in leaves this object as it was if an allocation
        // fails.
        KeptColumn copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Asking twice for the same column and kind does nothing, but one column may be kept under several
// kinds. The existing rows, captions included, are read at once, so the column may be asked for
// before or after loading.
void qsStringGrid::Keep(int col, KeptKind kind)
{
    if (col < 0)
        return;
    for (const KeptColumn& kept : kept_)
        if (kept.col == col && kept.kind == kind)
            return;
    KeptColumn& kept = kept_.emplace_back();
    kept.col = col;
    kept.kind = kind;
    kept.values.resize(rows_.size());
    for (std::size_t row = 0; row < rows_.size(); ++row)
        kept.values[row] = kept.Of(Cell(col, static_cast<int>(row)));
}

void qsStringGrid::KeepNumbers(int col) { Keep(col, KeptKind::Real); }

void qsStringGrid::KeepWholeNumbers(int col) { Keep(col, KeptKind::Whole); }

void qsStringGrid::KeepTextIds(int col) { Keep(col, KeptKind::TextId); }

// Null means the column is not kept under that kind, and the reader must fall back. The pointer
// goes into kept_, so it should not be held across a Keep that adds a column.
const std::vector<double>* qsStringGrid::Kept(int col, KeptKind kind) const
{
    for (const KeptColumn& kept : kept_)
        if (kept.col == col && kept.kind == kind)
            return &kept.values;
    return nullptr;
}

std::int32_t qsStringGrid::CellTextId(int col, int row) const
{
    if (col < 0 || col >= colCount_ || row < 0 || row >= RowCount())
        return -1;
    if (const std::vector<double>* kept = Kept(col, KeptKind::TextId))
        return static_cast<std::int32_t>((*kept)[static_cast<std::size_t>(row)]);
    return -1;
}

// Rereads a single row's kept numbers from its stored cells, first growing the list when the row
// is newer than it.
void qsStringGrid::KeepRow(std::size_t row)
{
    for (KeptColumn& kept : kept_) {
        if (kept.values.size() <= row)
            kept.values.resize(rows_.size());
        kept.values[row] = kept.Of(Cell(kept.col, static_cast<int>(row)));
    }
}

// Rows before fromRow are taken as unchanged and keep their numbers; those from it onward are
// parsed again. The resize comes first, so that each of them has a slot.
void qsStringGrid::RowsChanged(int fromRow)
{
    ++dataRevision_;
    ++textRevision_;
    for (KeptColumn& kept : kept_) {
        kept.values.resize(rows_.size());
        for (std::size_t row = static_cast<std::size_t>(std::max(fromRow, 0)); row < rows_.size(); ++row)
            kept.values[row] = kept.Of(Cell(kept.col, static_cast<int>(row)));
    }
}

void qsStringGrid::RowChanging(int row)
{
    // Caption changes are not announced, but -1, which stands for any row, passes this test.
    if (OnRowChanging && row != 0)
        OnRowChanging(row);
}

void qsStringGrid::SetRowCount(int rows)
{
    // The caption row cannot be removed, so rows_ keeps at least one entry and the sorts can
    // subtract one from its size.
    rows = std::max(rows, 1);
    const int before = RowCount();
    // Only a cut takes texts away from a reader; added rows leave the existing ones as they were.
    if (rows < before)
        RowChanging(-1);
    rows_.resize(static_cast<std::size_t>(rows));
    // Growing from 2 rows to 5 reads rows 2 to 4, while cutting from 5 to 2 starts at row 2 and
    // reads none.
    RowsChanged(std::min(before, rows));
    // The current row is pulled back into range without OnSelectCell being raised. It stays at 1
    // even when only the captions are left.
    row_ = std::clamp(row_, 1, std::max(1, rows - 1));
    Changed();
}

void qsStringGrid::SetColCount(int cols)
{
    cols = std::max(cols, 1);
    if (cols < colCount_) {
        RowChanging(-1);
        ++dataRevision_;
    }
    if (cols != colCount_)
        ++textRevision_;
    colCount_ = cols;
    for (CellRow& row : rows_)
        row.Truncate(static_cast<std::size_t>(cols));
    colWidths_.resize(static_cast<std::size_t>(cols), -1);
    col_ = std::min(col_, cols - 1);
    // A dropped column reads as empty, and empty text is worth 0 under all three kinds, its text
    // number included.
    for (KeptColumn& kept : kept_)
        if (kept.col >= cols)
            std::fill(kept.values.begin(), kept.values.end(), 0.0);
    Changed();
}

std::string_view qsStringGrid::Cell(int col, int row) const
{
    if (col < 0 || col >= colCount_ || row < 0 || row >= RowCount())
        return {};
    return rows_[static_cast<std::size_t>(row)].Cell(static_cast<std::size_t>(col));
}

void qsStringGrid::SetCell(int col, int row, std::string_view text)
{
    if (col < 0 || col >= colCount_ || row < 0 || row >= RowCount())
        return;
    // Must come before the write, so that a listener can still read the old text.
    RowChanging(row);
    rows_[static_cast<std::size_t>(row)].SetCell(static_cast<std::size_t>(col), text);
    ++textRevision_;
    for (KeptColumn& kept : kept_)
        if (kept.col == col)
            kept.values[static_cast<std::size_t>(row)] = kept.Of(Cell(col, row)); // text may have been the old cell
    if (row > 0)
        ++dataRevision_;
    // During a bulk update single cell notices are dropped, and one reset at the end covers them.
    if (updateDepth_ > 0)
        pendingReset_ = true;
    else if (OnCellChanged)
        OnCellChanged(col, row);
}

int qsStringGrid::ColWidth(int col) const
{
    if (col < 0 || col >= colCount_)
        return DefaultColWidth;
    int width = colWidths_[static_cast<std::size_t>(col)];
    return width < 0 ? DefaultColWidth : width;
}

// Negative widths are raised to 0, because ColWidth takes a stored negative as "use the default".
void qsStringGrid::SetColWidth(int col, int width)
{
    if (col >= 0 && col < colCount_)
        colWidths_[static_cast<std::size_t>(col)] = std::max(width, 0);
}

// Words that are not numbers, or lie outside the set's 0 to 255, are skipped: of the words "2",
// "x" and "300" only column 2 is set.
ColumnSet qsStringGrid::ParseColsSet(std::string_view list)
{
    ColumnSet set;
    for (std::string_view word : SplitWords(ColumnListDelims(), list)) {
        std::optional<std::int32_t> col = StrToInt32(word);
        if (col && *col >= 0 && *col <= 255)
            set.set(static_cast<std::size_t>(*col));
    }
    return set;
}

// Returns the first matching data row, or -1. The search starts at row 1, so a caption cannot
// match.
int qsStringGrid::FindRow(std::uint8_t mode, int col, std::string_view text) const
{
    if (col < 0 || col >= colCount_)
        return -1;
    if (mode == kMatchEqual) {
        // MatchText's own rule, both sides without blanks and never empty,
        // without a copy of each cell.
        const std::string_view wanted = SpacesTrimmed(text);
        if (wanted.empty())
            return -1;
        for (int row = 1; row < RowCount(); ++row)
            if (SpacesTrimmed(Cell(col, row)) == wanted)
                return row;
        return -1;
    }
    for (int row = 1; row < RowCount(); ++row) {
        if (MatchText(mode, false, text, SpacesTrimmed(Cell(col, row))))
            return row;
    }
    return -1;
}

// Unlike Cell, this treats the caption row as outside: row 0 gives an empty string. The other
// typed readers follow the same rule.
std::string qsStringGrid::GetCellStr(int col, int row) const
{
    if (col < 0 || row <= 0)
        return {};
    return std::string(SpacesTrimmed(Cell(col, row)));
}

std::string_view qsStringGrid::CellStr(int col, int row) const
{
    if (col < 0 || row <= 0)
        return {};
    return SpacesTrimmed(Cell(col, row));
}

std::int32_t qsStringGrid::GetCellInt(int col, int row) const
{
    if (col < 0 || row <= 0)
        return 0;
    // The kept list is indexed without a check of its own, so the extent is tested first. Outside
    // it Cell gives empty text, which reads as 0.
    if (col < colCount_ && row < RowCount())
        if (const std::vector<double>* kept = Kept(col, KeptKind::Whole))
            return static_cast<std::int32_t>((*kept)[static_cast<std::size_t>(row)]);
    return StrToInt32(SpacesTrimmed(Cell(col, row))).value_or(0);
}

double qsStringGrid::GetCellFloat(int col, int row) const
{
    if (col < 0 || row <= 0)
        return 0;
    if (col < colCount_ && row < RowCount())
        if (const std::vector<double>* kept = Kept(col, KeptKind::Real))
            return (*kept)[static_cast<std::size_t>(row)];
    return CellNumber(Cell(col, row));
}

// The old sort marks are cleared before the column is checked, so a column outside the grid only
// removes the marks and leaves the rows as they are.
void qsStringGrid::SortByCol(int col)
{
    SortCol = -1;
    ColsForSort.clear();
    if (col < 0 || col >= colCount_)
        return;
    // Declared before the busy scope, so the repaint comes after the cursor is back.
    struct RepaintScope {
        qsStringGrid& grid;
        ~RepaintScope() { grid.Changed(); }
    } repaint{*this};
    BusyScope busy(OnBusy);
    SortCol = col;
    // The set covers columns 0 to 255 and test throws beyond that, so higher columns are sorted as
    // text.
    const bool numeric = col <= 255 && ParseColsSet(ColsIsNum).test(static_cast<std::size_t>(col));
    if (numeric)
        SortDataRowsByNumber(col);
    else
        SortDataRowsByText(col);
}

// Ascending and stable, the order of an exchange sort that swaps only when
// the upper key is greater, with each key read once.
void qsStringGrid::SortDataRowsByNumber(int col)
{
    const std::size_t count = rows_.size() - 1;
    if (count < 2)
        return;
    std::vector<double> keys(count);
    // Keys are parsed afresh rather than taken from the kept numbers, as NumericKey falls back to
    // LeadingNumber where CellNumber gives 0 for a text StrToDouble refuses.
    for (std::size_t i = 0; i < count; ++i)
        keys[i] = NumericKey(SpacesTrimmed(rows_[i + 1].Cell(static_cast<std::size_t>(col))));
    ReorderDataRows(StableOrderByKeys(keys));
}

// The order is by bytes, so "10" comes before "9". Equal texts keep their order because the sort
// is stable.
void qsStringGrid::SortDataRowsByText(int col)
{
    const std::size_t count = rows_.size() - 1;
    if (count < 2)
        return;
    // Views into the cells: nothing changes them until the rows are moved.
    // string_view compares bytes as unsigned codes, shorter prefix first.
    std::vector<std::string_view> keys(count);
    for (std::size_t i = 0; i < count; ++i)
        keys[i] = SpacesTrimmed(rows_[i + 1].Cell(static_cast<std::size_t>(col)));
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    ReorderDataRows(order);
}

// order[k] is the data row (from 0) that becomes data row k. All allocation
// happens before the first row moves, so a failure loses no row.
void qsStringGrid::ReorderDataRows(const std::vector<std::size_t>& order)
{
    RowChanging(-1);
    std::vector<CellRow> sorted;
    sorted.reserve(rows_.size());
    sorted.push_back(std::move(rows_[0]));
    std::vector<std::vector<double>> keptSorted;
    keptSorted.reserve(kept_.size());
    for (const KeptColumn& kept : kept_) {
        std::vector<double> values;
        values.reserve(kept.values.size());
        // The captions' value stays in front, which is why order's data rows are shifted by one:
        // with order 2, 0, 1 the first data row takes its value from grid row 3.
        values.push_back(kept.values[0]);
        for (std::size_t from : order)
            values.push_back(kept.values[from + 1]);
        keptSorted.push_back(std::move(values));
    }
    // The rows are taken out of their order: ask for each a little ahead.
    constexpr std::size_t kAhead = 8;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k + kAhead < order.size())
            __builtin_prefetch(&rows_[order[k + kAhead] + 1]);
        sorted.push_back(std::move(rows_[order[k] + 1]));
    }
    rows_.swap(sorted);
    for (std::size_t k = 0; k < kept_.size(); ++k)
        kept_[k].values.swap(keptSorted[k]);
    // row_ is left alone, so the current cell keeps its position and may now show another row's
    // data. The view is told by SortByCol's repaint, not here.
    ++dataRevision_;
}

CellLook qsStringGrid::DrawCell(int col, int row) const
{
    if (row != 0)
        return CellLook::Standard;
    CellLook look = (SortCol >= 0 && col == SortCol) ? CellLook::SortCaption : CellLook::Standard;
    // A column listed in ColsForSort gets that look even when it is also SortCol, since this
    // return comes before the fallback.
    for (std::string_view word : SplitWords(ColumnListDelims(), ColsForSort)) {
        std::optional<std::int32_t> value = StrToInt32(word);
        if (value && *value == col)
            return CellLook::ForSortCaption;
    }
    return look;
}

void qsStringGrid::MoveCurrent(int col, int row)
{
    if (col < 0 || col >= colCount_ || row < 1 || row >= RowCount())
        return;
    if (col == col_ && row == row_)
        return;
    if (OnSelectCell)
        OnSelectCell(col, row);
    // The handler may have reloaded the grid under us.
    if (col >= colCount_ || row >= RowCount())
        return;
    col_ = col;
    row_ = row;
    if (OnCurrentChanged)
        OnCurrentChanged();
    if (OnCellSelected)
        OnCellSelected();
}

void qsStringGrid::SetRowsInTurn(std::vector<int> rows)
{
    // Without the bulk handler each row is a full MoveCurrent, with its own notices.
    if (!OnSelectRows) {
        for (int row : rows)
            SetRow(row);
        return;
    }
    // The moves MoveCurrent would make, filtered in place.
    std::size_t moves = 0;
    // Each row is compared with the last accepted one, not with row_: starting at row 3, the list
    // 3, 5, 5, 0, 7 shrinks to 5, 7. Writing cannot overtake reading, as at most one entry is kept
    // per entry read.
    int current = row_;
    for (int row : rows) {
        if (row < 1 || row >= RowCount() || row == current)
            continue;
        rows[moves++] = row;
        current = row;
    }
    if (moves == 0)
        return;
    rows.resize(moves);
    OnSelectRows(col_, rows);
    // The handler may have shrunk the grid, so the target is tested again before it becomes
    // current.
    if (col_ >= colCount_ || current >= RowCount())
        return;
    row_ = current;
    if (OnCurrentChanged)
        OnCurrentChanged();
    if (OnCellSelected)
        OnCellSelected();
}

void qsStringGrid::BeginUpdate()
{
    ++updateDepth_;
}

void qsStringGrid::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored instead of driving the depth below
    // zero.
    if (updateDepth_ == 0)
        return;
    if (--updateDepth_ == 0 && pendingReset_) {
        // Cleared before the call, so changes made by the handler ask for their own reset.
        pendingReset_ = false;
        if (OnReset)
            OnReset();
    }
}

// widths needs an entry for each caption. The extent is set first because SetColWidth and SetCell
// ignore columns outside it.
void qsStringGrid::SetColumns(const std::vector<const char*>& captions, const std::vector<int>& widths)
{
    const int count = static_cast<int>(captions.size());
    SetColCount(count);
    SetRowCount(2);
    for (int col = 0; col < count; ++col) {
        SetColWidth(col, widths[static_cast<std::size_t>(col)]);
        SetCell(col, 0, captions[static_cast<std::size_t>(col)]);
    }
}

void qsStringGrid::Changed()
{
    if (updateDepth_ > 0)
        pendingReset_ = true;
    else if (OnReset)
        OnReset();
}

void qsStringGrid::ClearToOneEmptyRow()
{
    UpdateScope update(*this);
    RowChanging(-1);
    SetRowCount(2);
    // Only the captions and row 1 are left by now. Own and the fresh row must come before the
    // pool's Release, so that neither still relies on pool storage.
    rows_[0].Own();
    rows_[1] = CellRow();
    pool_.Release();
    // Row 1 was replaced after SetRowCount had refreshed the kept numbers, so they are read again
    // for it.
    KeepRow(1);
    ++dataRevision_;
    ++textRevision_;
    pendingReset_ = true;
}

void qsStringGrid::SetRowCells(int row, const std::vector<std::string_view>& cells)
{
    SetRowCells(row, cells.data(), cells.size());
}

// Writing at RowCount() appends, and a row further on is refused so that no gap arises. The cells
// are read again after the row is replaced, so they must not be views into the row being
// overwritten.
void qsStringGrid::SetRowCells(int row, const std::string_view* cells, std::size_t count)
{
    if (row < 0 || row > RowCount())
        return;
    count = std::min(count, static_cast<std::size_t>(colCount_));
    const auto at = static_cast<std::size_t>(row);
    if (row < RowCount()) {
        RowChanging(row);
        // A replaced row's pool bytes would lie unused till the next load.
        rows_[at] = CellRow(cells, count);
    } else {
        rows_.emplace_back(cells, count, pool_);
    }
    // The texts just packed are the cells: read the numbers from them.
    for (KeptColumn& kept : kept_) {
        if (kept.values.size() <= at)
            kept.values.resize(rows_.size());
        const auto col = static_cast<std::size_t>(kept.col);
        // A column past the given cells is read as empty text, matching what Cell will return for
        // it.
        kept.values[at] = kept.Of(col < count ? cells[col] : std::string_view());
    }
    if (row > 0)
        ++dataRevision_;
    ++textRevision_;
    Changed();
}

void qsStringGrid::ReserveRows(std::size_t rows)
{
    rows_.reserve(rows);
    for (KeptColumn& kept : kept_)
        kept.values.reserve(rows);
}

} // namespace quendril
