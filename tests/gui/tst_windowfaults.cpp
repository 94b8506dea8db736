// The window as a user meets it: clicks on rows the splitter cuts, fast
// keys in the planets table, menus over every part of a table.
#include "badcharlist.h"
#include "cp1251.h"
#include "inisettings.h"
#include "mapmodel.h"
#include "reportformat.h"
#include "reportpage.h"
#include "splitpane.h"
#include "splitterbar.h"
#include "stringgridmodel.h"
#include "stringgridview.h"
#include "windowfixture.h"

#include <QAction>
#include <QDockWidget>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QRegularExpression>
#include <QTextBlock>
#include <QtTest>

using namespace quendril;

namespace {

// The model row whose cell the bottom of the viewport cuts, or -1.
int CutRow(QTableView* view)
{
    const int bottom = view->viewport()->height();
    const int row = view->rowAt(bottom - 1);
    if (row < 0)
        return -1;
    const QRect rect = view->visualRect(view->model()->index(row, 1));
    return rect.bottom() >= bottom ? row : -1;
}

bool FullyVisible(QTableView* view, int modelRow, int col)
{
    const QRect rect = view->visualRect(view->model()->index(modelRow, col));
    return rect.top() >= 0 && rect.bottom() < view->viewport()->height();
}

QPoint NearTop(QTableView* view, int modelRow, int col)
{
    const QRect rect = view->visualRect(view->model()->index(modelRow, col));
    return {rect.center().x(), rect.top() + 3};
}

// Through the window, as the window system delivers it: a right press
// there also raises the context-menu event.
void RightClick(QWidget* widget, const QPoint& pos)
{
    QWidget* top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, widget->mapTo(top, pos));
}

int CountLime(const MarkerSet& markers)
{
    int lime = 0;
    for (int n = 1; n <= markers.HighestNumber(); ++n)
        if (const Marker* marker = markers.Find(n); marker && marker->outlineColor == kLime)
            ++lime;
    return lime;
}

} // namespace

class TestWindowFaults : public QObject {
    Q_OBJECT

private slots:
    void init() { f = std::make_unique<WindowFixture>(); }
    void cleanup() { f.reset(); }

    // A click on the row the pane's edge cuts selects that row, not the
    // one the table scrolls to under the pointer.
    void clickOnACutRowSelectsIt_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("twitch"); // the pointer moves a pixel before the release
        QTest::newRow("races") << QStringLiteral("races") << false;
        QTest::newRow("races, twitch") << QStringLiteral("races") << true;
        QTest::newRow("planets") << QStringLiteral("planets") << false;
        QTest::newRow("planets, twitch") << QStringLiteral("planets") << true;
    }
    void clickOnACutRowSelectsIt()
    {
        QFETCH(QString, table);
        QFETCH(bool, twitch);
        TForm1& w = f->show();
        QVERIFY(w.OpenReportFile(WindowFixture::example()));
        const bool races = table == QLatin1String("races");
        StringGridView* view = races ? w.LRacesView : w.LPlanetsView;
        qsStringGrid& grid = races ? static_cast<qsStringGrid&>(w.LRaces) : w.LPlanets;
        // Leave the table room for some rows and a half.
        const int rowHeight = view->rowHeight(0);
        const int wanted = (races ? 3 : 10) * rowHeight + rowHeight / 2;
        if (races)
            w.setUpperPaneHeight(w.upperPaneHeight() + view->viewport()->height() - wanted);
        else
            w.setUpperPaneHeight(w.upperPaneHeight() - (view->viewport()->height() - wanted));
        QTRY_COMPARE(view->viewport()->height(), wanted);
        const int cut = CutRow(view);
        QVERIFY(cut > 0);
        const QPoint at = NearTop(view, cut, 1);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
        if (twitch)
            QTest::mouseMove(view->viewport(), at + QPoint(0, 1));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at + QPoint(0, twitch ? 1 : 0));
        QCOMPARE(grid.Row(), StringGridModel::gridRow(cut));
        QCOMPARE(view->currentIndex().row(), cut);
        QTRY_VERIFY(FullyVisible(view, cut, 1));
        if (!races) {
            const int number = w.LPlanets.GetCellInt(pcol::kNumber, grid.Row());
            QCOMPARE(f->marker(number)->outlineColor, kLime);
            QCOMPARE(CountLime(w.Panel5->markers()), 1);
        }
    }

    // Ten Downs while the first pulse runs: one outline, the last row asked
    // for, and the races table on its planet's race.
    void fastDownsEndOnTheLastRowWithOneOutline()
    {
        TForm1& w = f->show();
        QVERIFY(w.OpenReportFile(WindowFixture::example()));
        f->platform.runEventLoop = true;
        // Each key arrives while the pulse before it still runs.
        int sent = 0;
        f->platform.onProcessEvents = [&] {
            if (sent < 10 && f->platform.tick % 40 == 0) {
                ++sent;
                QTest::keyClick(w.LPlanetsView, Qt::Key_Down);
            }
        };
        w.LPlanetsView->setFocus();
        QTest::mouseClick(w.LPlanetsView->viewport(), Qt::LeftButton, {}, NearTop(w.LPlanetsView, 1, 1));
        QTRY_COMPARE(sent, 10);
        QTRY_COMPARE(w.LPlanets.Row(), 12);
        QTest::qWait(50);
        QCOMPARE(w.LPlanets.Row(), 12);
        QCOMPARE(w.LPlanetsView->currentIndex().row(), 11);
        QCOMPARE(CountLime(w.Panel5->markers()), 1);
        const int number = w.LPlanets.GetCellInt(pcol::kNumber, 12);
        QCOMPARE(f->marker(number)->outlineColor, kLime);
        QCOMPARE(w.LRaces.GetCellStr(rcol::kName, w.LRaces.Row()), w.LPlanets.GetCellStr(pcol::kRace, 12));
        // Every marker is back at its own size.
        for (int n = 1; n <= w.Panel5->markers().HighestNumber(); ++n)
            QCOMPARE(f->marker(n)->height, f->marker(n)->width);
    }

    // A right click on the fixed column or on a caption opens the table's
    // menu; on a row it acts on that row, on a caption on the current one.
    void menusOpenOverTheWholeTable_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("where");
        for (const char* table : {"races", "planets"})
            for (const char* where : {"cell", "fixed column", "caption", "fixed caption"})
                QTest::newRow((std::string(table) + ", " + where).c_str())
                    << QString::fromLatin1(table) << QString::fromLatin1(where);
    }
    void menusOpenOverTheWholeTable()
    {
        QFETCH(QString, table);
        QFETCH(QString, where);
        TForm1& w = f->show();
        QVERIFY(w.OpenReportFile(WindowFixture::example()));
        const bool races = table == QLatin1String("races");
        StringGridView* view = races ? w.LRacesView : w.LPlanetsView;
        qsStringGrid& grid = races ? static_cast<qsStringGrid&>(w.LRaces) : w.LPlanets;
        QMenu* menu = races ? w.PopupMenu2 : w.PopupMenu3;
        grid.SetRow(2);
        QWidget* target = nullptr;
        QPoint at;
        int expectedRow = 2;
        if (where == QLatin1String("cell") || where == QLatin1String("fixed column")) {
            QTableView* part = where == QLatin1String("cell") ? view : view->frozenColumn();
            target = part->viewport();
            at = NearTop(part, 3, where == QLatin1String("cell") ? 2 : 0);
            expectedRow = 4;
        } else {
            QHeaderView* header = where == QLatin1String("caption") ? view->horizontalHeader()
                                                                     : view->frozenColumn()->horizontalHeader();
            const int section = where == QLatin1String("caption") ? 2 : 0;
            target = header->viewport();
            at = {header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                  header->height() / 2};
        }
        const int sortCol = grid.SortCol;
        RightClick(target, at);
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
        QCOMPARE(grid.Row(), expectedRow);
        QCOMPARE(grid.SortCol, sortCol); // a right click on a caption does not sort
    }

    // At loading a column widens to its widest text in the font in use; the
    // tables' own widths stay the least.
    void columnsFitTheirWidestText_data()
    {
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("window font") << 0;
        QTest::newRow("large font") << 17;
    }
    void columnsFitTheirWidestText()
    {
        QFETCH(int, pixelSize);
        TForm1& w = f->show();
        for (StringGridView* view : {w.LPlanetsView, w.LRacesView}) {
            if (pixelSize > 0) {
                QFont font = view->font();
                font.setPixelSize(pixelSize);
                view->setFont(font);
            }
        }
        QVERIFY(w.OpenReportFile(WindowFixture::example()));
        // Two kinds of table, each with its least widths.
        const std::vector<std::pair<StringGridView*, qsStringGrid*>> tables = {{w.LPlanetsView, &w.LPlanets},
                                                                               {w.LRacesView, &w.LRaces}};
        for (const auto& [view, grid] : tables) {
            const QFontMetrics metrics(view->font());
            for (int col = 0; col < grid->ColCount(); ++col) {
                QVERIFY(view->columnWidth(col) >= grid->ColWidth(col));
                for (int row = 0; row < grid->RowCount(); ++row) {
                    const QString text = fromCp1251(grid->Cell(col, row));
                    // Drawn 2 pixels in, with the line between cells at the right.
                    if (metrics.horizontalAdvance(text) + 3 > view->columnWidth(col))
                        QFAIL(qPrintable(QStringLiteral("cut: \"%1\" in column %2").arg(text).arg(col)));
                }
            }
        }
        // A drop's coordinates or a typed size widen the column too.
        w.LPlanets.SetCell(pcol::kX, 3, "123456789.25");
        QVERIFY(QFontMetrics(w.LPlanetsView->font()).horizontalAdvance(QStringLiteral("123456789.25")) + 3 <=
                w.LPlanetsView->columnWidth(pcol::kX));
    }

    // A click on the bare map gives it the focus, which it shows; Shift+F10
    // and the menu key open the menu of whatever has the focus.
    void keyboardOpensTheFocusedMenu_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    void keyboardOpensTheFocusedMenu()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        TForm1& w = f->show();
        QVERIFY(w.OpenReportFile(WindowFixture::example()));
        w.activateWindow();
        w.LPlanetsView->setFocus();
        const QImage unfocused = w.Panel5->grab().toImage();
        QTest::mouseClick(w.Panel5, Qt::LeftButton, {}, QPoint(w.Panel5->width() - 5, w.Panel5->height() / 2));
        QVERIFY(w.Panel5->hasFocus());
        QVERIFY(w.Panel5->grab().toImage() != unfocused);
        const auto press = [&](QWidget* on) {
            QTest::keyClick(on, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        };
        const std::vector<std::pair<QWidget*, QMenu*>> cases = {
            {w.Panel5, w.PopupMenu1}, {w.LPlanetsView, w.PopupMenu3}, {w.LRacesView, w.PopupMenu2}};
        for (const auto& [control, menu] : cases) {
            control->setFocus();
            press(control);
            QTRY_VERIFY(menu->isVisible());
            for (QMenu* other : {w.PopupMenu1, w.PopupMenu2, w.PopupMenu3, w.PopupMenu4})
                QCOMPARE(other->isVisible(), other == menu);
            menu->hide();
        }
        w.TN1->setCurrentIndex(1);
        w.GRepPage->setFocus();
        press(w.GRepPage);
        QTRY_VERIFY(w.PopupMenu4->isVisible());
        w.PopupMenu4->hide();
    }

    // The page's menu from the keyboard opens at the caret, or inside the
    // page when the caret is scrolled out of view.
    void keyboardMenuOfThePageOpensInsideIt_data()
    {
        QTest::addColumn<bool>("scrolledAway");
        QTest::newRow("caret in view") << false;
        QTest::newRow("caret scrolled out of view") << true;
    }
    void keyboardMenuOfThePageOpensInsideIt()
    {
        QFETCH(bool, scrolledAway);
        TForm1& w = f->show();
        QVERIFY(w.OpenReportFile(WindowFixture::example()));
        w.activateWindow();
        w.TN1->setCurrentIndex(1);
        ReportPage& page = *w.GRepPage;
        page.setFocus();
        page.setCaret({3, 4});
        if (scrolledAway)
            page.verticalScrollBar()->setValue(page.verticalScrollBar()->maximum());
        QTest::keyClick(&page, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(w.PopupMenu4->isVisible());
        const QPoint at = w.PopupMenu4->pos();
        w.PopupMenu4->hide();
        const QRect shown(page.viewport()->mapToGlobal(QPoint(0, 0)), page.viewport()->size());
        QVERIFY2(shown.contains(at), qPrintable(QStringLiteral("menu at %1,%2").arg(at.x()).arg(at.y())));
        if (!scrolledAway)
            QCOMPARE(at, page.viewport()->mapToGlobal(page.cursorRect().center()));
    }

    // Tab goes round the map and both tables; the page is the next stop when shown.
    void tabGoesRoundTheMapAndTheTables()
    {
        TForm1& w = f->show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.Panel5->setFocus();
        QList<QWidget*> visited;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget();
        }
        QCOMPARE(visited, (QList<QWidget*>{w.LPlanetsView, w.LRacesView, w.Panel5}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), w.LRacesView);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(w.TN1->currentIndex(), 1);
        QCOMPARE(QApplication::focusWidget(), w.GRepPage);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(w.TN1->currentIndex(), 0);
    }

    // A start-up that fails shows its box after the window, over it.
    void startUpBoxOpensOverTheShownWindow_data()
    {
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("message"); // empty: the read error's own text
        QTest::newRow("no planets") << WindowFixture::fixture("noplanets.rep") << QStringLiteral("Ошибка в планетах");
        QTest::newRow("unreadable") << QStringLiteral("/proc/self/mem") << QString();
    }
    void startUpBoxOpensOverTheShownWindow()
    {
        QFETCH(QString, remembered);
        QFETCH(QString, message);
        struct Boxes : ScriptedPlatform {
            QList<QWidget*> parents;
            QList<bool> parentShown;
            void showMessage(QWidget* parent, const QString& text) override
            {
                ScriptedPlatform::showMessage(parent, text);
                parents << parent;
                parentShown << (parent && parent->isVisible());
            }
        } boxes;
        WriteIniString(f->appDir() + QStringLiteral("Quendril.ini"), QStringLiteral("COMMON"),
                       QStringLiteral("FileNameRep"), remembered);
        TForm1 w(f->appDir(), nullptr, false);
        QVERIFY(boxes.messages.isEmpty());
        w.showThenStart();
        QCOMPARE(boxes.messages.size(), 1);
        if (!message.isEmpty())
            QCOMPARE(boxes.messages.at(0), message);
        QCOMPARE(boxes.parents.at(0), &w);
        QVERIFY(boxes.parentShown.at(0));
    }

    // The splitters as the user dragged them and the window's size come
    // back at the next start; the first start has the designed layout.
    void panesAndSizeComeBackAtTheNextStart()
    {
        TForm1& first = f->show();
        const int designed = QGuiApplication::primaryScreen()->size().height() - 100;
        {
            TForm1 fresh(f->appDir());
            QCOMPARE(fresh.upperPaneHeight(), designed);
        }
        first.resize(900, 650);
        first.setUpperPaneHeight(300);
        first.setMapWidth(280);
        const auto drag = [](QWidget* bar, const QPoint& by) {
            const QPoint from(bar->width() / 2, bar->height() / 2);
            QTest::mousePress(bar, Qt::LeftButton, {}, from);
            QTest::mouseMove(bar, from + by);
            QTest::mouseRelease(bar, Qt::LeftButton, {}, from + by);
        };
        drag(first.Splitter1, QPoint(0, -40));
        drag(first.Splitter2, QPoint(25, 0));
        const int upper = first.upperPaneHeight();
        const int map = first.Panel6->leadExtent();
        QCOMPARE(upper, 260);
        QCOMPARE(map, 305);
        first.close();

        TForm1 next(f->appDir());
        QCOMPARE(next.upperPaneHeight(), upper);
        QCOMPARE(next.Panel6->leadExtent(), map);
        QCOMPARE(next.size(), QSize(900, 650));
        QVERIFY(!next.isMaximized());
        QVERIFY(ReadIniString(f->appDir() + QStringLiteral("Quendril.ini"), QStringLiteral("COMMON"),
                              QStringLiteral("FileNameRep"), QString()).isEmpty());
    }

    // The page menu lists every finding of the bad-character check in a
    // pane; a double click puts the page's caret on it. The check itself
    // still asks about each finding in turn.
    void badCharacterListMovesTheCaret()
    {
        TForm1& w = f->show();
        QVERIFY(w.OpenReportFile(WindowFixture::example()));
        w.BadChars1->trigger();
        QTRY_VERIFY(w.BadCharDock->isVisible());
        QTRY_VERIFY(w.BadCharList1->viewport()->height() > 3 * w.BadCharList1->rowHeight(0));
        const int count = w.BadCharList1->model()->rowCount();
        QVERIFY(count > 10);
        f->platform.confirmAnswers.assign(static_cast<std::size_t>(count), true);
        w.N13->trigger();
        QCOMPARE(f->platform.confirmations.size(), count);
        QCOMPARE(f->platform.messages.last(), QStringLiteral("Готово !"));
        QCOMPARE(w.TN1->currentIndex(), 0); // the check moves nothing

        for (int row : {0, count / 2, count - 1}) {
            const QModelIndex first = w.BadCharList1->model()->index(row, 0);
            const int line = first.data().toInt();
            const int position = first.siblingAtColumn(1).data().toInt();
            const QString character = first.siblingAtColumn(2).data().toString();
            const QString expected = QStringLiteral("Найдено : СтрокаN=%1  СимволN=%2").arg(line).arg(position);
            QCOMPARE(f->platform.confirmations.at(row), expected);
            w.BadCharList1->scrollTo(first);
            const QPoint at = w.BadCharList1->viewport()->mapTo(&w, w.BadCharList1->visualRect(first).center());
            QTest::mouseDClick(w.windowHandle(), Qt::LeftButton, {}, at);
            QCOMPARE(w.TN1->currentIndex(), 1);
            const ReportPage::Place caret = w.GRepPage->caret();
            QCOMPARE(caret.line + 1, line);
            const QString text = w.GRepPage->lineText(caret.line);
            QCOMPARE(text.mid(caret.column, 1), character);
            // The position counts after the line's leading blanks.
            QCOMPARE(caret.column - (text.size() - QString(text).remove(QRegularExpression(
                                                                  QStringLiteral("^ +"))).size()) + 1,
                     position);
        }
        // The page numbers its lines in a margin beside the text.
        auto* numbers = w.GRepPage->findChild<QWidget*>(QStringLiteral("LineNumbers"));
        QVERIFY(numbers && numbers->isVisible());
        QVERIFY(w.GRepPage->viewport()->x() >= numbers->width());
        QVERIFY(numbers->width() >= w.GRepPage->fontMetrics().horizontalAdvance(QStringLiteral("99")));
        const QImage margin = numbers->grab().toImage();
        int dark = 0;
        for (int y = 0; y < margin.height(); ++y)
            for (int x = 0; x < margin.width(); ++x)
                dark += qGray(margin.pixel(x, y)) < 100;
        QVERIFY(dark > 20);
    }

private:
    std::unique_ptr<WindowFixture> f;
};

QTEST_MAIN(TestWindowFaults)
#include "tst_windowfaults.moc"
