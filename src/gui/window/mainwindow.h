#pragma once
// Form1, the editor's one window: the report document, the two tables, the
// map, the report page and the context menus through which every command is
// given. Handlers keep the names the commands have always had (N5Click ...).
#include "edit.h"
#include "listplanets.h"
#include "listraces.h"
#include "platform.h"
#include "recoveryfile.h"
#include "survey.h"
#include "vexmorreport.h"

#include <QColor>
#include <QList>
#include <QMainWindow>
#include <memory>
#include <optional>

class QAction;
class QDockWidget;
class QDockWidget;
class QFrame;
class BadCharList;
class QKeyEvent;
class QLabel;
class QMenu;
class QTabWidget;
class QUndoStack;
class MapPanel;
class MapView;
class ReportPage;
class SplitPane;
class SplitterBar;
class StringGridView;
class SurveyPane;
class TAboutBox;
class OpenProgress;
namespace quendril {
class TMapModel;
}

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Bounds of the map's side and of the upper pane's height, in pixels.
    static constexpr int kMinPaneSide = 50;
    static constexpr int kMaxPaneSide = 20000;

    // appDir: where the settings file lives; empty for the executable's folder.
    // Runs FormCreate before returning unless startNow is false; then
    // showThenStart shows the window first and runs it after.
    explicit TForm1(const QString& appDir = QString(), QWidget* parent = nullptr, bool startNow = true);
    void showThenStart();
    // Opened at start-up in place of the remembered report; set before
    // FormCreate runs (startNow false). Empty for none.
    void setStartReport(const QString& fileName) { startReport_ = fileName; }
    ~TForm1() override;

    void setAboutBox(TAboutBox* aboutBox) { aboutBox_ = aboutBox; }

    // Start-up: restores the remembered report and lays out the window.
    void FormCreate();
    // Closing: destroys the markers; never asks.
    void FormCloseQuery();
    // "+", "-" and "*": typed anywhere in the window, they act on the map
    // and never reach the focused control.
    static bool IsMapKey(const QString& text);
    // Shift+F10 and the menu key: the focused map's, table's or page's menu.
    static bool IsMenuKey(const QKeyEvent& key);
    bool openFocusedMenu();
    // True when the typed text was a map key and is consumed.
    bool FormKeyPress(const QString& text);
    bool OpenReportFile(const QString& fileName);

    void N5Click();         // "Отчет открыть" (Ctrl+O): open a report
    void N6Click();         // "Обновить на экране": refresh the map
    void N3Click();         // "Карту выровнять" / "по ширине": square the map to its width
    void N4Click();         // "Карту выровнять" / "по высоте": square the map to its height
    void N8Click();         // "Внести изменения в отчет" (Ctrl+U): write the edits back
    void N7Click();         // "Отчет сохранить" (Ctrl+S): save the report
    void N11Click();        // "?": the About box
    void N9Click();         // "Установить цвет расы": the race colour
    void HW1Click();        // "Найти HW расы": find the race's home world
    void PopInd1Click();    // "Изменить Size, Pop, Ind": the planet's size
    void N13Click();
    // "Список ошибочных символов": every finding of N13's check in a pane.
    void BadChars1Click();
    void showBadChar(int line, int column);        // "Контроль ошибочных символов": the bad-character check
    void LabelHWDblClick(); // double click on the "HW" label: hide it
    void Survey1Click();    // "Проверка расстановки…": open the survey pane and run the survey

    // The survey from the pane's fields; false when a field is refused,
    // which the pane then says, keeping its last findings.
    bool RunSurveyFromPane();
    // A double click on a finding: its planet on the map, as a click on its row.
    void SurveyFindingDblClick(const QByteArray& planetNumberText);

    // Map navigation, in the map menu.
    void NZoomInClick();    // "Масштаб" / "Крупнее" (Ctrl+=)
    void NZoomOutClick();   // "Масштаб" / "Мельче" (Ctrl+-)
    void NZoomFitClick();   // "Масштаб" / "Вписать" (Ctrl+0)
    void NLabelsClick();    // "Номера планет": planet labels on or off
    void NFindClick();      // "Найти планету…" (Ctrl+F)
    void NRadiusClick();    // "Радиус вокруг планеты…": the range circle
    void NExportClick();    // "Сохранить карту как картинку…": the map as PNG
    // The row of the planet with this number, or whose name matches without
    // regard to case; -1 when none.
    int FindPlanetRow(const QString& text) const;
    // Writes the whole map at its current side; the error text, empty on success.
    QString SaveMapPicture(const QString& fileName);
    static constexpr int kMaxPictureSide = 20000;

    void DestroyMarkers();
    void CreateMarkers();
    // Throws ColorTextError for a race colour text that names no colour.
    // unlessCurrent: lays nothing out again when nothing changed since the
    // last refresh, with the same result.
    void RefreshMap(bool unlessCurrent = false);
    // Current row of the planets table, with the map's selection handling
    // also when the row is already current (the first opening leaves it on 1).
    void SelectPlanetRow(int row);

    // Hands edits of the report page to the document; false when refused.
    bool SyncReportText();

    // Panel5's width and Panel4's height, kept within the bounds above.
    void setMapWidth(int width);
    void setUpperPaneHeight(int height);
    int upperPaneHeight() const;

    QString settingsFileForRead() const;
    QString settingsFileForWrite() const;

    quendril::TVexmorReport GRep;
    quendril::TListRaces LRaces;
    quendril::TListPlanets LPlanets;

    // The map's layout, selection and drag logic; its flag is the window's.
    std::unique_ptr<quendril::TMapModel> MapModel;
    bool& SelectingFromMap();
    QString AppDir;
    QString ReportFileName;
    FileDialogState OD1;
    FileDialogState SD1;
    FileDialogState SDMapPicture; // where the map picture is saved
    QColor CD1 = QColor(0, 0, 0);

    QFrame* Panel1 = nullptr;
    QLabel* LabelXY = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* LabelFileName = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label2 = nullptr;
    QFrame* Panel2 = nullptr;
    QTabWidget* TN1 = nullptr;
    SplitPane* Page0 = nullptr;
    QWidget* Panel4 = nullptr;
    SplitPane* Panel6 = nullptr;
    MapView* MapScroll = nullptr; // the viewport Panel5 zooms and scrolls in
    MapPanel* Panel5 = nullptr;
    QLabel* LabelHW = nullptr;
    SplitterBar* Splitter2 = nullptr;
    StringGridView* LPlanetsView = nullptr;
    SplitterBar* Splitter1 = nullptr;
    QFrame* Panel3 = nullptr;
    StringGridView* LRacesView = nullptr;
    ReportPage* GRepPage = nullptr;
    OpenProgress* OpenProgress1 = nullptr;
    QDockWidget* SurveyDock = nullptr;
    SurveyPane* Survey = nullptr;

    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QMenu* PopupMenu4 = nullptr;
    QAction* N5 = nullptr;
    QAction* N8 = nullptr;
    QAction* N7 = nullptr;
    QAction* N1 = nullptr;
    QAction* N6 = nullptr;
    QAction* N2 = nullptr;
    QAction* N3 = nullptr;
    QAction* N4 = nullptr;
    QAction* N10 = nullptr;
    QAction* N11 = nullptr;
    QAction* N9 = nullptr;
    QAction* HW1 = nullptr;
    QAction* PopInd1 = nullptr;
    QAction* Res1 = nullptr;
    QAction* N12 = nullptr;
    QAction* PopInd2 = nullptr;
    QAction* Ind1 = nullptr;
    QAction* Size1 = nullptr;
    QAction* N13 = nullptr;
    QAction* BadChars1 = nullptr;
    QDockWidget* BadCharDock = nullptr;
    BadCharList* BadCharList1 = nullptr;
    QAction* NScale = nullptr;
    QAction* NZoomIn = nullptr;
    QAction* NZoomOut = nullptr;
    QAction* NZoomFit = nullptr;
    QAction* NLabels = nullptr;
    QAction* NFind = nullptr;
    QAction* NRadius = nullptr;
    QAction* NExport = nullptr;
    QLabel* LabelRuler = nullptr; // the ruler's length and the range circle's count
    QAction* Survey1 = nullptr;

    // The history of every edit, its menu items and shortcuts, and the
    // recovery file of edits not saved at closing.
    QUndoStack* UndoStack = nullptr;
    QAction* Undo1 = nullptr;    // "Отменить …" (Ctrl+Z)
    QAction* Redo1 = nullptr;    // "Повторить …" (Ctrl+Shift+Z, Ctrl+Y)
    QAction* Recover1 = nullptr; // "Восстановить несохранённые правки"
    QAction* Ungroup1 = nullptr; // Escape: empties the group
    QLabel* LabelModified = nullptr;
    void Undo1Click();
    void Redo1Click();
    void Recover1Click();
    // Puts an edit that is already done on the history.
    void pushEdit(quendril::Edit edit);
    void applyEdit(const quendril::Edit& edit, quendril::EditSide side);
    // The tables or the text hold edits that are not saved.
    bool hasUnsavedEdits() const;
    QString recoveryFileName(const QString& reportFileName) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createStatusPanel();
    void createNotebook();
    QWidget* createMapPage();
    void createMenus();
    void createMapMenu();
    void createTableMenus();
    void createNavigationMenu();
    void createNavigationTools();
    void createNavigationStatus();
    QAction* addCommand(QMenu* menu, const char* name, const QString& caption,
                        void (TForm1::*handler)() = nullptr);
    QAction* addSeparator(QMenu* menu, const char* name);
    void attachMenu(QWidget* control, QMenu* menu);
    void createDialogs();
    void setUpKeyboard();
    void createBadCharList();
    // False when the settings file holds no layout yet.
    bool restorePanes();
    void rememberPanes();
    QPoint keyboardMenuPoint(QWidget* control) const;
    void linkDocuments();
    void createMapModel();
    void placeHomeWorldLabel(int planetNumber);
    bool confirmCreation(const QString& fileName);
    bool confirmOverwriteChanged(const QString& fileName);
    static QString folderOf(const QString& fileName);
    void setCommandsEnabled(bool enabled);
    void widenMap(int pixels);
    void sizeMapForScreen();
    void createOpenProgress();
    // While a report opens, the user's clicks and keys on the window wait:
    // the tables and the map are half made.
    bool refusesInputWhileOpening(QObject* watched, QEvent* event);
    bool closeWhenOpened_ = false;

    void createHistory();
    void createGroup();
    // The planets table's rows of the group's planets.
    std::vector<int> groupRows() const;
    void showGroupInTable();
    void groupFromTable();
    void updateHistoryLook();
    void clearHistory();
    void noteOpenedReport(const QString& fileName);
    void noteSavedReport(const QString& fileName, const std::string& fingerprint);
    std::vector<quendril::Edit> editsSinceSaved() const;
    void writeRecovery();
    void checkRecovery();
    bool readyForHistory();

    // The report file on disk is the state at history step baseIndex_ after
    // the preface; the preface holds the steps a push after an undo dropped.
    int baseIndex_ = 0;
    std::vector<quendril::Edit> preface_;
    std::string baseFingerprint_;
    std::unique_ptr<quendril::Recovery> pendingRecovery_;
    QString recoveryRefusal_;
    void createSurveyPane();
    void readSurveySettings();
    // After an edit, with the settings of the last run, while the pane is open.
    void rerunSurvey();
    void showSurvey(const quendril::SurveySettings& settings);

    void openAtStart(const QString& fileName, bool named);

    QString appDirOverride_;
    QString startReport_;
    TAboutBox* aboutBox_ = nullptr;
    QList<QAction*> commands_;
    bool opening_ = false;
    QString findText_;
    std::optional<quendril::SurveySettings> surveySettings_;
    bool surveyInputsRead_ = false;
    bool surveyShowing_ = false;
};
