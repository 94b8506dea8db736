/*
 * Gives Qt views the grid's texts and looks, read from the grid at each request and converted from
 * its code page, so no copy can go stale. The two grid... methods change no data; they tell the
 * views to ask again. Grid rows count the caption and model rows do not, so row numbers must be
 * converted on the way in and out.
 */
#include "stringgridmodel.h"

#include "cp1251.h"
#include "stringgrid.h"

StringGridModel::StringGridModel(quendril::qsStringGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid)
{
}

int StringGridModel::rowCount(const QModelIndex& parent) const
{
    // A grid without rows gives 0, not -1. A valid parent gives 0 because table cells have no
    // children.
    return parent.isValid() ? 0 : std::max(grid_.RowCount() - 1, 0);
}

int StringGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : grid_.ColCount();
}

QVariant StringGridModel::data(const QModelIndex& index, int role) const
{
    // Turns away indexes of another model or out of range before the grid is read.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const int row = gridRow(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return fromCp1251(grid_.Cell(index.column(), row));
    case CellLookRole:
        return static_cast<int>(grid_.DrawCell(index.column(), row));
    default:
        return {};
    }
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= grid_.ColCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return fromCp1251(grid_.Cell(section, 0));
    case CellLookRole:
        return static_cast<int>(grid_.DrawCell(section, 0));
    default:
        return {};
    }
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex& index) const
{
    // The fixed column takes no clicks or keys, as the caption row takes none.
    if (!index.isValid() || index.column() == 0)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void StringGridModel::gridReset()
{
    // Nothing stands between the two calls because the grid has already changed; the views still
    // drop their indexes and selection.
    beginResetModel();
    endResetModel();
}

void StringGridModel::gridCellChanged(int col, int row)
{
    // The caption row has no model index, so its change is announced as header data.
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, col, col);
        return;
    }
    const QModelIndex changed = index(modelRow(row), col);
    emit dataChanged(changed, changed, {Qt::DisplayRole, CellLookRole});
}
