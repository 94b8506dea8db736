// Finding one's way on the map: zoom, labels, find a planet, the ruler's
// status label, the range circle and the picture of the map.
#include "mainwindow.h"

#include "cp1251.h"
#include "mapmodel.h"
#include "mappanel.h"
#include "mappicture.h"
#include "mapview.h"
#include "numbers.h"
#include "planetlabels.h"
#include "reportformat.h"
#include "textutils.h"

#include <QAction>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageWriter>
#include <QLabel>
#include <QMenu>
#include <QSaveFile>

#include <cmath>

// Must run before createNavigationTools, which connects the map's overlay status to LabelRuler,
// and after LabelXY exists, since its font is measured here.
void TForm1::createNavigationStatus()
{
    LabelRuler = new QLabel(Panel1);
    LabelRuler->setObjectName(QStringLiteral("LabelRuler"));
    LabelRuler->setContentsMargins(12, 0, 0, 0);
    // The readout changes length as the pointer moves; the label beside it stays put.
    LabelXY->setMinimumWidth(QFontMetrics(LabelXY->font()).horizontalAdvance(
        QStringLiteral("X=00000 Y=00000  Xr=00000.00 Yr=00000.00")));
}

// Called by createMapMenu once PopupMenu1 exists. The three zoom actions are also added to the
// window, so their shortcuts do not depend on where the focus is.
void TForm1::createNavigationMenu()
{
    QMenu* scaleMenu = PopupMenu1->addMenu(QStringLiteral("Масштаб"));
    NScale = scaleMenu->menuAction();
    NScale->setObjectName(QStringLiteral("NScale"));
    NZoomIn = addCommand(scaleMenu, "NZoomIn", QStringLiteral("Крупнее"), &TForm1::NZoomInClick);
    // Ctrl++ as well: on most keyboards "+" is Shift with "=".
    NZoomIn->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)});
    NZoomOut = addCommand(scaleMenu, "NZoomOut", QStringLiteral("Мельче"), &TForm1::NZoomOutClick);
    NZoomOut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    NZoomFit = addCommand(scaleMenu, "NZoomFit", QStringLiteral("Вписать"), &TForm1::NZoomFitClick);
    NZoomFit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    addActions({NZoomIn, NZoomOut, NZoomFit});
    createNavigationTools();
}

// The zoom itself is kept by MapScroll; these commands only ask for one step in, one step out, or
// the fitted size.
void TForm1::NZoomInClick() { MapScroll->zoomBy(1); }

void TForm1::NZoomOutClick() { MapScroll->zoomBy(-1); }

void TForm1::NZoomFitClick() { MapScroll->fit(); }

// These entries go straight into PopupMenu1, after the scale submenu. SDMapPicture is set up once
// here and reused by each export, so a name left in it is still there the next time.
void TForm1::createNavigationTools()
{
    NLabels = addCommand(PopupMenu1, "NLabels", QStringLiteral("Номера планет"), &TForm1::NLabelsClick);
    NLabels->setCheckable(true);
    NFind = addCommand(PopupMenu1, "NFind", QStringLiteral("Найти планету…"), &TForm1::NFindClick);
    NFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    NRadius = addCommand(PopupMenu1, "NRadius", QStringLiteral("Радиус вокруг планеты…"), &TForm1::NRadiusClick);
    NExport = addCommand(PopupMenu1, "NExport", QStringLiteral("Сохранить карту как картинку…"), &TForm1::NExportClick);
    addActions({NFind});
    connect(Panel5, &MapPanel::overlayStatusChanged, LabelRuler, &QLabel::setText);
    SDMapPicture.title = QStringLiteral("Сохранить карту как картинку");
    SDMapPicture.filters = {QStringLiteral("Картинки PNG (*.png)")};
    SDMapPicture.forSave = true;
}

// Qt flips a checkable action before it emits triggered, so isChecked already gives the new state.
void TForm1::NLabelsClick() { Panel5->setLabelsShown(NLabels->isChecked()); }

// The planet table is searched by code page 1251 bytes, so the typed text is converted first. Text
// that the code page cannot hold gives -1, the same answer NFindClick treats as not found.
int TForm1::FindPlanetRow(const QString& text) const
{
    const std::optional<std::string> bytes = toCp1251(text);
    return bytes ? quendril::FindPlanetRow(LPlanets, *bytes) : -1;
}

void TForm1::NFindClick()
{
    const std::optional<QString> asked = Platform::instance().inputText(
        this, QStringLiteral("Найти планету"), QStringLiteral("Номер или название планеты:"), findText_);
    // No value means the box was cancelled. Both that and a blank answer leave the previous search
    // text in place.
    if (!asked || asked->trimmed().isEmpty())
        return;
    // Stored before the search, so a name that was not found is offered again next time and can be
    // corrected instead of retyped.
    findText_ = asked->trimmed();
    const int row = FindPlanetRow(findText_);
    if (row < 1) {
        Platform::instance().showMessage(this, QStringLiteral("Планета «%1» не найдена").arg(findText_));
        return;
    }
    // Into view first, so that the pulse is seen.
    Panel5->ensureMarkerVisible(LPlanets.GetCellInt(quendril::pcol::kNumber, row));
    // SelectPlanetRow also handles the row that is already current, so searching for the same
    // planet twice still outlines and pulses it.
    SelectPlanetRow(row);
    Panel5->followCircle();
}

// Offers the present radius and replaces it only with a finite number of zero or more. Cancelling,
// or an answer that is refused, leaves the circle as it was.
void TForm1::NRadiusClick()
{
    const double now = Panel5->overlay().rangeRadius;
    const std::optional<QString> asked = Platform::instance().inputText(
        this, QStringLiteral("Радиус вокруг планеты"), QStringLiteral("Радиус в единицах карты (0 убирает круг):"),
        QString::fromStdString(quendril::FormatTwoDecimals(now)));
    if (!asked)
        return;
    const std::optional<std::string> bytes = toCp1251(*asked);
    const std::optional<double> radius = bytes ? quendril::StrToDouble(quendril::TrimmedSpaces(*bytes)) : std::nullopt;
    // The finite test is needed besides the sign test: NaN < 0 is false, so NaN would otherwise
    // pass, as would infinity. For example, "-1" is refused while "0" goes through and removes the
    // circle.
    if (!radius || !std::isfinite(*radius) || *radius < 0) {
        Platform::instance().showMessage(this, QStringLiteral("Это не радиус: \"%1\"").arg(*asked));
        return;
    }
    Panel5->setRangeRadius(*radius);
}

// Returns an empty string on success and otherwise the message to show; it opens no box itself.
// The picture is as wide as the panel is now, so a zoomed map gives a larger picture.
QString TForm1::SaveMapPicture(const QString& fileName)
{
    const int side = Panel5->width();
    // Tested before MapImage is called, so an oversized map is turned away before memory is
    // claimed for it.
    if (side > kMaxPictureSide)
        return QStringLiteral("Карта шириной %1 пикселей больше предела картинки в %2 пикселей: уменьшите масштаб")
            .arg(side)
            .arg(kMaxPictureSide);
    const QImage image = MapImage(side, Panel5->markers(), &Panel5->overlay(), MapModel.get());
    if (image.isNull())
        return QStringLiteral("Не хватает памяти для картинки %1 × %1 пикселей").arg(side);
    // Written beside the target and renamed over it only when complete.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Не удалось сохранить картинку %1: %2").arg(fileName, file.errorString());
    QImageWriter writer(&file, "png");
    if (!writer.write(image)) {
        const QString why = writer.device()->errorString().isEmpty() ? writer.errorString() : file.errorString();
        // Drops the partly written data, so a file that already had this name keeps its old
        // contents.
        file.cancelWriting();
        return QStringLiteral("Не удалось сохранить картинку %1: %2").arg(fileName, why);
    }
    // The target is replaced only here, and a write error held back until now also shows up here,
    // so this result matters as much as that of the write.
    if (!file.commit())
        return QStringLiteral("Не удалось сохранить картинку %1: %2").arg(fileName, file.errorString());
    return {};
}

void TForm1::NExportClick()
{
    if (Panel5->width() > kMaxPictureSide) {
        // The empty name is never opened: at this width SaveMapPicture returns its size message
        // before it gets to the file. The user learns of the limit before choosing a name.
        Platform::instance().showMessage(this, SaveMapPicture(QString()));
        return;
    }
    // A name is suggested only while none is set. Only the last suffix is replaced: a report
    // "turn.12.rep" suggests "turn.12.png".
    if (SDMapPicture.fileName.isEmpty() && !ReportFileName.isEmpty())
        SDMapPicture.fileName = QFileInfo(ReportFileName).completeBaseName() + QStringLiteral(".png");
    if (!Platform::instance().runFileDialog(this, SDMapPicture))
        return;
    QString target = SDMapPicture.fileName;
    // A name typed without a suffix gets one, so "map" is written as "map.png". Only the local
    // copy changes; SDMapPicture keeps the name as it was.
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".png");
    const QString error = SaveMapPicture(target);
    if (!error.isEmpty())
        Platform::instance().showMessage(this, error);
}
