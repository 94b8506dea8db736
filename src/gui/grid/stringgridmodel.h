#pragma once
// The cells of a qsStringGrid for Qt views, served on demand. Model row r is
// grid row r + 1; the grid's caption row is the horizontal header.
#include <QAbstractTableModel>

namespace quendril {
class qsStringGrid;
}

class StringGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The quendril::CellLook of a cell or caption, as an int.
    static constexpr int CellLookRole = Qt::UserRole + 1;

    explicit StringGridModel(quendril::qsStringGrid& grid, QObject* parent = nullptr);

    quendril::qsStringGrid& grid() const { return grid_; }
    static int gridRow(int modelRow) { return modelRow + 1; }
    static int modelRow(int gridRow) { return gridRow - 1; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The grid has already changed when it tells us.
    void gridReset();
    void gridCellChanged(int col, int row);

private:
    quendril::qsStringGrid& grid_;
};
