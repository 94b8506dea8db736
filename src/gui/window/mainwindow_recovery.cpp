// Nothing lost on close: edits not saved go to a recovery file named after
// the report, and are replayed when the same report is next opened.
#include "mainwindow.h"

#include "cp1251.h"
#include "editcommand.h"
#include "mapmodel.h"
#include "mappanel.h"
#include "recoveryfile.h"
#include "savefile.h"
#include "vexmorreport.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUndoStack>

#include <cmath>

namespace {

std::string localPath(const QString& fileName)
{
    return QFile::encodeName(fileName).toStdString();
}

QString absolutePath(const QString& fileName)
{
    return QFileInfo(fileName).absoluteFilePath();
}

// Equal absolute paths are enough; otherwise the canonical paths are compared, which resolves
// links. A canonical path is empty when the file does not exist, and without the emptiness test
// two different missing files would count as the same.
bool sameFile(const QString& a, const QString& b)
{
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return absolutePath(a) == absolutePath(b) || (!canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath());
}

// Marker places were pixels of a map of another width: the same map units.
void fitToMapWidth(quendril::Recovery& recovery, int width)
{
    constexpr int margin = quendril::TMapModel::kMargin;
    // Equal widths need no change. A width of no more than two margins leaves no map between them,
    // and the factor would be zero, negative or a division by zero.
    if (recovery.panelWidth == width || recovery.panelWidth <= 2 * margin || width <= 2 * margin)
        return;
    // Only the space between the margins scales. If the margin were 10, going from width 420 to
    // 820 gives a factor of 800 / 400 = 2, and pixel 110 becomes (110 - 10) * 2 + 10 = 210.
    const double factor = double(width - 2 * margin) / double(recovery.panelWidth - 2 * margin);
    auto fit = [&](std::int32_t& pixel) { pixel = static_cast<std::int32_t>(std::lround((pixel - margin) * factor)) + margin; };
    for (quendril::Edit& edit : recovery.edits)
        for (quendril::MarkerChange& marker : edit.markers)
            for (quendril::MarkerLook* look : {&marker.before, &marker.after}) {
                // Both looks of a marker are converted, before as well as after, because undoing a
                // replayed edit puts the earlier place back.
                fit(look->left);
                fit(look->top);
            }
}

} // namespace

// The same absolute path gives the same name in every session, which is how checkRecovery finds
// what writeRecovery left. Changing the scheme would leave existing recovery files unfound.
QString TForm1::recoveryFileName(const QString& reportFileName) const
{
    // The folder's name is in the file's, so two reports of one name apart.
    const QByteArray where =
        QCryptographicHash::hash(absolutePath(reportFileName).toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/') +
           QFileInfo(reportFileName).fileName() + QLatin1Char('.') + QString::fromLatin1(where) +
           QStringLiteral(".recovery");
}

// ReportFileName must already name the new report, since checkRecovery looks for the recovery file
// under it.
void TForm1::noteOpenedReport(const QString& fileName)
{
    try {
        baseFingerprint_ = quendril::FileFingerprint(localPath(fileName));
    } catch (const quendril::FileError&) {
        baseFingerprint_.clear(); // no base to replay on: nothing is offered
    }
    checkRecovery();
}

void TForm1::noteSavedReport(const QString& fileName, const std::string& fingerprint)
{
    UndoStack->setClean();
    // Saving over the open report makes the present point of the history the new base, so index
    // and fingerprint move together. A copy saved elsewhere leaves the base alone, because the
    // open report's file has not changed.
    if (sameFile(fileName, ReportFileName)) {
        preface_.clear();
        baseIndex_ = UndoStack->index();
        baseFingerprint_ = fingerprint;
    }
    QFile::remove(recoveryFileName(ReportFileName));
    pendingRecovery_.reset();
    recoveryRefusal_.clear();
    updateHistoryLook();
}

// Decides only whether a recovery can be offered; Recover1Click does the replay. Afterwards there
// is either a pending recovery, a reason for refusal, or neither when no file exists.
void TForm1::checkRecovery()
{
    pendingRecovery_.reset();
    recoveryRefusal_.clear();
    QFile file(recoveryFileName(ReportFileName));
    if (file.exists()) {
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        std::optional<quendril::Recovery> recovery =
            quendril::ParseRecovery(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        // The file name holds only eight hex digits of the path's hash, so the full path stored
        // inside is compared as well. The fingerprint test that follows keeps edits from being
        // replayed on a report whose contents differ from those they were made on.
        if (!recovery || recovery->reportPath != localPath(absolutePath(ReportFileName)))
            recoveryRefusal_ = QStringLiteral("файл правок повреждён");
        else if (baseFingerprint_.empty() || recovery->fingerprint != baseFingerprint_)
            recoveryRefusal_ = QStringLiteral("отчет изменился после этих правок");
        else
            pendingRecovery_ = std::make_unique<quendril::Recovery>(std::move(*recovery));
    }
    updateHistoryLook();
}

// OpenReportFile calls this before it replaces the tables, while the edits still belong to the old
// report. A FileError is shown and not passed on, so the opening continues.
void TForm1::writeRecovery()
{
    // Comes first so that text typed on the page becomes a history step and is counted among the
    // unsaved edits. The result is not used: if the page cannot be converted, the other edits are
    // still written.
    SyncReportText();
    if (!hasUnsavedEdits() || baseFingerprint_.empty())
        return;
    quendril::Recovery recovery;
    recovery.reportPath = localPath(absolutePath(ReportFileName));
    recovery.fingerprint = baseFingerprint_;
    // Marker places are stored in pixels, so they mean something only together with the width of
    // the panel they were taken from.
    recovery.panelWidth = Panel5->width();
    recovery.edits = editsSinceSaved();
    if (recovery.edits.empty())
        return;
    const QString name = recoveryFileName(ReportFileName);
    try {
        QDir().mkpath(QFileInfo(name).absolutePath());
        quendril::SaveFileSafely(localPath(name), quendril::RecoveryBytes(recovery));
    } catch (const quendril::FileError& error) {
        Platform::instance().showMessage(
            this, QStringLiteral("Несохранённые правки не удалось записать: ") + QString::fromLocal8Bit(error.what()));
    }
}

void TForm1::Recover1Click()
{
    // Replay needs an undo history that stands at its start, because the edits were recorded on
    // top of the report as opened.
    if (!pendingRecovery_ || !readyForHistory() || UndoStack->index() != 0)
        return;
    // Moving the pointer out withdraws the offer, so a second click finds nothing pending and
    // cannot apply the edits twice.
    const std::unique_ptr<quendril::Recovery> recovery = std::move(pendingRecovery_);
    fitToMapWidth(*recovery, Panel5->width());
    {
        quendril::MarkerUpdate markerUpdate(Panel5->markers());
        for (quendril::Edit& edit : recovery->edits) {
            // Each edit is applied before it is pushed: pushEdit takes it over by move, so it must
            // not be read afterwards. The stored order is kept, as later edits build on earlier
            // ones.
            applyEdit(edit, quendril::EditSide::After);
            pushEdit(std::move(edit));
        }
    }
    // The edits are now in the history, and from there writeRecovery can write them out again if
    // they are still unsaved.
    QFile::remove(recoveryFileName(ReportFileName));
    updateHistoryLook();
}
