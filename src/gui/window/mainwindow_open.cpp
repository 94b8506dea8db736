// Start-up and the open sequence: settings file, report document, tables, markers.
#include "mainwindow.h"

#include "cp1251.h"
#include "application.h"
#include "inisettings.h"
#include "mappanel.h"
#include "mapview.h"
#include "mapmodel.h"
#include "openprogress.h"
#include "opensequence.h"
#include "reportpage.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTabWidget>
#include <QWindow>
#include <utility>

namespace {

const QLatin1String kSection("COMMON");
const QLatin1String kReportKey("FileNameRep");

// The core takes UTF-8 names on every system; QFile::encodeName would give
// the ANSI code page on Windows.
std::string localPath(const QString& fileName)
{
    return fileName.toUtf8().toStdString();
}

// Menu commands are refused while a report is being read: the header scan
// lets pending events run, and a command then would act on half a report.
class OpeningScope {
public:
    OpeningScope(bool& opening, const std::function<void(bool)>& enable) : opening_(opening), enable_(enable)
    {
        opening_ = true;
        enable_(false);
    }
    ~OpeningScope()
    {
        enable_(true);
        opening_ = false;
    }
    OpeningScope(const OpeningScope&) = delete;
    OpeningScope& operator=(const OpeningScope&) = delete;

private:
    bool& opening_;
    std::function<void(bool)> enable_;
};

// The loaders tell the progress how far they are for the length of one opening.
class ProgressHooks {
public:
    ProgressHooks(OpenProgress& progress, quendril::TListPlanets& planets, quendril::TMapModel& map)
        : progress_(progress), planets_(planets), map_(map)
    {
        progress_.begin();
        planets_.OnProgress = [this](std::size_t done, std::size_t total) { advance(done, total, 0, 1); };
        // Making the markers is about a third of the map's stage.
        map_.OnCreateProgress = [this](std::size_t done, std::size_t total) { advance(done, total, 0, 0.3); };
        map_.OnLayoutProgress = [this](std::size_t done, std::size_t total) { advance(done, total, 0.3, 0.7); };
    }
    ~ProgressHooks()
    {
        planets_.OnProgress = nullptr;
        map_.OnCreateProgress = nullptr;
        map_.OnLayoutProgress = nullptr;
        progress_.end();
    }
    ProgressHooks(const ProgressHooks&) = delete;
    ProgressHooks& operator=(const ProgressHooks&) = delete;

private:
    void advance(std::size_t done, std::size_t total, double from, double share)
    {
        progress_.advance(from + share * static_cast<double>(done) / static_cast<double>(std::max<std::size_t>(total, 1)));
    }

    OpenProgress& progress_;
    quendril::TListPlanets& planets_;
    quendril::TMapModel& map_;
};

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::DragEnter:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

void TForm1::createOpenProgress()
{
    OpenProgress1 = new OpenProgress(Panel1);
    if (auto* row = qobject_cast<QHBoxLayout*>(Panel1->layout()))
        row->insertWidget(2, OpenProgress1);
}

bool TForm1::refusesInputWhileOpening(QObject* watched, QEvent* event)
{
    if (!opening_ || !isUserInput(event->type()))
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget && widget->window() == this;
}

void TForm1::showThenStart()
{
    show();
    // The window is on screen before the remembered report is read.
    QElapsedTimer waited;
    waited.start();
    while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    // The window may not be active yet: its boxes open over it all the same.
    try {
        FormCreate();
    } catch (...) {
        showCurrentException(this);
    }
}

QString TForm1::folderOf(const QString& fileName)
{
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : fileName.left(slash + 1);
}

QString TForm1::settingsFileForRead() const
{
    return SettingsFileForRead(AppDir);
}

QString TForm1::settingsFileForWrite() const
{
    return SettingsFileForWrite(AppDir);
}

void TForm1::FormCreate()
{
    AppDir = appDirOverride_.isEmpty() ? QCoreApplication::applicationDirPath() : appDirOverride_;
    if (!AppDir.endsWith(QLatin1Char('/')))
        AppDir += QLatin1Char('/');
    TN1->setCurrentIndex(0);
    OD1.initialFolder = AppDir;
    LabelFileName->clear();
    LabelXY->clear();
    SelectingFromMap() = false;
    ReportFileName = ReadIniString(settingsFileForRead(), kSection, kReportKey, QString());
    // The map has its start-up size before the report is opened, so the
    // open lays the markers out where the start-up refresh puts them and
    // that refresh finds nothing left to do.
    sizeMapForScreen();
    if (startReport_.isEmpty())
        openAtStart(ReportFileName, false);
    else
        openAtStart(startReport_, true);
    LRaces.BeginUpdate();
    LRaces.SetColCount(12);
    LRaces.SetCell(11, 0, "Color");
    // Wide enough for a colour text such as "$000080FF".
    LRaces.SetColWidth(11, 72);
    LRaces.EndUpdate();
    sizeMapForScreen();
    RefreshMap(true);
    GRepPage->setReadOnly(false);
}

void TForm1::sizeMapForScreen()
{
    if (restorePanes())
        return;
    setUpperPaneHeight(QGuiApplication::primaryScreen()->size().height() - 100);
    setMapWidth(upperPaneHeight());
}

// A remembered report that has gone is passed over in silence; one the user
// named is not.
void TForm1::openAtStart(const QString& fileName, bool named)
{
    if (!quendril::FileExists(localPath(fileName))) {
        if (named)
            Platform::instance().showMessage(this, QStringLiteral("Файл %1 не найден").arg(fileName));
        return;
    }
    OD1.fileName = fileName;
    OD1.initialFolder = folderOf(fileName);
    if (OpenReportFile(fileName))
        SelectPlanetRow(1);
}

bool TForm1::OpenReportFile(const QString& fileName)
{
    if (opening_)
        return false;
    // Page text the code page cannot hold stays there for the user to mend.
    if (!SyncReportText())
        return false;
    // The edits this opening discards stay in the recovery file.
    writeRecovery();
    OpeningScope scope(opening_, [this](bool enabled) {
        setCommandsEnabled(enabled);
        if (enabled && std::exchange(closeWhenOpened_, false))
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    });
    ProgressHooks progress(*OpenProgress1, LPlanets, *MapModel);
    LabelFileName->setText(fileName);
    DestroyMarkers();
    const std::string path = localPath(fileName);
    // Lines are replaced whenever the file exists and can be read, also when
    // its header fails; a read error leaves them as they were.
    const bool replacesText = quendril::FileExists(path);
    const quendril::OpenResult result = quendril::LoadReportTables(
        path, GRep, LRaces, LPlanets, nullptr, [this](quendril::OpenStage stage) { OpenProgress1->enter(stage); });
    if (replacesText)
        GRepPage->showDocument(false);
    clearHistory();
    switch (result) {
    case quendril::OpenResult::ReportRefused:
        Platform::instance().showMessage(this, fromCp1251(quendril::kMsgReportRefused));
        return false;
    case quendril::OpenResult::NoPlanets:
        Platform::instance().showMessage(this, fromCp1251(quendril::kMsgNoPlanets));
        return false;
    case quendril::OpenResult::NoPlanetCount:
        return false;
    case quendril::OpenResult::Opened:
        break;
    }
    ReportFileName = fileName;
    WriteIniString(settingsFileForWrite(), kSection, kReportKey, ReportFileName);
    MapScroll->resetZoom();
    Panel5->clearRuler(); // it measured the old map
    OpenProgress1->enter(OpenProgress::Stage::Map);
    CreateMarkers();
    RefreshMap();
    noteOpenedReport(fileName);
    rerunSurvey();
    return true;
}

void TForm1::N5Click()
{
    if (opening_ || !SyncReportText() || !Platform::instance().runFileDialog(this, OD1))
        return;
    if (!OpenReportFile(OD1.fileName))
        Platform::instance().showMessage(this, QStringLiteral("Error! : ") + OD1.fileName);
}

bool TForm1::SyncReportText()
{
    if (!GRepPage->isModified())
        return GRepPage->syncToDocument();
    // What was typed on the page becomes a step of the history.
    const quendril::ReportLines before = GRep.Lines;
    const bool trailingBefore = GRep.TrailingLineBreak;
    if (!GRepPage->syncToDocument())
        return false;
    quendril::Edit edit;
    edit.kind = quendril::EditKind::TextEdit;
    edit.text = quendril::DiffLines(before, trailingBefore, GRep.Lines, GRep.TrailingLineBreak);
    pushEdit(std::move(edit));
    return true;
}
