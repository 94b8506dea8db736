#pragma once
// One section of the survey as a sortable list: the cells come as the core
// wrote them; a click on a caption sorts by that column (as numbers where the
// cells are numbers, "-" first), and a new result keeps the chosen order.
// A long section may give its cells on demand: only the rows shown are
// written, and a sort writes only the cells of its column.
#include "surveytext.h"

#include <QAbstractTableModel>

#include <functional>
#include <vector>

class SurveyListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SurveyListModel(std::vector<std::string> captions, QObject* parent = nullptr);

    void setSection(quendril::SurveySection section);
    // count rows, the cell of row i and column c from cellAt(i, c), in the core's order.
    void setRows(std::vector<std::string> captions, int count, std::function<std::string(int, int)> cellAt);
    // The cells of a shown row, as the core wrote them.
    const std::vector<std::string>& cellsAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Column -1: the core's own order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void applyOrder();
    const std::vector<std::string>& made(int sourceRow) const;

    std::vector<std::string> captions_;
    int count_ = 0;
    std::function<std::string(int, int)> cellAt_;
    mutable std::vector<std::vector<std::string>> rows_;
    mutable std::vector<char> madeRows_;
    std::vector<int> order_; // shown row -> source row
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};
