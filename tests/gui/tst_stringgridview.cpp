/*
 * Puts a StringGridView over a grid and checks that the two stay in step both ways: changes made
 * in the grid show up in the model and the view, while clicks, keys and header resizes in the view
 * come back to the grid. Grid row 0 holds the captions, so model row r is grid row r + 1, and
 * columns keep their numbers. Column 0 is shown by a separate frozen table with its own header,
 * which is why tests of that column go through frozenColumn(). Colours are checked on the pixels
 * of a grabbed image.
 */
#include "columnfit.h"
#include "cp1251.h"
#include "listplanets.h"
#include "stringgrid.h"
#include "stringgridmodel.h"
#include "stringgridview.h"
#include "vexmorreport.h"

#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <random>

using namespace quendril;

namespace {

// Column 0 numbers, column 1 names, further columns tagged by row.
void Fill(qsStringGrid& grid, int rows, int cols = 4)
{
    grid.SetColCount(cols);
    // One row more than asked for, since row 0 is taken by the captions.
    grid.SetRowCount(rows + 1);
    for (int col = 0; col < cols; ++col)
        grid.SetCell(col, 0, "c" + std::to_string(col));
    for (int row = 1; row <= rows; ++row) {
        // The numbers run downwards, so an ascending sort has to turn the rows round: with 5 rows,
        // row 1 holds 5 and row 5 holds 1.
        grid.SetCell(0, row, std::to_string(rows + 1 - row));
        // Row 1 gets "beta", so a sort by name that does nothing leaves the wrong text on top.
        grid.SetCell(1, row, row % 2 ? "beta" : "alpha");
        for (int col = 2; col < cols; ++col)
            grid.SetCell(col, row, "r" + std::to_string(row));
    }
    grid.ColsIsNum = "0";
}

// A grid that shows each marked look once, to check the view's colours.
class LookGrid : public qsStringGrid {
public:
    // Positions are the grid's, captions included: (0, 1) is model index (0, 0), in the frozen
    // table, and (2, 2) is model index (1, 2), in the main one. Other cells keep the look of the
    // base class.
    CellLook DrawCell(int col, int row) const override
    {
        if (col == 0 && row == 1)
            return CellLook::OwnerRace;
        if (col == 2 && row == 2)
            return CellLook::ForSortCaption;
        return qsStringGrid::DrawCell(col, row);
    }
};

// Gives a header section's rectangle in the coordinates of the widget `in`. An image grabbed from
// that same widget can then be read at this rectangle without further shifting.
QRect SectionRect(QHeaderView* header, int section, QWidget* in)
{
    QRect rect(header->sectionViewportPosition(section), 0, header->sectionSize(section), header->height());
    return QRect(header->viewport()->mapTo(in, rect.topLeft()), rect.size());
}

QRect CellRect(QTableView* view, const QModelIndex& index, QWidget* in)
{
    // visualRect already allows for scrolling but counts from the table's viewport, so the corner
    // still has to be mapped to the grabbed widget.
    QRect rect = view->visualRect(index);
    return QRect(view->viewport()->mapTo(in, rect.topLeft()), rect.size());
}

// A pixel in the right half of a cell, away from its text and lines.
QColor Background(const QImage& image, const QRect& rect)
{
    return image.pixelColor(rect.right() - 4, rect.bottom() - 3);
}

bool HasTextIn(const QImage& image, const QRect& rect, const QColor& text)
{
    // Smoothed text has few pixels of the exact colour, so a difference of up to 39 in each
    // channel passes. Yellow text (255, 255, 0) is still told from a red ground (255, 0, 0), where
    // green is 255 off.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - text.red()) < 40 && std::abs(c.green() - text.green()) < 40 &&
                std::abs(c.blue() - text.blue()) < 40)
                return true;
        }
    return false;
}

void Show(QWidget& widget)
{
    widget.resize(500, 300);
    widget.show();
    // Clicks need a window that is really on the screen. A failure here leaves just this helper:
    // the test is marked as failed, but its caller runs on.
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
}

} // namespace

class TestStringGridView : public QObject {
    Q_OBJECT
private slots:
    void modelFollowsTheGrid();
    void captionClickSorts_data();
    void captionClickSorts();
    void cellClickSelectsThroughTheGrid();
    void fixedColumnTakesNoClicks();
    void keysMoveTheCurrentCell();
    void gridMovesTheView();
    void columnLayoutComesFromTheGrid();
    void userResizesReachTheGrid();
    void columnsFitTheirWidestText_data();
    void columnsFitTheirWidestText();
    void captionColours_data();
    void captionColours();
    void cellColours();
    void hourglassDuringSort();
    void cellChangesReachTheView();
};

void TestStringGridView::modelFollowsTheGrid()
{
    TVexmorReport report;
    // The race comes from the heading above a planet's line: "2 1.5 2.5 Мир 10" becomes a row with
    // its name in column 1 and Ка in column 11. The last section has a line without name or size,
    // and it still counts as the third planet.
    report.Lines = {"1", "2", "3", "4", "5", "6", "7", "\xCA\xE0 Planets", "#",
                    "2 1.5 2.5 \xCC\xE8\xF0 10", "1 3 4 Terra 20", "", "Unidentified Planets", "#", "3 5 6"};
    TListPlanets planets;
    planets.SetVexmorReport(&report);
    StringGridView view(planets);
    StringGridModel* model = view.gridModel();
    // The tester listens to the model's signals and fails the test when they don't agree with the
    // rows and columns. It is attached before the load so that it sees each later change of shape.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    QCOMPARE(planets.LoadPlanets(), 3);
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->columnCount(), 15);
    QCOMPARE(model->data(model->index(0, 1)).toString(), QString::fromUtf8("Мир"));
    QCOMPARE(model->data(model->index(0, 11)).toString(), QString::fromUtf8("Ка"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("NamePlanet"));
    // Loaded as 2, 1, 3, the planets now stand as 1, 2, 3. Grid row 2, renamed below, is therefore
    // planet 2 and shows as model row 1.
    planets.SortByCol(0);
    QCOMPARE(model->data(model->index(0, 0)).toString(), QStringLiteral("1"));
    QCOMPARE(model->headerData(0, Qt::Horizontal, StringGridModel::CellLookRole).toInt(),
             static_cast<int>(CellLook::SortCaption));
    planets.SetCell(1, 2, "Gaia");
    QCOMPARE(model->data(model->index(1, 1)).toString(), QStringLiteral("Gaia"));
    planets.SetColCount(16);
    QCOMPARE(model->columnCount(), 16);
    // Without a report the table falls back to the captions and one row. Taking that row away too
    // leaves a model of no rows.
    planets.SetVexmorReport(nullptr);
    QCOMPARE(model->rowCount(), 1);
    planets.SetRowCount(1);
    QCOMPARE(model->rowCount(), 0);
    // In a model without rows index(0, 0) is invalid, and flags() has to answer for such an index
    // as well.
    QVERIFY(!(model->flags(model->index(0, 0)) & Qt::ItemIsEnabled));
}

void TestStringGridView::captionClickSorts_data()
{
    // The expected texts rest on Fill with 5 rows: the 1 starts in the last row and "alpha" in the
    // second, so neither is on top before the click.
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("first");
    QTest::newRow("numeric frozen column") << 0 << QStringLiteral("1");
    QTest::newRow("text column") << 1 << QStringLiteral("alpha");
}

void TestStringGridView::captionClickSorts()
{
    QFETCH(int, col);
    QFETCH(QString, first);
    qsStringGrid grid;
    Fill(grid, 5);
    int selections = 0;
    grid.OnSelectCell = [&selections](int, int) { ++selections; };
    StringGridView view(grid);
    Show(view);
    QHeaderView* header = col == 0 ? view.frozenColumn()->horizontalHeader() : view.horizontalHeader();
    // The click lands five pixels inside the section, since a press on the border between two
    // sections would start a resize instead of a sort.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(col) + 5, header->height() / 2));
    QCOMPARE(grid.SortCol, col);
    QCOMPARE(QString::fromStdString(std::string(grid.Cell(col, 1))), first);
    QCOMPARE(view.gridModel()->data(view.gridModel()->index(0, col)).toString(), first);
    // A caption click sorts and does no more: the select hook stays quiet, and one cell remains
    // selected where a plain table view would select the whole column.
    QCOMPARE(selections, 0);
    QCOMPARE(view.selectionModel()->selectedIndexes().size(), 1);
}

void TestStringGridView::cellClickSelectsThroughTheGrid()
{
    qsStringGrid grid;
    Fill(grid, 8);
    QList<QList<int>> calls;
    // Records the target together with the grid's own position at that moment, which shows whether
    // the hook runs before or after the move.
    grid.OnSelectCell = [&](int col, int row) { calls << QList<int>{col, row, grid.Col(), grid.Row()}; };
    StringGridView view(grid);
    Show(view);
    const QModelIndex target = view.gridModel()->index(3, 2);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(target).center());
    // Model index (3, 2) is column 2, row 4. The trailing 1, 1 is the old position: the hook is
    // called first and the grid moves afterwards.
    QCOMPARE(calls, (QList<QList<int>>{{2, 4, 1, 1}}));
    QCOMPARE(grid.Row(), 4);
    QCOMPARE(grid.Col(), 2);
    QCOMPARE(view.currentIndex(), target);
    // A second click on the cell that is already current must not call the hook again.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(target).center());
    QCOMPARE(calls.size(), 1);
}

void TestStringGridView::fixedColumnTakesNoClicks()
{
    qsStringGrid grid;
    Fill(grid, 8);
    int selections = 0;
    grid.OnSelectCell = [&selections](int, int) { ++selections; };
    StringGridView view(grid);
    Show(view);
    QTableView* frozen = view.frozenColumn();
    // Aims at grid row 5 in the frozen table. The current cell stays at column 1, row 1, so the
    // click may not even change the row.
    QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {},
                      frozen->visualRect(view.gridModel()->index(4, 0)).center());
    QCOMPARE(selections, 0);
    QCOMPARE(grid.Row(), 1);
    QCOMPARE(grid.Col(), 1);
}

void TestStringGridView::keysMoveTheCurrentCell()
{
    qsStringGrid grid;
    Fill(grid, 8);
    QList<QList<int>> calls;
    grid.OnSelectCell = [&](int col, int row) { calls << QList<int>{col, row, grid.Row()}; };
    StringGridView view(grid);
    Show(view);
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_Right);
    QTest::keyClick(&view, Qt::Key_Left);
    QTest::keyClick(&view, Qt::Key_Left);
    // From column 1, row 1 the keys lead to (1, 2), (2, 2) and back to (1, 2). The second Left
    // would enter the fixed column, so it makes no fourth call. The third number is the row before
    // the move: 1 for the Down key, 2 after it.
    QCOMPARE(calls, (QList<QList<int>>{{1, 2, 1}, {2, 2, 2}, {1, 2, 2}}));
}

void TestStringGridView::gridMovesTheView()
{
    qsStringGrid grid;
    Fill(grid, 300, 20);
    // Twenty columns of 80 make 1600 pixels in a window 500 wide, so column 15 cannot be reached
    // without scrolling sideways.
    for (int col = 0; col < 20; ++col)
        grid.SetColWidth(col, 80);
    StringGridView view(grid);
    Show(view);
    grid.MoveCurrent(15, 250);
    const QModelIndex current = view.gridModel()->index(249, 15);
    QCOMPARE(view.currentIndex(), current);
    const QRect cell = view.visualRect(current);
    QVERIFY(view.viewport()->rect().contains(cell));
    // The frozen table lies over the left edge of the main one. A cell can be inside the viewport
    // and still be covered, so its left edge must also clear the frozen width.
    QVERIFY(cell.left() >= view.frozenColumn()->columnWidth(0));
    // The two tables scroll separately; unless their values agree, the frozen cells stand beside
    // the wrong rows.
    QCOMPARE(view.frozenColumn()->verticalScrollBar()->value(), view.verticalScrollBar()->value());
    grid.MoveCurrent(1, 3);
    // Column 1 begins right after column 0, so it is clear of the frozen table only when the view
    // is scrolled fully back.
    QCOMPARE(view.horizontalScrollBar()->value(), 0);
    QVERIFY(view.viewport()->rect().contains(view.visualRect(view.currentIndex())));
}

void TestStringGridView::columnLayoutComesFromTheGrid()
{
    TListPlanets planets;
    StringGridView view(planets);
    Show(view);
    for (int col = 0; col < planets.ColCount(); ++col)
        QCOMPARE(view.columnWidth(col), planets.ColWidth(col));
    QCOMPARE(view.rowHeight(0), 18);
    QCOMPARE(view.horizontalHeader()->height(), 18);
    QCOMPARE(view.frozenColumn()->width(), 36);
    QCOMPARE(view.editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(view.selectionBehavior(), QAbstractItemView::SelectItems);
    QCOMPARE(view.viewport()->palette().color(QPalette::Base), QColor(192, 192, 192));
    // More rows must not bring back default sizes: the widths stay, and a row far down has the
    // same height of 18.
    planets.SetRowCount(40);
    QCOMPARE(view.columnWidth(1), 136);
    QCOMPARE(view.rowHeight(30), 18);
}

void TestStringGridView::userResizesReachTheGrid()
{
    TListPlanets planets;
    StringGridView view(planets);
    Show(view);
    // resizeSection sends the same signal as dragging the border with the mouse, so it takes the
    // user's path to the grid.
    view.horizontalHeader()->resizeSection(2, 90);
    QCOMPARE(planets.ColWidth(2), 90);
    view.frozenColumn()->horizontalHeader()->resizeSection(0, 60);
    QCOMPARE(planets.ColWidth(0), 60);
    // The main table has a column 0 as well, beneath the frozen one. Both must take the new width,
    // or column 1 would start under the frozen table or leave a gap beside it.
    QCOMPARE(view.columnWidth(0), 60);
    QCOMPARE(view.frozenColumn()->width(), 60);
    // A change of rows lays the columns out again from the grid, so a width that had not been
    // stored there would be lost here.
    planets.SetRowCount(10);
    QCOMPARE(view.columnWidth(2), 90);
    QCOMPARE(view.columnWidth(0), 60);
}

void TestStringGridView::columnsFitTheirWidestText_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("small table") << 400;
    QTest::newRow("a table measured in parts") << 60000;
}

// Each column is as wide as the text whose characters add up widest, the
// first of equals: short texts of wide letters against long ones of narrow.
void TestStringGridView::columnsFitTheirWidestText()
{
    QFETCH(int, rows);
    const QFont font = QGuiApplication::font();
    const QFontMetrics metrics(font);
    // Adds up the advance of each character by itself, converted byte by byte from the code page.
    // Spacing between pairs of letters is left out, so the sum can differ from the width of the
    // text measured whole.
    auto added = [&metrics](std::string_view text) {
        int sum = 0;
        for (char c : text)
            sum += metrics.horizontalAdvance(fromCp1251(std::string_view(&c, 1)));
        return sum;
    };
    // The order counts: the first four are narrow, and column 4 draws from those alone.
    const std::string letters[] = {"i", "l", ".", "1", "W", "M", "\xC6", "\xF9", " ", "-"};
    // The fixed seed gives the same table on each run, so a failure can be repeated.
    std::mt19937 rng(9);
    qsStringGrid grid;
    grid.SetColCount(5);
    grid.SetRowCount(rows);
    for (int row = 0; row < grid.RowCount(); ++row)
        for (int col = 0; col < grid.ColCount(); ++col) {
            std::string text;
            // The length grows with the column: at most 2 letters in column 0 and up to 14 narrow
            // ones in column 4. The twelve W put in the last row below are thus the widest text of
            // column 0, and a fit that misses that row fails.
            for (int k = static_cast<int>(rng() % (3 + 3 * col)); k > 0; --k)
                text += letters[rng() % (col == 4 ? 4 : std::size(letters))];
            grid.SetCell(col, row, text);
        }
    // The table's last row is the last of its part, where a part may end early.
    grid.SetCell(0, rows - 1, std::string(12, 'W'));
    const ColumnFit fit(font);
    const std::vector<int> widths = fit.widthsFor(grid);
    QCOMPARE(static_cast<int>(widths.size()), grid.ColCount());
    // Finds the widest text the slow way, over all rows with the caption row included. Starting at
    // -1 lets an empty text win in a column of empty ones, and the strict comparison keeps the
    // first of equals.
    for (int col = 0; col < grid.ColCount(); ++col) {
        std::string_view widest;
        int most = -1;
        for (int row = 0; row < grid.RowCount(); ++row)
            if (added(grid.Cell(col, row)) > most) {
                most = added(grid.Cell(col, row));
                widest = grid.Cell(col, row);
            }
        // The sum picks the text, but the column's width comes from measuring that text as a
        // whole, with 2 pixels added.
        QCOMPARE(widths[static_cast<std::size_t>(col)], fit.widthFor(widest) + 2);
    }
}

void TestStringGridView::captionColours_data()
{
    QTest::addColumn<int>("sortCol");
    QTest::addColumn<QString>("colsForSort");
    QTest::addColumn<int>("col");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");
    // A sortCol of -1 leaves the grid unsorted, so the last row's caption takes its look from
    // ColsForSort alone.
    QTest::newRow("sort caption") << 2 << QString() << 2 << QColor(255, 0, 0) << QColor(255, 255, 0);
    QTest::newRow("frozen sort caption") << 0 << QString() << 0 << QColor(255, 0, 0) << QColor(255, 255, 0);
    QTest::newRow("further caption") << -1 << QStringLiteral("3") << 3 << QColor(255, 0, 0)
                                     << QColor(255, 255, 255);
}

void TestStringGridView::captionColours()
{
    QFETCH(int, sortCol);
    QFETCH(QString, colsForSort);
    QFETCH(int, col);
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    qsStringGrid grid;
    Fill(grid, 4, 5);
    StringGridView view(grid);
    Show(view);
    if (sortCol >= 0)
        grid.SortByCol(sortCol);
    // This is a plain field that is set after the window is shown; the grab below paints the view
    // afresh and so picks it up.
    grid.ColsForSort = colsForSort.toStdString();
    const QImage image = view.grab().toImage();
    QHeaderView* header = col == 0 ? view.frozenColumn()->horizontalHeader() : view.horizontalHeader();
    const QRect section = SectionRect(header, col, &view);
    QCOMPARE(Background(image, section), background);
    QVERIFY(HasTextIn(image, section, text));
    // Column 1 is sorted by in none of the rows, so its caption shows that the red does not
    // spread.
    const QRect other = SectionRect(view.horizontalHeader(), 1, &view);
    QVERIFY(Background(image, other) != QColor(255, 0, 0));
}

void TestStringGridView::cellColours()
{
    LookGrid grid;
    Fill(grid, 4);
    StringGridView view(grid);
    Show(view);
    const QImage image = view.grab().toImage();
    const QRect owner = CellRect(view.frozenColumn(), view.gridModel()->index(0, 0), &view);
    QCOMPARE(Background(image, owner), QColor(0, 0, 255));
    QVERIFY(HasTextIn(image, owner, QColor(0, 255, 255)));
    // The fixed column takes no clicks but is not drawn greyed out.
    const QRect fixed = CellRect(view.frozenColumn(), view.gridModel()->index(1, 0), &view);
    QVERIFY(HasTextIn(image, fixed, view.palette().color(QPalette::Active, QPalette::ButtonText)));
    const QRect marked = CellRect(&view, view.gridModel()->index(1, 2), &view);
    QCOMPARE(Background(image, marked), QColor(255, 0, 0));
    // Grid column 3, row 3 is neither marked nor current, so it shows the ordinary colours.
    const QRect plain = CellRect(&view, view.gridModel()->index(2, 3), &view);
    QCOMPARE(Background(image, plain), QColor(192, 192, 192));
    QVERIFY(HasTextIn(image, plain, QColor(0, 0, 0)));
}

void TestStringGridView::hourglassDuringSort()
{
    qsStringGrid grid;
    Fill(grid, 20);
    StringGridView view(grid);
    // The view has put its own hook here. The test wraps it instead of replacing it, or the cursor
    // would never change.
    std::function<void(bool)> viewHook = grid.OnBusy;
    QVERIFY(viewHook);
    QList<bool> waiting;
    grid.OnBusy = [&](bool busy) {
        // The view's hook goes first, so the cursor read next is the one it has just set or taken
        // back.
        viewHook(busy);
        const QCursor* cursor = QGuiApplication::overrideCursor();
        waiting << (cursor && cursor->shape() == Qt::WaitCursor);
    };
    grid.SortByCol(1);
    QCOMPARE(waiting, (QList<bool>{true, false}));
    // Override cursors are stacked, so one that was set twice and restored once would still be
    // found here.
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestStringGridView::cellChangesReachTheView()
{
    qsStringGrid grid;
    Fill(grid, 4);
    StringGridView view(grid);
    QSignalSpy cells(view.gridModel(), &QAbstractItemModel::dataChanged);
    QSignalSpy captions(view.gridModel(), &QAbstractItemModel::headerDataChanged);
    QSignalSpy resets(view.gridModel(), &QAbstractItemModel::modelReset);
    grid.SetCell(2, 3, "x");
    QCOMPARE(cells.size(), 1);
    QCOMPARE(cells.at(0).at(0).toModelIndex(), view.gridModel()->index(2, 2));
    // Row 0 is no model row, so a change there is reported as a header change and the count of
    // cell changes stays as it was.
    grid.SetCell(1, 0, "caption");
    QCOMPARE(captions.size(), 1);
    QCOMPARE(view.gridModel()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("caption"));
    // Changes between BeginUpdate and EndUpdate are gathered into a single reset. The cell count
    // stays at the 1 from before, and 9 grid rows give 8 model rows.
    grid.BeginUpdate();
    grid.SetCell(2, 2, "y");
    grid.SetRowCount(9);
    grid.EndUpdate();
    QCOMPARE(cells.size(), 1);
    QCOMPARE(resets.size(), 1);
    QCOMPARE(view.gridModel()->rowCount(), 8);
}

QTEST_MAIN(TestStringGridView)
#include "tst_stringgridview.moc"
