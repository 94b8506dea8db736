/*
 * Drives the main window with simulated mouse and keyboard input and checks how groups of planets
 * are chosen, emptied, moved and resized. The tests share one set of six planets, loaded into a
 * fresh window before each of them. A group comes from a Ctrl+drag rectangle on the map or from
 * rows selected in the planets table, and it is read back from either side to see that both agree.
 * A move or a size change of the group must arrive as one undo step.
 */
#include "reportformat.h"
#include "stringgridmodel.h"
#include "stringgridview.h"
#include "windowfixture.h"

#include <QAction>
#include <QHeaderView>
#include <QUndoStack>
#include <QtTest>

using namespace quendril;
using quendril::testing_map::PlanetSpec;

namespace {

// Five planets on a diagonal near the origin and one far off, all of the
// largest size: 10-pixel markers, 2 pixels per unit on a 440-pixel map.
const std::vector<PlanetSpec> kPlanets = {
    {"1", "10", "10", "8", "Alpha"}, {"2", "20", "15", "8", "Beta"},  {"3", "30", "20", "8", "Alpha"},
    {"4", "40", "25", "8", "Beta"},  {"5", "50", "30", "8", "Alpha"}, {"6", "150", "150", "8", "Beta"}};

std::vector<int> members(TForm1& w)
{
    return w.Panel5->group().Numbers();
}

} // namespace

class TestWindowGroup : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        f = std::make_unique<WindowFixture>();
        f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kPlanets));
    }
    void cleanup() { f.reset(); }

    void ctrlDragOnTheBareMapTakesTheMarkersInsideIntoTheGroup()
    {
        TForm1& w = *f->window;
        // Marker n starts at 20 + 2X, 20 + 2Y and its centre is 5 pixels further in: planet 1 at
        // (45, 45), planet 5 at (125, 85). These five centres lie in the rectangle; planet 6, at
        // (325, 325), does not.
        band(QPoint(30, 30), QPoint(140, 100));
        QCOMPARE(members(w), (std::vector<int>{1, 2, 3, 4, 5}));
        QCOMPARE(w.LPlanetsView->markedRows(), (std::vector<int>{1, 2, 3, 4, 5}));
        for (int row = 1; row <= 5; ++row)
            QVERIFY(w.LPlanetsView->selectionModel()->isRowSelected(StringGridModel::modelRow(row), {}));
        QVERIFY(!w.LPlanetsView->selectionModel()->isRowSelected(StringGridModel::modelRow(6), {}));
        // A second rectangle joins the group; a marker's centre must be inside.
        band(QPoint(335, 335), QPoint(400, 400));
        QCOMPARE(members(w), (std::vector<int>{1, 2, 3, 4, 5}));
        // This rectangle holds the centre (325, 325) of planet 6; the one before began at 335,
        // beyond the marker's edge at 330.
        band(QPoint(315, 315), QPoint(330, 330));
        QCOMPARE(members(w).size(), std::size_t(6));
        // The white ring shows the members.
        const QImage shot = w.Panel5->grab().toImage();
        // (45, 38) is 7 pixels above the centre of marker 1, so outside its 5-pixel radius and on
        // the ring.
        QCOMPARE(shot.pixelColor(QPoint(45, 38)), QColor(Qt::white));
        QVERIFY(w.UndoStack->count() == 0); // choosing a group is no edit
    }

    void escapeAndAPlainClickOnTheBareMapEmptyTheGroup()
    {
        TForm1& w = *f->window;
        band(QPoint(30, 30), QPoint(140, 100));
        // No marker stands at (300, 30). With Ctrl the click adds nothing and the group is kept;
        // without it the same click clears the group on the map and the marks in the table.
        QTest::mouseClick(w.Panel5, Qt::LeftButton, Qt::ControlModifier, QPoint(300, 30));
        QCOMPARE(members(w).size(), std::size_t(5)); // Ctrl+click is an empty rectangle
        QTest::mouseClick(w.Panel5, Qt::LeftButton, {}, QPoint(300, 30));
        QVERIFY(members(w).empty());
        QVERIFY(w.LPlanetsView->markedRows().empty());

        band(QPoint(30, 30), QPoint(140, 100));
        w.LPlanetsView->setFocus();
        // Escape is tried with the focus on the table and then on the map. The group is chosen
        // anew in between, since the first key has already emptied it.
        QTest::keyClick(w.LPlanetsView, Qt::Key_Escape);
        QVERIFY(members(w).empty());
        band(QPoint(30, 30), QPoint(140, 100));
        w.Panel5->setFocus();
        QTest::keyClick(w.Panel5, Qt::Key_Escape);
        QVERIFY(members(w).empty());
    }

    void rowsSelectedInThePlanetsTableAreTheGroup()
    {
        TForm1& w = *f->window;
        clickRow(2, {});
        QVERIFY(members(w).empty()); // one row is the current one, not a group
        clickRow(4, Qt::ControlModifier);
        clickRow(5, Qt::ControlModifier);
        QCOMPARE(members(w), (std::vector<int>{2, 4, 5}));
        clickRow(1, {});
        QVERIFY(members(w).empty());
        clickRow(3, Qt::ShiftModifier);
        QCOMPARE(members(w), (std::vector<int>{1, 2, 3}));
        // A sort moves the rows; the group stays on its planets.
        w.LPlanets.SortByCol(pcol::kY);
        w.LPlanets.SortByCol(pcol::kY); // descending is not a thing: same order, rows anew
        w.LPlanets.SortByCol(pcol::kRace);
        std::vector<int> marked;
        // Sorting by race takes the planets out of number order, so the marked rows are turned
        // back into planet numbers and sorted before they are compared.
        for (int row : w.LPlanetsView->markedRows())
            marked.push_back(w.LPlanets.GetCellInt(pcol::kNumber, row));
        std::sort(marked.begin(), marked.end());
        QCOMPARE(marked, (std::vector<int>{1, 2, 3}));
    }

    void draggingAMemberMovesTheGroupAndDropsEachWhereItStands()
    {
        TForm1& w = *f->window;
        band(QPoint(30, 30), QPoint(140, 100));
        f->drag(3, QPoint(100, 100)); // from (80, 60): 20 right, 40 down
        QCOMPARE(f->marker(1)->left, 60);
        QCOMPARE(f->marker(1)->top, 80);
        // X comes from the centre, not the left edge: (60 + 5 - 20) / 2 = 22.50, and Y is (80 + 5
        // - 20) / 2 = 32.50.
        QCOMPARE(w.LPlanets.Cell(pcol::kX, 1), std::string("22.50")); // centre 65, 85
        QCOMPARE(w.LPlanets.Cell(pcol::kY, 1), std::string("32.50"));
        QCOMPARE(w.LPlanets.Cell(pcol::kX, 5), std::string("62.50"));
        QCOMPARE(w.LPlanets.Cell(pcol::kY, 5), std::string("52.50"));
        for (int n = 1; n <= 5; ++n)
            QCOMPARE(f->marker(n)->fill, kYellow);
        QCOMPARE(f->marker(6)->left, 320);
        QCOMPARE(w.LPlanets.Cell(pcol::kX, 6), std::string("150"));
        // The member that was dragged becomes the current row.
        QCOMPARE(w.LPlanets.Row(), 3);
        QCOMPARE(QString::fromStdString(f->marker(2)->hint).left(15), QStringLiteral("#2  X=32.50  Y="));
        QCOMPARE(members(w).size(), std::size_t(5)); // the group stays for the next command
        QCOMPARE(w.Undo1->text(), QStringLiteral("Отменить перемещение группы планет (5)"));

        w.Undo1->trigger();
        QCOMPARE(f->marker(1)->left, 40);
        QCOMPARE(w.LPlanets.Cell(pcol::kX, 5), std::string("50"));

        // A marker outside the group is dragged alone.
        f->drag(6, QPoint(300, 300));
        QCOMPARE(f->marker(1)->left, 40);
        QCOMPARE(w.Undo1->text(), QStringLiteral("Отменить перемещение планеты 6"));
    }

    void sizeOfTheGroupIsAskedOnceAndWrittenIntoEveryRow()
    {
        TForm1& w = *f->window;
        band(QPoint(30, 30), QPoint(140, 100));
        f->platform.inputAnswers.push_back(QStringLiteral("12"));
        w.PopInd1->trigger();
        QCOMPARE(f->platform.inputPrompts.size(), 1);
        for (int row = 1; row <= 5; ++row)
            for (int col : {pcol::kSize, pcol::kPop, pcol::kInd})
                QCOMPARE(w.LPlanets.Cell(col, row), std::string("12.00"));
        QCOMPARE(w.LPlanets.Cell(pcol::kSize, 6), std::string("8"));
        QCOMPARE(w.UndoStack->count(), 1);
        w.Undo1->trigger();
        for (int row = 1; row <= 5; ++row)
            QCOMPARE(w.LPlanets.Cell(pcol::kSize, row), std::string("8"));
        // The kPop cell began as 10 and kSize as 8, so undo has to bring back each column's own
        // text instead of one common value.
        QCOMPARE(w.LPlanets.Cell(pcol::kPop, 1), std::string("10"));
    }

private:
    void band(const QPoint& from, const QPoint& to)
    {
        QWidget* panel = f->window->Panel5;
        QTest::mousePress(panel, Qt::LeftButton, Qt::ControlModifier, from);
        QTest::mouseMove(panel, to);
        QTest::mouseRelease(panel, Qt::LeftButton, Qt::ControlModifier, to);
    }

    // Clicks a cell of the given grid row with mouse events, so that the view's own selection
    // rules apply. visualRect gives viewport coordinates, which is why the click goes to the
    // viewport and not to the view.
    void clickRow(int row, Qt::KeyboardModifiers modifiers)
    {
        StringGridView* view = f->window->LPlanetsView;
        const QModelIndex index = view->model()->index(StringGridModel::modelRow(row), 3);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(index).center());
    }

    std::unique_ptr<WindowFixture> f;
};

QTEST_MAIN(TestWindowGroup)
#include "tst_windowgroup.moc"
