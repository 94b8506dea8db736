// The survey pane in the window: opening it, its findings on the map, the
// rerun after a drop and a size edit, bad input, the remembered settings and
// the double click that leads to a planet.
#include "inisettings.h"
#include "mapmodel.h"
#include "reportformat.h"
#include "surveylistmodel.h"
#include "surveypane.h"
#include "windowfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegion>
#include <QTableView>
#include <QtTest>

#include <functional>

using namespace quendril;
using quendril::testing_map::PlanetSpec;

namespace {

// A 200-unit map on a 440-pixel panel: 2 pixels per unit. Defaults D = 2, R = 20.
// Planets 2 and 3 stand 1 apart; Alpha's home world 1 has planet 4 within 20.
const std::vector<PlanetSpec> kPlanets = {{"1", "100", "100", "1000", "Alpha"}, {"2", "40", "40", "8", "Beta"},
                                          {"3", "41", "40", "8", "Uninhabited"}, {"4", "110", "100", "50", "Beta"},
                                          {"5", "-3", "150", "8", "Uninhabited"}};

using Cells = std::vector<std::string>;

Cells rowOf(const SurveyListModel* model, int row)
{
    Cells cells;
    for (int col = 0; col < model->columnCount(); ++col)
        cells.push_back(model->data(model->index(row, col)).toString().toStdString());
    return cells;
}

} // namespace

// A double click as a hand gives it: a click, then the second press.
void doubleClick(QTableView* view, const QModelIndex& index)
{
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// The union of the regions a widget's paint events cover while it lives.
class PaintedRegion : public QObject {
public:
    explicit PaintedRegion(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }
    void stop() { widget_->removeEventFilter(this); }
    QRegion region;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(event)->region();
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* widget_;
};

class TestWindowSurvey : public QObject {
    Q_OBJECT

private slots:
    void init() { f = std::make_unique<WindowFixture>(); }
    void cleanup() { f.reset(); }

    void paneIsHiddenAtStartAndOpensFromTheMapMenuBeforeAbout()
    {
        TForm1& w = f->show();
        QVERIFY(!w.SurveyDock->isVisible());
        const QList<QAction*> items = w.PopupMenu1->actions();
        QCOMPARE(items.indexOf(w.Survey1) + 1, items.indexOf(w.N11));
        QCOMPARE(w.Survey1->text(), QStringLiteral("Проверка расстановки…"));
        const int mapWidth = w.Panel5->width();
        QVERIFY(f->open({"Alpha", "Beta"}, kPlanets));
        w.Survey1->trigger();
        QVERIFY(w.SurveyDock->isVisible());
        QCOMPARE(w.Panel5->width(), mapWidth); // the map keeps its size
        SurveyPane* pane = w.Survey;
        QCOMPARE(pane->minDistanceText(), QStringLiteral("2"));
        QCOMPARE(pane->radiusText(), QStringLiteral("20"));
        QVERIFY(!pane->joinedEdges());
        QCOMPARE(pane->models[0]->rowCount(), 1);
        QCOMPARE(rowOf(pane->models[0], 0), (Cells{"2", "3", "1.00"}));
        QCOMPARE(rowOf(pane->models[1], 0), (Cells{"5", "-3", "150"}));
        QCOMPARE(rowOf(pane->models[2], 0), (Cells{"Alpha", "1", "-", "-", "1", "50.00", "1.00"}));
        QCOMPARE(rowOf(pane->models[2], 1), (Cells{"Beta", "-", "-", "-", "-", "-", "-"}));
        QCOMPARE(pane->summaryLabel->text(),
                 QStringLiteral("Близких пар: 1; вне карты: 1; планет в радиусе R у HW: от 1 до 1, отношение 1.00"));
        QCOMPARE(w.Panel5->surveyOverlay().lines(), (std::vector<std::pair<int, int>>{{2, 3}}));
        QCOMPARE(w.Panel5->surveyOverlay().circles(), std::vector<int>{1});
        // Closing the pane takes its drawing off the map.
        w.SurveyDock->close();
        QVERIFY(w.Panel5->surveyOverlay().empty());
    }

    void dropReruns()
    {
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kPlanets));
        w.Survey1->trigger();
        QCOMPARE(w.Survey->models[0]->rowCount(), 1);
        f->drag(3, QPoint(300, 380)); // planet 3 far from planet 2
        QCOMPARE(w.Survey->models[0]->rowCount(), 0);
        QVERIFY(w.Panel5->surveyOverlay().lines().empty());
        QVERIFY(w.Survey->summaryLabel->text().startsWith(QStringLiteral("Близких пар: 0;")));
        // Undoing the drop brings the pair back; redoing it takes it away.
        w.Undo1Click();
        QCOMPARE(w.Survey->models[0]->rowCount(), 1);
        QCOMPARE(w.Panel5->surveyOverlay().lines().size(), std::size_t(1));
        w.Redo1Click();
        QCOMPARE(w.Survey->models[0]->rowCount(), 0);
        // Dropped next to planet 4 (corner 240, 220; 5-pixel markers): a new pair.
        f->drag(3, QPoint(f->marker(4)->left + 1, f->marker(4)->top));
        QCOMPARE(w.Survey->models[0]->rowCount(), 1);
        QCOMPARE(Cells(rowOf(w.Survey->models[0], 0)).at(1), std::string("4"));
        QCOMPARE(w.Panel5->surveyOverlay().lines(), (std::vector<std::pair<int, int>>{{3, 4}}));
        // A new opening runs it again on the new report.
        QVERIFY(w.OpenReportFile(WindowFixture::fixture("smaller.rep")));
        QCOMPARE(w.Survey->models[0]->rowCount(), 0);
        QCOMPARE(rowOf(w.Survey->models[2], 0).at(0), std::string("Drakkar"));
        QVERIFY(f->open({"Alpha", "Beta"}, kPlanets));
        QCOMPARE(w.Survey->models[0]->rowCount(), 1);
        // A drop while the pane is closed changes nothing there.
        w.SurveyDock->close();
        f->drag(3, QPoint(300, 380));
        QCOMPARE(w.Survey->models[0]->rowCount(), 1);
    }

    void sizeEditReruns()
    {
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kPlanets));
        w.Survey1->trigger();
        w.SelectPlanetRow(4);
        f->platform.inputAnswers = {QStringLiteral("1E3")};
        w.PopInd1Click();
        QCOMPARE(rowOf(w.Survey->models[2], 1), (Cells{"Beta", "4", "1", "10.00", "1", "1000.00", "1.00"}));
        QCOMPARE(w.Panel5->surveyOverlay().circles(), (std::vector<int>{1, 4}));
    }

    void badInputNamesTheFieldAndKeepsTheFindings()
    {
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kPlanets));
        w.Survey1->trigger();
        SurveyPane* pane = w.Survey;
        const QString summary = pane->summaryLabel->text();
        const struct {
            const char* minDistance;
            const char* radius;
            const char* named;
        } cases[] = {{"abc", "20", "Расстояние D"}, {"0", "20", "Расстояние D"}, {"2,5", "20", "Расстояние D"},
                     {"2", "-1", "Радиус R"},      {"2", "", "Радиус R"},     {"2", "1e999", "Радиус R"}};
        for (const auto& c : cases) {
            pane->minDistanceEdit->setText(QString::fromUtf8(c.minDistance));
            pane->radiusEdit->setText(QString::fromUtf8(c.radius));
            QTest::mouseClick(pane->runButton, Qt::LeftButton);
            QVERIFY2(pane->problemLabel->isVisibleTo(pane), c.minDistance);
            QVERIFY2(pane->problemLabel->text().contains(QString::fromUtf8(c.named)), qPrintable(pane->problemLabel->text()));
            QCOMPARE(pane->summaryLabel->text(), summary);
            QCOMPARE(pane->models[0]->rowCount(), 1);
            QCOMPARE(w.Panel5->surveyOverlay().lines().size(), std::size_t(1));
        }
        // The rerun after a drop keeps to the last accepted values.
        f->drag(2, QPoint(f->marker(2)->left, f->marker(2)->top));
        QCOMPARE(pane->models[0]->rowCount(), 1);
        pane->minDistanceEdit->setText(QStringLiteral(" 0.5 "));
        pane->radiusEdit->setText(QStringLiteral("20"));
        QTest::mouseClick(pane->runButton, Qt::LeftButton);
        QVERIFY(!pane->problemLabel->isVisibleTo(pane));
        QCOMPARE(pane->models[0]->rowCount(), 0);
    }

    void settingsAreRememberedInTheirOwnSection()
    {
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kPlanets));
        w.Survey1->trigger();
        w.Survey->setInputs(QStringLiteral("3.5"), QStringLiteral("7"), true);
        QTest::mouseClick(w.Survey->runButton, Qt::LeftButton);
        const QString ini = w.settingsFileForRead();
        QCOMPARE(ReadIniString(ini, QStringLiteral("SURVEY"), QStringLiteral("MinDistance"), QString()),
                 QStringLiteral("3.5"));
        QCOMPARE(ReadIniString(ini, QStringLiteral("SURVEY"), QStringLiteral("Radius"), QString()), QStringLiteral("7"));
        QCOMPARE(ReadIniString(ini, QStringLiteral("SURVEY"), QStringLiteral("JoinedEdges"), QString()),
                 QStringLiteral("1"));
        QVERIFY(!ReadIniString(ini, QStringLiteral("COMMON"), QStringLiteral("FileNameRep"), QString()).isEmpty());
        f->window.reset();
        TForm1& again = f->show(); // reopens the remembered report
        again.Survey1->trigger();
        QCOMPARE(again.Survey->minDistanceText(), QStringLiteral("3.5"));
        QCOMPARE(again.Survey->radiusText(), QStringLiteral("7"));
        QVERIFY(again.Survey->joinedEdges());
        QCOMPARE(again.Survey->models[0]->rowCount(), 1);
    }

    void doubleClickLeadsToThePlanet()
    {
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kPlanets));
        w.Survey1->trigger();
        w.TN1->setCurrentIndex(1);
        QTableView* list = w.Survey->lists[0];
        const QModelIndex b = w.Survey->models[0]->index(0, 1);
        doubleClick(list, b);
        QCOMPARE(w.TN1->currentIndex(), 0);
        QCOMPARE(w.LPlanets.Row(), 3);
        QCOMPARE(f->marker(3)->outlineColor, kLime);
        // The home-world list leads to the nearest column's planet, or to the home world.
        QTableView* homes = w.Survey->lists[2];
        const QModelIndex race = w.Survey->models[2]->index(0, 0);
        doubleClick(homes, race);
        QCOMPARE(w.LPlanets.Row(), 1);
        QCOMPARE(w.LRaces.GetCellStr(rcol::kName, w.LRaces.Row()), std::string("Alpha"));
        QCOMPARE(f->marker(3)->outlineColor, f->marker(3)->fill);
    }

    void linesLieUnderTheMarkersAndTakeNoMouse()
    {
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, {{"1", "50", "50", "8", "Alpha"}, {"2", "90", "50", "8", "Beta"}}));
        w.Survey1->trigger();
        w.Survey->setInputs(QStringLiteral("50"), QStringLiteral("20"), false);
        QTest::mouseClick(w.Survey->runButton, Qt::LeftButton);
        QCOMPARE(w.Panel5->surveyOverlay().lines().size(), std::size_t(1));
        const QRect a = w.Panel5->markerRect(*f->marker(1));
        const QRect b = w.Panel5->markerRect(*f->marker(2));
        const QImage map = w.Panel5->grab().toImage();
        const int y = a.center().y();
        const int x = (a.right() + b.left()) / 2;
        const QColor line = std::max(map.pixelColor(x, y).red(), map.pixelColor(x, y + 1).red()) ==
                                    map.pixelColor(x, y).red()
                                ? map.pixelColor(x, y)
                                : map.pixelColor(x, y + 1);
        QVERIFY2(line.red() > 100 && line.green() < 60, qPrintable(line.name()));
        QCOMPARE(map.pixelColor(a.center()), QColor(192, 192, 192)); // the marker is on top
        // A press on the line is a press on the bare map.
        QTest::mousePress(w.Panel5, Qt::LeftButton, {}, QPoint(x, y));
        QCOMPARE(w.Panel5->draggedMarker(), 0);
        QTest::mouseRelease(w.Panel5, Qt::LeftButton, {}, QPoint(x, y));
        QTest::mousePress(w.Panel5, Qt::LeftButton, {}, a.center());
        QCOMPARE(w.Panel5->draggedMarker(), 1);
        QTest::mouseRelease(w.Panel5, Qt::LeftButton, {}, a.center());
    }

    // What the screen keeps outside the rectangles a step repaints must be
    // what a whole new paint draws: no line or circle left where it was. A
    // drag repaints the dragged marker's lines as it goes; an undo moves the
    // marker back with no drag.
    void aStepRepaintsEveryLineAndCircleItChanges()
    {
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, kPlanets));
        w.Survey1->trigger();
        w.Survey->setInputs(QStringLiteral("50"), QStringLiteral("20"), false);
        QTest::mouseClick(w.Survey->runButton, Qt::LeftButton);
        QCOMPARE(w.Panel5->surveyOverlay().lines(), (std::vector<std::pair<int, int>>{{2, 3}, {1, 4}}));
        auto staleAfter = [&](const std::function<void()>& step) {
            QCoreApplication::processEvents();
            const QImage before = w.Panel5->grab().toImage();
            PaintedRegion painted(w.Panel5);
            step();
            QCoreApplication::processEvents();
            painted.stop();
            const QImage after = w.Panel5->grab().toImage();
            int stale = 0;
            for (int y = 0; y < after.height(); ++y)
                for (int x = 0; x < after.width(); ++x)
                    if (!painted.region.contains(QPoint(x, y)) && before.pixel(x, y) != after.pixel(x, y))
                        ++stale;
            return before != after ? stale : -1;
        };
        // Selecting a planet repaints the map whole: each is clicked first.
        const QPoint home(f->marker(1)->left, f->marker(1)->top);
        QTest::mouseClick(w.Panel5, Qt::LeftButton, {}, f->inside(4));
        QCOMPARE(staleAfter([&] { f->drag(4, QPoint(400, f->marker(4)->top)); }), 0); // out of its pair
        QCOMPARE(w.Panel5->surveyOverlay().lines(), (std::vector<std::pair<int, int>>{{2, 3}}));
        QCOMPARE(staleAfter([&] { w.Undo1Click(); }), 0); // the pair is back
        QCOMPARE(w.Panel5->surveyOverlay().lines().size(), std::size_t(2));
        QCOMPARE(staleAfter([&] { w.Redo1Click(); }), 0); // and gone again
        QCOMPARE(w.Panel5->surveyOverlay().lines().size(), std::size_t(1));
        w.Undo1Click();
        QTest::mouseClick(w.Panel5, Qt::LeftButton, {}, f->inside(1));
        QCOMPARE(staleAfter([&] { f->drag(1, home + QPoint(12, 0)); }), 0); // the home world and its circle
        QCOMPARE(staleAfter([&] { w.Undo1Click(); }), 0);
        QCOMPARE(staleAfter([&] { w.Redo1Click(); }), 0);
    }

    void listsSortByTheClickedColumn()
    {
        TForm1& w = f->show();
        QVERIFY(f->open({"Alpha", "Beta"}, {{"1", "10", "10", "8", "Alpha"}, {"2", "12", "10", "8", "Beta"},
                                            {"3", "10.5", "10", "8", "Beta"}, {"10", "50", "50", "8", "Beta"},
                                            {"9", "50", "51", "8", "Beta"}}));
        w.Survey1->trigger();
        w.Survey->setInputs(QStringLiteral("3"), QStringLiteral("20"), false);
        QTest::mouseClick(w.Survey->runButton, Qt::LeftButton);
        SurveyListModel* close = w.Survey->models[0];
        QCOMPARE(close->rowCount(), 4);
        QCOMPARE(rowOf(close, 0), (Cells{"1", "3", "0.50"})); // the core's order first
        w.Survey->lists[0]->sortByColumn(0, Qt::DescendingOrder);
        QCOMPARE(rowOf(close, 0), (Cells{"9", "10", "1.00"})); // 9 and 10 as numbers
        // A rerun keeps the chosen order.
        f->drag(2, QPoint(f->marker(2)->left, f->marker(2)->top));
        QCOMPARE(rowOf(close, 0).front(), std::string("9"));
    }

    // Cells given on demand list and sort as the same rows given whole; a
    // sort writes only its column's cells, the rows are written when shown.
    void cellsOnDemandListAndSortAsWholeRows()
    {
        const std::vector<Cells> rows = {{"10", "x", "1.50"}, {"9", "-", "0.25"}, {"a", "y", "1.50"},
                                         {"-", "x", "10.00"}, {"9", "b", "-"}};
        const Cells captions = {"A", "B", "Distance"};
        SurveyListModel whole(captions), lazy(captions);
        whole.setSection({"[close]", captions, rows});
        int written = 0;
        lazy.setRows(captions, static_cast<int>(rows.size()), [&](int row, int col) {
            ++written;
            return rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
        });
        QCOMPARE(written, 0);
        lazy.sort(1, Qt::AscendingOrder);
        QCOMPARE(written, static_cast<int>(rows.size()));
        for (int col : {-1, 0, 1, 2})
            for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
                whole.sort(col, order);
                lazy.sort(col, order);
                for (int row = 0; row < static_cast<int>(rows.size()); ++row)
                    QCOMPARE(rowOf(&lazy, row), rowOf(&whole, row));
            }
        // Each row written once when first shown, then read as written.
        QCOMPARE(written, static_cast<int>(rows.size() * (1 + captions.size())));
        whole.sort(2, Qt::AscendingOrder);
        QCOMPARE(rowOf(&whole, 0), (Cells{"9", "b", "-"}));      // "-" first
        QCOMPARE(rowOf(&whole, 2), (Cells{"10", "x", "1.50"}));  // ties keep the core's order
        QCOMPARE(rowOf(&whole, 3), (Cells{"a", "y", "1.50"}));
        whole.sort(0, Qt::AscendingOrder);
        QCOMPARE(rowOf(&whole, 0), (Cells{"-", "x", "10.00"}));
        QCOMPARE(rowOf(&whole, 3), (Cells{"10", "x", "1.50"})); // numbers by value
        QCOMPARE(rowOf(&whole, 4), (Cells{"a", "y", "1.50"}));  // texts after numbers
    }

    void aRerunRepaintsTheLinesThatWentCameOrMoved()
    {
        MarkerSet markers;
        for (int n : {1, 2, 3})
            markers.Create(n);
        markers.SetBounds(1, 100, 100, 10, 10);
        markers.SetBounds(2, 200, 100, 10, 10);
        markers.SetBounds(3, 100, 300, 10, 10);
        SurveyOverlay before({{1, 2}}, {}, 10, 200, false);
        before.notePlaces(markers);
        markers.SetBounds(2, 150, 300, 10, 10); // planet 2 dropped next to planet 3
        const auto rects = SurveyOverlay::changed(before, SurveyOverlay({{2, 3}}, {}, 10, 200, false), markers, 2);
        QVERIFY(rects);
        QRegion region;
        for (const QRect& rect : *rects)
            region += rect;
        QVERIFY(region.contains(QPoint(155, 105))); // the line that went
        QVERIFY(region.contains(QPoint(130, 305))); // the line that came
        QVERIFY(!region.contains(QPoint(300, 200)));
        // The same pair after its marker moved back (an undo): both places.
        const auto moved = SurveyOverlay::changed(before, SurveyOverlay({{1, 2}}, {}, 10, 200, false), markers, 2);
        QVERIFY(moved);
        region = QRegion();
        for (const QRect& rect : *moved)
            region += rect;
        QVERIFY(region.contains(QPoint(155, 105)));
        QVERIFY(region.contains(QPoint(130, 205)));
        // A circle is repainted only where it went, came or moved.
        markers.SetBounds(2, 200, 100, 10, 10);
        SurveyOverlay circled({}, {1, 3}, 20, 200, false);
        circled.notePlaces(markers);
        markers.SetBounds(3, 300, 300, 10, 10);
        const auto circles = SurveyOverlay::changed(circled, SurveyOverlay({}, {3, 2}, 20, 200, false), markers, 2);
        QVERIFY(circles);
        region = QRegion();
        for (const QRect& rect : *circles)
            region += rect;
        QVERIFY(region.contains(QPoint(105, 130))); // 1 went
        QVERIFY(region.contains(QPoint(105, 330))); // 3 where it was
        QVERIFY(region.contains(QPoint(305, 330))); // 3 where it is
        QVERIFY(region.contains(QPoint(205, 130))); // 2 came
        QVERIFY(!region.contains(QPoint(400, 40)));
        const auto still = SurveyOverlay::changed(circled, SurveyOverlay({}, {1}, 20, 200, false), markers, 2);
        QVERIFY(still);
        region = QRegion();
        for (const QRect& rect : *still)
            region += rect;
        QVERIFY(!region.contains(QPoint(105, 105))); // 1 stayed where it was
        // Across joined edges a line may cross the map: all of it is repainted.
        QVERIFY(!SurveyOverlay::changed(before, SurveyOverlay({{2, 3}}, {}, 10, 200, true), markers, 2));
    }

    // Marker numbers close together or far apart, in any order: the same
    // findings over unmoved markers change nothing.
    void anUnchangedRerunRepaintsNothing()
    {
        const std::vector<std::vector<std::pair<int, int>>> cases = {
            {{3, 1}, {1, 2}, {2, 3}, {1, 3}},
            {{7, 2000000000}, {-5, 7}, {2000000000, -5}, {7, -5}},
        };
        for (const auto& lines : cases) {
            MarkerSet markers;
            std::vector<int> circles;
            for (const auto& [a, b] : lines)
                for (int n : {a, b})
                    if (n > 0 && n < 100) {
                        markers.Create(n);
                        markers.SetBounds(n, 10 * n, 10 * n, 10, 10);
                        circles.push_back(n);
                    }
            SurveyOverlay before(lines, circles, 10, 200, false);
            before.notePlaces(markers);
            std::vector<std::pair<int, int>> reversed(lines.rbegin(), lines.rend());
            const auto rects = SurveyOverlay::changed(before, SurveyOverlay(reversed, circles, 10, 200, false), markers, 2);
            QVERIFY(rects);
            QVERIFY(rects->empty());
            for (const auto& [a, b] : lines)
                QVERIFY(before.touches(a) && before.touches(b));
            QVERIFY(!before.touches(8));
        }
    }

private:
    std::unique_ptr<WindowFixture> f;
};

QTEST_MAIN(TestWindowSurvey)
#include "tst_windowsurvey.moc"
