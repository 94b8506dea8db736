// Writing planet edits into the report, and saving it.
#include "mainwindow.h"

#include "cp1251.h"
#include "filestamp.h"
#include "currentrowhold.h"
#include "mappanel.h"
#include "reportpage.h"
#include "savefile.h"
#include "writeback.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

void TForm1::N8Click()
{
    if (!SyncReportText())
        return;
    bool rewritten = false;
    // The pass visits every planet's row, outline and race: the map and both
    // tables show only where it ends, and show it before the message does.
    std::optional<quendril::MarkerUpdate> markerUpdate(std::in_place, Panel5->markers());
    std::optional<CurrentRowHold> planetsHold(std::in_place, LPlanets);
    std::optional<CurrentRowHold> racesHold(std::in_place, LRaces);
    const auto showWhereItEnds = [&] {
        racesHold.reset();
        planetsHold.reset();
        markerUpdate.reset();
    };
    quendril::Edit edit;
    edit.kind = quendril::EditKind::WriteBack;
    quendril::WriteBackPlanets(
        GRep, LPlanets, SelectingFromMap(),
        [this, &rewritten, &showWhereItEnds](std::size_t lineCount) {
            rewritten = true;
            showWhereItEnds();
            Platform::instance().showMessage(this, fromCp1251(quendril::WriteBackDoneMessage(lineCount)));
        },
        &edit.text);
    showWhereItEnds();
    pushEdit(std::move(edit));
    if (rewritten)
        GRepPage->showDocument(true);
}

void TForm1::N7Click()
{
    if (!SyncReportText())
        return;
    SD1.initialFolder = folderOf(OD1.fileName);
    if (!Platform::instance().runFileDialog(this, SD1) || !confirmCreation(SD1.fileName))
        return;
    const std::string target = QFile::encodeName(SD1.fileName).toStdString();
    const bool ontoReport = !GRep.FileNameReport().empty() && quendril::SameFile(target, GRep.FileNameReport());
    if (ontoReport && !confirmOverwriteChanged(SD1.fileName))
        return;
    // What is hashed is what was written, slice by slice.
    quendril::ContentHasher written;
    try {
        quendril::SaveFileSafely(target, [&](const quendril::ByteSink& sink) {
            GRep.WriteText([&](std::string_view bytes) {
                written.Add(bytes);
                sink(bytes);
            });
        });
    } catch (const quendril::WriteProtectedError&) {
        Platform::instance().showMessage(
            this, QStringLiteral("Файл ") + SD1.fileName + QStringLiteral(" защищён от записи"));
        return;
    } catch (const quendril::FileError& error) {
        Platform::instance().showMessage(this, QString::fromLocal8Bit(error.what()));
        return;
    }
    if (ontoReport) // what is on disk now is what this window holds
        GRep.SetLoadedStamp(quendril::StampOf(GRep.FileNameReport(), written));
    noteSavedReport(SD1.fileName, quendril::Fingerprint(written));
}

// Another program wrote the report after it was opened: its text would be lost.
bool TForm1::confirmOverwriteChanged(const QString& fileName)
{
    if (!quendril::ChangedOnDisk(GRep.FileNameReport(), GRep.LoadedStamp()))
        return true;
    return Platform::instance().confirm(
        this, QStringLiteral("Файл ") + fileName + QStringLiteral(" изменён другой программой. Перезаписать?"));
}

bool TForm1::confirmCreation(const QString& fileName)
{
    if (QFileInfo::exists(fileName))
        return true;
    return Platform::instance().confirm(
        this, QStringLiteral("Файл ") + fileName + QStringLiteral(" не существует. Создать?"));
}
