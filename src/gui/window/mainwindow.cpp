/*
 * Builds the main window, joins the core's report and tables to their views, and handles keys and
 * closing for the whole window. The constructor runs the create methods in an order where later
 * ones use widgets made by earlier ones, then installs an application-wide event filter. The
 * destructor undoes these links before the views go, because the views refer to tables that are
 * members of the window. While an opening runs, input can be refused and closing is put off.
 */
#include "mainwindow.h"

#include "aboutsettings.h"
#include "application.h"
#include "busycursor.h"
#include "mapmodel.h"
#include "mappanel.h"
#include "mapview.h"
#include "platform.h"
#include "reportpage.h"
#include "splitpane.h"
#include "splitterbar.h"
#include "stringgridview.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

// The families are tried in order, so the second serves where the first is not installed.
QFont fontOf(const QStringList& families, int pixelSize, bool bold = false)
{
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

void setColor(QWidget* widget, QPalette::ColorRole role, const QColor& color)
{
    // palette() gives a read-only reference, so a copy is changed and set back; the other roles
    // keep their colours.
    QPalette pal = widget->palette();
    pal.setColor(role, color);
    widget->setPalette(pal);
}

} // namespace

TForm1::TForm1(const QString& appDir, QWidget* parent, bool startNow)
    : QMainWindow(parent), appDirOverride_(appDir)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Редактор карт Vexmor"));
    setFont(fontOf({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")}, 11));
    // The window starts maximized; this is the size for its normal state.
    resize(696, 535);
    setWindowState(Qt::WindowMaximized);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Must come before createNotebook and createStatusPanel, which take centralWidget() as the
    // parent of their panels.
    setCentralWidget(central);
    createNotebook();
    createStatusPanel();
    // The notebook gets all the spare height; the status panel below it has a fixed one.
    column->addWidget(Panel2, 1);
    column->addWidget(Panel1);
    createOpenProgress();
    createMapModel();
    createMenus();
    createHistory();
    createSurveyPane();
    createGroup();
    createDialogs();
    // Needs the report page and both grid views from createNotebook, as they are handed to the
    // busy cursor hooks.
    linkDocuments();
    setUpKeyboard();
    createBadCharList();

    // From here on eventFilter sees the events of every object in the GUI thread, so the members
    // it compares with must already be set.
    QCoreApplication::instance()->installEventFilter(this);
    // With startNow false the widgets are built and linked, but FormCreate is not run here.
    if (startNow)
        guarded([this] { FormCreate(); });
}

TForm1::~TForm1()
{
    // Done first, so events sent during the teardown do not reach a half-dismantled window through
    // the application.
    QCoreApplication::instance()->removeEventFilter(this);
    UndoStack->disconnect(this); // the history outlives the page
    // The panel drops its pointer while the model still exists; the model is destroyed just below.
    Panel5->setModel(nullptr);
    // The model hooks the markers, which go with the panel below.
    MapModel.reset();
    // LPlanets outlives the views deleted below, so its hooks are emptied before they could call
    // into something gone.
    LPlanets.OnSelectCell = nullptr;
    LPlanets.OnSelectRows = nullptr;
    LPlanets.OnCellSelected = nullptr;
    // The views read the tables, which die before QWidget deletes children.
    delete takeCentralWidget();
}

void TForm1::createStatusPanel()
{
    Panel1 = new QFrame(centralWidget());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setFixedHeight(19);
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(0);
    LabelXY = makeLabel(Panel1, "LabelXY", QStringLiteral("_______"));
    Label1 = makeLabel(Panel1, "Label1", QStringLiteral("     "));
    Label2 = makeLabel(Panel1, "Label2", QStringLiteral("Вопросы и пожелания: ") + AboutSettings().contactAddress);
    Label2->setFont(fontOf({QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")}, 11));
    setColor(Label2, QPalette::WindowText, QColor(128, 128, 128));
    Label3 = makeLabel(Panel1, "Label3", QStringLiteral("     "));
    LabelFileName = makeLabel(Panel1, "LabelFileName", QString());
    // Starts from the window's own font, so the file name differs from its neighbours in weight
    // alone.
    QFont bold = font();
    bold.setBold(true);
    LabelFileName->setFont(bold);
    row->addWidget(LabelXY);
    createNavigationStatus();
    row->addWidget(LabelRuler);
    row->addWidget(Label1);
    // The stretch pushes the labels added after it to the right edge.
    row->addStretch(1);
    row->addWidget(Label2);
    row->addWidget(Label3);
    row->addWidget(LabelFileName);
}

void TForm1::createNotebook()
{
    Panel2 = new QFrame(centralWidget());
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* fill = new QVBoxLayout(Panel2);
    fill->setContentsMargins(0, 0, 0, 0);
    TN1 = new QTabWidget(Panel2);
    TN1->setObjectName(QStringLiteral("TN1"));
    fill->addWidget(TN1);
    // The first tab added becomes the current one, so the window opens on the map.
    TN1->addTab(createMapPage(), QStringLiteral("Карта"));
    // Has no parent yet; addTab gives it one, and the page keeps a reference to GRep.
    GRepPage = new ReportPage(GRep);
    GRepPage->setFillWhenShown(true);
    TN1->addTab(GRepPage, QStringLiteral("Отчет"));
}

QWidget* TForm1::createMapPage()
{
    // Two split panes are nested: this one has Panel4 above the races, and Panel6 inside Panel4
    // has the map beside the planets. Widgets made here without a parent get one when setPanes or
    // addTab takes them.
    Page0 = new SplitPane(Qt::Vertical);
    Page0->setObjectName(QStringLiteral("TabPage0"));
    Panel4 = new QWidget;
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto* fill = new QVBoxLayout(Panel4);
    fill->setContentsMargins(0, 0, 0, 0);
    Panel6 = new SplitPane(Qt::Horizontal, Panel4);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    fill->addWidget(Panel6);

    Panel5 = new MapPanel;
    Panel5->setObjectName(QStringLiteral("Panel5"));
    LabelHW = makeLabel(Panel5, "LabelHW", QStringLiteral("HW"));
    setColor(LabelHW, QPalette::WindowText, QColor(0, 255, 255));
    // No layout manages this label, so it has to be given its size by hand.
    LabelHW->adjustSize();
    LabelHW->hide();
    LabelHW->installEventFilter(this);
    Splitter2 = new SplitterBar(Qt::Horizontal);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    LPlanetsView = new StringGridView(LPlanets);
    LPlanetsView->setObjectName(QStringLiteral("LPlanets"));
    MapScroll = new MapView(Panel5);
    MapScroll->setObjectName(QStringLiteral("MapScroll"));
    Panel6->setPanes(MapScroll, Splitter2, LPlanetsView);
    // The lead keeps its extent through resizes, so extra width goes to the planet table until the
    // bar is dragged or the extent is set anew.
    Panel6->setLeadExtent(377);

    Splitter1 = new SplitterBar(Qt::Vertical);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Panel3 = new QFrame;
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* fillRaces = new QVBoxLayout(Panel3);
    fillRaces->setContentsMargins(0, 0, 0, 0);
    LRacesView = new StringGridView(LRaces, Panel3);
    LRacesView->setObjectName(QStringLiteral("LRaces"));
    fillRaces->addWidget(LRacesView);
    Page0->setPanes(Panel4, Splitter1, Panel3);
    Page0->setLeadExtent(385);
    return Page0;
}

void TForm1::createDialogs()
{
    // Both dialogs share one list, so the same file types are offered for opening and saving.
    const QStringList filters{QStringLiteral("Отчеты Тарвелы (*.rep)"), QStringLiteral("Отчеты ТКР (vexrep.*)"),
                              QStringLiteral("Все файлы (*.*)")};
    OD1.title = QStringLiteral("Открыть отчет Vexmor");
    OD1.filters = filters;
    SD1.title = QStringLiteral("Сохранить отчет Vexmor");
    SD1.filters = filters;
    SD1.forSave = true;
}

void TForm1::linkDocuments()
{
    // Both tables get the address of the same report, so they work on one document and GRep must
    // stay alive while they use it.
    LRaces.SetVexmorReport(&GRep);
    LPlanets.SetVexmorReport(&GRep);
    // Long work in the core can let the window handle events midway. Input and close requests may
    // therefore arrive during an opening, which eventFilter and closeEvent provide for.
    GRep.OnProcessEvents = [] { Platform::instance().processEvents(); };
    GRep.OnBusy = busyCursorHook(GRepPage);
    LRaces.OnBusy = busyCursorHook(LRacesView);
    LPlanets.OnBusy = busyCursorHook(LPlanetsView);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // Tested before everything else, so refused input reaches none of the handlers below.
    if (refusesInputWhileOpening(watched, event))
        return true;
    if (event->type() == QEvent::KeyPress) {
        // The application filter also sees a key on its way to the native window object, which is
        // no QWidget; the cast then gives null and the key is passed on.
        auto* widget = qobject_cast<QWidget*>(watched);
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Ctrl with "+" or "-" is a zoom shortcut, never the typed key.
        const bool withCtrl = static_cast<QKeyEvent*>(event)->modifiers() & Qt::ControlModifier;
        // The window() test leaves keys typed in other top-level windows, such as dialogs, alone.
        // Returning true keeps the focused widget from handling the key a second time.
        if (widget && widget->window() == this && !withCtrl && IsMapKey(text)) {
            guarded([&] { FormKeyPress(text); });
            return true;
        }
        // openFocusedMenu comes last in the condition, so it runs for a matching key alone, and
        // the key is used up just when it reports success.
        if (widget && widget->window() == this && IsMenuKey(*static_cast<QKeyEvent*>(event)) && openFocusedMenu())
            return true;
    }
    if (watched == LabelHW && event->type() == QEvent::MouseButtonDblClick) {
        guarded([this] { LabelHWDblClick(); });
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Closing in the middle of an opening waits for its end.
    if (opening_) {
        // The wish to close is noted and the event ignored, so the window stays up while the
        // opening still uses it.
        closeWhenOpened_ = true;
        event->ignore();
        return;
    }
    // FormCloseQuery returns no verdict, so it cannot keep the window open; the event is accepted
    // after it.
    guarded([this] { FormCloseQuery(); });
    event->accept();
}

void TForm1::FormCloseQuery()
{
    // DestroyMarkers stands last, so the two calls before it run while the markers are still
    // there.
    writeRecovery();
    rememberPanes();
    DestroyMarkers();
}
