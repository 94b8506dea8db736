// The group: markers taken in the map's rectangle and rows selected in the
// planets table are one set of planets; Escape empties it.
#include "mainwindow.h"

#include "application.h"
#include "mappanel.h"
#include "reportformat.h"
#include "stringgridview.h"

#include <QAction>
#include <QTableView>
#include <unordered_map>

// The map panel holds the group and the table mirrors it: groupChanged marks the rows, and
// rowsMarked sends the user's selection back through setGroup.
void TForm1::createGroup()
{
    LPlanetsView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LPlanetsView->frozenColumn()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Ungroup1 = new QAction(this);
    Ungroup1->setObjectName(QStringLiteral("Ungroup1"));
    Ungroup1->setShortcut(QKeySequence(Qt::Key_Escape));
    // Escape empties the group only while the focus is in the map or one of the tables.
    Ungroup1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    for (QWidget* owner : std::initializer_list<QWidget*>{Panel5, LPlanetsView, LRacesView})
        owner->addAction(Ungroup1);
    connect(Ungroup1, &QAction::triggered, this, [this] { guarded([this] { Panel5->clearGroup(); }); });
    connect(Panel5, &MapPanel::groupChanged, this, [this] { guarded([this] { showGroupInTable(); }); });
    connect(LPlanetsView, &StringGridView::rowsMarked, this, [this] { guarded([this] { groupFromTable(); }); });
    // A reset grid loses its selection, so the rows are marked again from the group.
    connect(LPlanetsView, &StringGridView::gridWasReset, this, [this] { guarded([this] { showGroupInTable(); }); });
}

std::vector<int> TForm1::groupRows() const
{
    const std::vector<int> numbers = Panel5->group().Numbers();
    if (numbers.empty())
        return {};
    std::unordered_map<int, int> rowOf;
    // Runs from the bottom up so that the topmost row wins when a number occurs twice: with 12 in
    // rows 4 and 9, row 4 is written last and stays.
    for (int row = LPlanets.RowCount() - 1; row >= 1; --row)
        rowOf[LPlanets.GetCellInt(quendril::pcol::kNumber, row)] = row;
    std::vector<int> rows;
    // The rows follow the order of the group's numbers, and a number without a row is skipped.
    for (int number : numbers)
        if (auto found = rowOf.find(number); found != rowOf.end())
            rows.push_back(found->second);
    return rows;
}

void TForm1::showGroupInTable()
{
    LPlanetsView->showMarkedRows(groupRows());
}

void TForm1::groupFromTable()
{
    std::vector<int> numbers;
    for (int row : LPlanetsView->markedRows()) {
        const int number = LPlanets.GetCellInt(quendril::pcol::kNumber, row);
        // Rows whose number is out of range or has no marker cannot join the group.
        if (number >= 1 && number <= LPlanets.Planets() && Panel5->markers().Find(number))
            numbers.push_back(number);
    }
    Panel5->setGroup(numbers);
}
