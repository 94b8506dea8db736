// Writing planet edits into the report, and saving it.
#include "mainwindow.h"

#include "cp1251.h"
#include "currentrowhold.h"
#include "mappanel.h"
#include "reportpage.h"
#include "savefile.h"
#include "writeback.h"

#include <QFile>
#include <QFileInfo>

void TForm1::N8Click()
{
    if (!SyncReportText())
        return;
    bool rewritten = false;
    // The pass visits every planet's row, outline and race: the map and both
    // tables show only where it ends.
    quendril::MarkerUpdate markerUpdate(Panel5->markers());
    CurrentRowHold planetsHold(LPlanets);
    CurrentRowHold racesHold(LRaces);
    quendril::WriteBackPlanets(GRep, LPlanets, SelectingFromMap(), [this, &rewritten](std::size_t lineCount) {
        rewritten = true;
        Platform::instance().showMessage(this, fromCp1251(quendril::WriteBackDoneMessage(lineCount)));
    });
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
    try {
        quendril::SaveFileSafely(QFile::encodeName(SD1.fileName).toStdString(), GRep.TextBytes());
    } catch (const quendril::FileError& error) {
        Platform::instance().showMessage(this, QString::fromLocal8Bit(error.what()));
    }
}

bool TForm1::confirmCreation(const QString& fileName)
{
    if (QFileInfo::exists(fileName))
        return true;
    return Platform::instance().confirm(
        this, QStringLiteral("Файл ") + fileName + QStringLiteral(" не существует. Создать?"));
}
