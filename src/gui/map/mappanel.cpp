/*
 * Turns the mouse, focus, tooltip and paint events of the map into calls on the model, the marker
 * set, the survey and the overlay, and repaints what they change. A left press on a marker starts
 * a drag, which keeps copies of the pressed markers until the release or a hidden panel ends it; a
 * left press on the bare map starts the ruler or, with Ctrl, the group's rectangle. dragged_,
 * measuring_ and banding_ tell which gesture is under way, and the move and release handlers test
 * them in turn. Painting also lays out labels and brings the range circle up to date.
 */
#include "mappanel.h"

#include "cp1251.h"
#include "mapmodel.h"
#include "numbers.h"
#include "mappicture.h"
#include "markerpainter.h"
#include "markerpulse.h"
#include "platform.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolTip>

#include <algorithm>
#include <utility>

using quendril::Marker;
using quendril::PixelRect;

MapPanel::MapPanel(QWidget* parent) : QFrame(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setMouseTracking(true);
    // Changes in the marker set reach the screen through this callback, so code that moves a
    // marker needs no update of its own for the marker's pixels.
    markers_.OnDirty = [this](const PixelRect& rect) { repaintPixels(rect); };
}

void MapPanel::setModel(quendril::TMapModel* model)
{
    model_ = model;
    // Set here as well as in resizeEvent, because a model that arrives after the panel got its
    // size would otherwise not learn it until the next resize.
    if (model_)
        model_->PanelWidth = width();
}

void MapPanel::LPlanetsSelectCell(int col, int row)
{
    if (!model_)
        return;
    // Any move to another row ends the pulse of the row it leaves.
    if (row != model_->CurrentRow())
        MarkerPulse::Stop();
    // The number is only kept here; the pulse starts in LPlanetsCellSelected, which has to be
    // called after this.
    pendingPulse_ = model_->SelectCell(col, row);
}

void MapPanel::LPlanetsSelectRows(const std::vector<int>& rows)
{
    if (!model_ || rows.empty())
        return;
    MarkerPulse::Stop();
    pendingPulse_ = model_->SelectRows(rows);
}

void MapPanel::LPlanetsCellSelected()
{
    // Taking the number also zeroes it, so one selection pulses at most once and a repeated call
    // does nothing.
    if (const int number = std::exchange(pendingPulse_, 0))
        MarkerPulse::Run(this, number);
}

QRect MapPanel::markerRect(const Marker& marker) const { return MarkerPainter::toQRect(marker.bounds()); }

// Works only while the panel is the widget of a QScrollArea: its parent is then the viewport and
// the grandparent the area. Otherwise, or for an unknown planet, nothing scrolls.
void MapPanel::ensureMarkerVisible(int planetNumber)
{
    const Marker* marker = markers_.Find(planetNumber);
    QWidget* viewport = parentWidget();
    auto* area = viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
    if (!marker || !area)
        return;
    const QRect rect = markerRect(*marker);
    // Room around it for its label and its neighbours; a marker out of view
    // comes to the middle, where its surroundings show too.
    constexpr int kRoom = 60;
    const QRect shown = visibleRegion().boundingRect();
    const bool inView = shown.contains(rect.adjusted(-kRoom, -kRoom, kRoom, kRoom));
    const QSize view = area->viewport()->size();
    // Margins of half the view on both sides leave the centre as the only place that satisfies
    // ensureVisible. In an 800 pixel wide view that is 400; a marker 10 wide that is already in
    // view asks for just 5 + 60 = 65, which scrolls nothing.
    const int xRoom = inView ? rect.width() / 2 + kRoom : view.width() / 2;
    const int yRoom = inView ? rect.height() / 2 + kRoom : view.height() / 2;
    area->ensureVisible(rect.center().x(), rect.center().y(), xRoom, yRoom);
}

int MapPanel::markerAt(const QPoint& pos) const { return markers_.TopmostAt(pos.x(), pos.y()); }

void MapPanel::repaintPixels(const PixelRect& marker)
{
    // A group member's ring lies just outside its marker.
    const PixelRect rect{marker.left - kGroupRing, marker.top - kGroupRing, marker.width + 2 * kGroupRing,
                         marker.height + 2 * kGroupRing};
    // Markers may lie partly or wholly off the panel, so the rectangle is clipped and one without
    // overlap asks for no repaint.
    const PixelRect visible{0, 0, width(), height()};
    if (rect.intersects(visible))
        update(MarkerPainter::toQRect(rect).intersected(QRect(0, 0, width(), height())));
}

bool MapPanel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (!showHint(help->pos(), help->globalPos()))
            event->ignore();
        return true;
    }
    // A right click on a marker is answered by its message box, not by the
    // map's menu.
    if (event->type() == QEvent::ContextMenu) {
        // The menu key goes on to QFrame even when a marker lies at the event's position; just the
        // mouse is stopped here.
        auto* menu = static_cast<QContextMenuEvent*>(event);
        if (menu->reason() == QContextMenuEvent::Mouse && markerAt(menu->pos()) != 0) {
            event->accept();
            return true;
        }
    }
    return QFrame::event(event);
}

bool MapPanel::showHint(const QPoint& pos, const QPoint& globalPos)
{
    const Marker* marker = markers_.Find(markerAt(pos));
    const std::string hint = marker ? markers_.Hint(marker->number) : std::string();
    if (!marker || hint.empty() || dragged_ != 0) {
        QToolTip::hideText();
        return false;
    }
    // The marker's rectangle is passed so that Qt hides the tip once the pointer leaves it.
    QToolTip::showText(globalPos, fromCp1251(hint), this, markerRect(*marker));
    return true;
}

void MapPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    // The order of the calls is the stacking order: survey lines lie under the markers and labels,
    // the group's rings over them, and the focus frame on top.
    if (!survey_.empty() && model_)
        survey_.paint(painter, markers_, model_->Scale(), quendril::TMapModel::kMargin, event->region());
    PaintMap(painter, event->rect(), markers_, &overlay_, model_);
    paintGroup(painter, event->rect());
    if (hasFocus())
        paintFocusFrame(painter);
    painter.end();
    // Laying out labels during this paint may shift some that lie outside the painted region. Only
    // that remainder is asked for again; the next paint finds the layout unchanged, so this does
    // not repeat without end.
    const QRegion movedLabels = overlay_.takeMovedLabels();
    if (!movedLabels.isEmpty())
        update(movedLabels.subtracted(event->region()));
    // Catches a change of the current planet, its place or the scale that reached the panel only
    // as a repaint. It updates only when the circle's rectangle differs, so it does not keep the
    // paint going.
    followCircle();
}

// A dotted frame inside the bevel, clear of the 20-pixel margin's markers.
void MapPanel::paintFocusFrame(QPainter& painter) const
{
    painter.setPen(QPen(QColor(0, 255, 255), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // drawRect reaches one pixel past the width, hence the 4: on a panel 100 wide the frame runs
    // from pixel 3 to 96 and leaves three clear on either side.
    painter.drawRect(rect().adjusted(3, 3, -4, -4));
}

void MapPanel::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    update();
}

void MapPanel::focusOutEvent(QFocusEvent* event)
{
    QFrame::focusOutEvent(event);
    update();
}

void MapPanel::mousePressEvent(QMouseEvent* event)
{
    // Another button pressed during a drag is swallowed, so it can neither start a second gesture
    // nor open a message.
    if (dragged_ != 0) {
        event->accept();
        return;
    }
    // Without a model each press counts as one on the bare map. No drag or message can start then,
    // which is why ShapeMouseDown uses model_ unchecked.
    const int number = model_ ? markerAt(event->position().toPoint()) : 0;
    // A plain left press on the bare map measures; with Ctrl it is left to
    // whoever selects a group.
    if (number == 0 && model_ && event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ControlModifier)) {
        event->accept();
        startRuler(event->position().toPoint());
        return;
    }
    if (number == 0) {
        if (!groupPress(event))
            QFrame::mousePressEvent(event);
        return;
    }
    event->accept();
    if (event->button() == Qt::LeftButton) {
        // The drag starts at once; the marker moves at the first move.
        dragged_ = number;
        // The copy keeps the hint as it stands before the drop changes it.
        markers_.FixHint(number);
        // The dragged marker must come first: pressGroup appends behind it and dragGroup measures
        // its offset from the front.
        pressed_.assign(1, *markers_.Find(number));
        pressGroup(number);
        setCursor(Qt::DragMoveCursor);
        QToolTip::hideText();
    } else {
        ShapeMouseDown(number);
    }
}

void MapPanel::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (groupMove(pos))
        return;
    if (dragged_ != 0) {
        // Outside the panel the drag is over nothing: the marker waits there.
        if (rect().contains(pos))
            Panel5DragOver(pos);
        return;
    }
    // The button is checked too, so a ruler whose release never arrived does not follow a pointer
    // with no button down.
    if (measuring_ && (event->buttons() & Qt::LeftButton))
        dragRuler(pos);
    if (markerAt(pos) == 0)
        Panel5MouseMove(pos);
    QFrame::mouseMoveEvent(event);
}

void MapPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (dragged_ != 0 && event->button() == Qt::LeftButton) {
        event->accept();
        ShapeEndDrag();
        return;
    }
    if (measuring_ && event->button() == Qt::LeftButton) {
        measuring_ = false;
        // A click without a drag leaves no ruler.
        if (overlay_.ruler && overlay_.ruler->length() == 0) {
            overlay_.ruler.reset();
            clearGroup(); // a plain click on the bare map
        }
        event->accept();
        return;
    }
    if (groupRelease(event))
        return;
    QFrame::mouseReleaseEvent(event);
}

void MapPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    if (model_)
        model_->PanelWidth = width();
}

void MapPanel::hideEvent(QHideEvent* event)
{
    // Every drag ends, also one that loses its mouse to a hidden map.
    if (dragged_ != 0)
        ShapeEndDrag();
    QFrame::hideEvent(event);
}

void MapPanel::ShapeMouseDown(int number)
{
    // The model picks the text from the marker's number; the panel just shows it.
    const std::string hint = model_->MouseDown(number);
    Platform::instance().showMessage(this, fromCp1251(hint));
}

void MapPanel::Panel5DragOver(const QPoint& pos)
{
    // The survey's lines and circle reach beyond the pixels the marker repaints.
    const bool group = std::any_of(pressed_.begin(), pressed_.end(), [this](const Marker& m) {
        // When the survey touches another dragged member, several of its lines may move at once
        // and the whole panel is repainted. When it touches just the dragged marker, its old and
        // new regions are enough.
        return m.number != dragged_ && survey_.touches(m.number);
    });
    const bool own = survey_.touches(dragged_);
    // Taken before DragOver moves the marker, or the lines at the old place would stay on screen.
    const QRegion before = own && !group ? survey_.regionOf(dragged_, markers_, model_->Scale()) : QRegion();
    quendril::MarkerUpdate markerUpdate(markers_);
    // The model moves the dragged marker; dragGroup then brings the other members along. Both
    // moves fall within the life of markerUpdate.
    model_->DragOver(dragged_, pos.x(), pos.y());
    dragGroup(pos);
    if (group)
        update();
    else if (own)
        update(before + survey_.regionOf(dragged_, markers_, model_->Scale()));
}

void MapPanel::ShapeEndDrag()
{
    const int number = dragged_;
    // The drag's state is cleared before the drop is handled, so a handler that hides or repaints
    // the panel finds no drag in progress and cannot end it twice. The copies live on in a local
    // for the handler.
    dragged_ = 0;
    unsetCursor();
    const std::vector<Marker> pressed = std::move(pressed_);
    pressed_.clear();
    // A set OnDrop takes over the whole drop, with the markers as they were at the press. Without
    // it the model ends the drag for the lead and drops the other members where they stand.
    if (OnDrop) {
        OnDrop(number, pressed);
    } else if (model_) {
        model_->EndDrag(number);
        for (const Marker& marker : pressed)
            if (marker.number != number)
                model_->DropInPlace(marker.number);
    }
}

void MapPanel::Panel5MouseMove(const QPoint& pos)
{
    if (model_)
        emit statusTextChanged(fromCp1251(model_->StatusText(pos.x(), pos.y())));
}

// The inverse of MapOverlay::toPixels. With a margin of 20 and a scale of 2, pixel 120 is unit
// (120 - 20) / 2 = 50. A scale that is zero, negative or not a number gives the origin instead of
// a division.
QPointF MapPanel::unitsAt(const QPoint& pos) const
{
    const double scale = model_ ? model_->Scale() : 0.0;
    if (!(scale > 0))
        return {};
    const double margin = quendril::TMapModel::kMargin;
    return (QPointF(pos) - QPointF(margin, margin)) / scale;
}

void MapPanel::startRuler(const QPoint& pos)
{
    // A click takes the old ruler away; only a drag draws a new one.
    clearRuler();
    measuring_ = model_ && model_->Scale() > 0;
    // Both ends start at the same point, so the length stays 0 until a drag; mouseReleaseEvent
    // tells a plain click by that.
    if (measuring_)
        overlay_.ruler = MapOverlay::Ruler{unitsAt(pos), unitsAt(pos)};
}

void MapPanel::dragRuler(const QPoint& pos)
{
    if (!overlay_.ruler)
        return;
    // The old rectangle is taken before the end moves, since both the line and its length plate
    // have to be erased from there.
    const QRect before = overlay_.rulerRect(*model_);
    overlay_.ruler->to = unitsAt(pos);
    update(before.united(overlay_.rulerRect(*model_)));
    tellOverlayStatus();
}

void MapPanel::clearRuler()
{
    measuring_ = false;
    if (!overlay_.ruler)
        return;
    // Comes before the reset, because rulerRect is empty once the ruler is gone.
    if (model_)
        update(overlay_.rulerRect(*model_));
    overlay_.ruler.reset();
    tellOverlayStatus();
}

void MapPanel::setLabelsShown(bool shown)
{
    overlay_.labelsShown = shown;
    update();
}

void MapPanel::setRangeRadius(double radius)
{
    // Negative values and NaN fail the comparison and become 0, which shows no circle.
    overlay_.rangeRadius = radius > 0 ? radius : 0;
    // The count is remembered by planet and marker revision, not by radius, so a new radius alone
    // would leave the old count standing.
    circleNumber_ = -1; // counts again
    followCircle();
}

void MapPanel::followCircle()
{
    if (!model_)
        return;
    const QRect now = overlay_.circleRect(markers_, *model_);
    if (now != circleShown_) {
        update(now.united(circleShown_));
        circleShown_ = now;
    }
    // Counting reads every planet's cells: not at every step of a drag.
    const std::int32_t number = overlay_.rangeRadius > 0 ? model_->CurrentNumber() : 0;
    // During a drag the remembered revision is left as it was, so the first call after the drop
    // sees the difference and counts once.
    if (dragged_ == 0 && (number != circleNumber_ || markers_.Revision() != circleRevision_)) {
        circleNumber_ = number;
        circleRevision_ = markers_.Revision();
        circleCount_ = number > 0 ? model_->PlanetsAroundCurrent(overlay_.rangeRadius) : 0;
        tellOverlayStatus();
    }
}

QString MapPanel::overlayStatusText() const
{
    QStringList parts;
    if (overlay_.ruler && overlay_.ruler->length() > 0)
        parts << QStringLiteral("Линейка: ") + QString::fromStdString(quendril::FormatTwoDecimals(overlay_.ruler->length()));
    // Leaves out both the -1 that asks for a new count and the 0 that stands for no planet.
    if (overlay_.rangeRadius > 0 && circleNumber_ > 0)
        parts << QStringLiteral("Радиус %1 вокруг #%2: планет %3")
                     .arg(QString::fromStdString(quendril::FormatTwoDecimals(overlay_.rangeRadius)))
                     .arg(circleNumber_)
                     .arg(circleCount_);
    return parts.join(QStringLiteral("   "));
}

void MapPanel::tellOverlayStatus()
{
    const QString text = overlayStatusText();
    // Callers may come here at every step of a drag; the signal goes out only when the text really
    // differs.
    if (text == overlayStatus_)
        return;
    overlayStatus_ = text;
    emit overlayStatusChanged(text);
}
