/*
 * Serves rows of Windows-1251 text to a table view through order_, which maps a shown row to a
 * source row, so a sort rebuilds that map and leaves the rows where they are. Rows arrive complete
 * through setSection, or as a count and a callback through setRows; madeRows_ tells which rows
 * already hold their cells. Both setters run applyOrder inside the model reset, so the chosen
 * column also orders the new rows. Text is converted for display in data and headerData.
 */
#include "surveylistmodel.h"

#include "cp1251.h"
#include "numbers.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace {

// A cell that is a number sorts by its value, before every text.
struct SortKey {
    std::optional<double> number;
    std::string text;
    bool operator<(const SortKey& other) const
    {
        // By value 9 comes before 10, where as text "10" would come before "9".
        if (number && other.number)
            return *number < *other.number;
        if (number || other.number)
            return number.has_value();
        return text < other.text;
    }
};

// Only a cell that is no number keeps its text for the key.
SortKey keyOf(std::string cell)
{
    // Minus infinity puts the no-value cell before every finite number when ascending, and after
    // them when descending.
    if (cell == quendril::kSurveyNoValue)
        return {-std::numeric_limits<double>::infinity(), {}};
    const std::optional<double> number = quendril::StrToDouble(cell);
    return {number, number ? std::string() : std::move(cell)};
}

} // namespace

SurveyListModel::SurveyListModel(std::vector<std::string> captions, QObject* parent)
    : QAbstractTableModel(parent), captions_(std::move(captions))
{
}

void SurveyListModel::setSection(quendril::SurveySection section)
{
    beginResetModel();
    captions_ = std::move(section.captions);
    count_ = static_cast<int>(section.rows.size());
    rows_ = std::move(section.rows);
    // Complete rows are all marked as made, so the null cellAt_ below is not called for them.
    madeRows_.assign(rows_.size(), 1);
    cellAt_ = nullptr;
    applyOrder();
    endResetModel();
}

void SurveyListModel::setRows(std::vector<std::string> captions, int count,
                              std::function<std::string(int, int)> cellAt)
{
    beginResetModel();
    captions_ = std::move(captions);
    // A negative count would turn into a huge size in the casts below.
    count_ = std::max(count, 0);
    rows_.assign(static_cast<std::size_t>(count_), {});
    madeRows_.assign(static_cast<std::size_t>(count_), 0);
    // The callback must be in place before applyOrder, which may ask it for the cells of the
    // sorted column.
    cellAt_ = std::move(cellAt);
    applyOrder();
    endResetModel();
}

const std::vector<std::string>& SurveyListModel::made(int sourceRow) const
{
    const auto i = static_cast<std::size_t>(sourceRow);
    // A row is written once, on its first use, and then kept until the next setSection or setRows.
    if (!madeRows_[i]) {
        std::vector<std::string>& cells = rows_[i];
        cells.clear();
        for (int col = 0; col < static_cast<int>(captions_.size()); ++col)
            cells.push_back(cellAt_(sourceRow, col));
        madeRows_[i] = 1;
    }
    return rows_[i];
}

const std::vector<std::string>& SurveyListModel::cellsAt(int row) const
{
    // Static, so the reference returned for a row out of range stays valid after the call.
    static const std::vector<std::string> none;
    if (row < 0 || row >= static_cast<int>(order_.size()))
        return none;
    return made(order_[static_cast<std::size_t>(row)]);
}

int SurveyListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int SurveyListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(captions_.size());
}

QVariant SurveyListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const std::vector<std::string>& cells = cellsAt(index.row());
    if (index.column() < 0 || index.column() >= static_cast<int>(cells.size()))
        return {};
    return fromCp1251(cells[static_cast<std::size_t>(index.column())]);
}

QVariant SurveyListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Rows are numbered by shown position from 1, so the numbers stay put when a sort moves the
    // rows.
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= static_cast<int>(captions_.size()))
        return {};
    return fromCp1251(captions_[static_cast<std::size_t>(section)]);
}

void SurveyListModel::sort(int column, Qt::SortOrder order)
{
    emit layoutAboutToBeChanged();
    sortColumn_ = column;
    sortOrder_ = order;
    applyOrder();
    emit layoutChanged();
}

void SurveyListModel::applyOrder()
{
    order_.resize(static_cast<std::size_t>(count_));
    // Each sort starts from the source order, not from the previous sort, so ties do not depend on
    // earlier clicks.
    std::iota(order_.begin(), order_.end(), 0);
    if (sortColumn_ < 0 || sortColumn_ >= static_cast<int>(captions_.size()))
        return;
    const auto col = static_cast<std::size_t>(sortColumn_);
    // One key per source row, built before sorting, so the comparisons do not call cellAt_ again
    // and again.
    std::vector<SortKey> keys;
    keys.reserve(static_cast<std::size_t>(count_));
    for (int row = 0; row < count_; ++row) {
        const auto i = static_cast<std::size_t>(row);
        // A made row too short for the column sorts as empty text; a row not yet made is asked for
        // this one cell and stays unmade.
        if (madeRows_[i])
            keys.push_back(keyOf(col < rows_[i].size() ? rows_[i][col] : std::string()));
        else
            keys.push_back(keyOf(cellAt_(row, sortColumn_)));
    }
    // Equal keys keep the core's order, in either direction.
    if (sortOrder_ == Qt::AscendingOrder)
        std::stable_sort(order_.begin(), order_.end(), [&keys](int a, int b) { return keys[a] < keys[b]; });
    else
        std::stable_sort(order_.begin(), order_.end(), [&keys](int a, int b) { return keys[b] < keys[a]; });
}
