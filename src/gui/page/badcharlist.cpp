/*
 * Shows findings in a read-only table of three columns and reports the one the user activates. The
 * nested model owns the findings: setFindings replaces them as a whole, while the view, count and
 * the activation handler read the same vector. A row number is therefore directly an index into
 * it.
 */
#include "badcharlist.h"

#include "cp1251.h"

#include <QAbstractTableModel>
#include <QHeaderView>

#include <string_view>
#include <utility>

class BadCharList::Model : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    std::vector<quendril::BadCharFinding> findings;

    void replace(std::vector<quendril::BadCharFinding> replacement)
    {
        // The swap must stand between these two calls, so the view drops its old indexes and asks
        // for the row count again.
        beginResetModel();
        findings = std::move(replacement);
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override
    {
        // A valid parent is a cell, and cells have no children in a flat table.
        return parent.isValid() ? 0 : static_cast<int>(findings.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const quendril::BadCharFinding& finding = findings[static_cast<std::size_t>(index.row())];
        switch (index.column()) {
        case 0:
            return QString::number(finding.lineNumber);
        case 1:
            return QString::number(finding.position);
        default:
            // The character is a single byte, viewed as a string of length one for conversion.
            return fromCp1251(std::string_view(&finding.character, 1));
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
            return {};
        switch (section) {
        case 0:
            return QStringLiteral("Строка");
        case 1:
            return QStringLiteral("Символ N");
        default:
            return QStringLiteral("Символ");
        }
    }
};

// The view is the model's parent, so Qt deletes the model with it.
BadCharList::BadCharList(QWidget* parent) : QTableView(parent), model_(new Model(this))
{
    setObjectName(QStringLiteral("BadCharList"));
    setModel(model_);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setStretchLastSection(true);
    connect(this, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        const quendril::BadCharFinding& finding = model_->findings[static_cast<std::size_t>(index.row())];
        // Sends the column, not the position shown in the table; the two are separate fields of a
        // finding.
        emit findingChosen(static_cast<int>(finding.lineNumber), static_cast<int>(finding.column));
    });
}

void BadCharList::setFindings(std::vector<quendril::BadCharFinding> findings)
{
    model_->replace(std::move(findings));
}

int BadCharList::count() const
{
    return static_cast<int>(model_->findings.size());
}
