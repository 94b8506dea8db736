#include "mappanel.h"

#include "cp1251.h"
#include "mapmodel.h"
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
    markers_.OnDirty = [this](const PixelRect& rect) { repaintPixels(rect); };
}

void MapPanel::setModel(quendril::TMapModel* model)
{
    model_ = model;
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
    pendingPulse_ = model_->SelectCell(col, row);
}

void MapPanel::LPlanetsCellSelected()
{
    if (const int number = std::exchange(pendingPulse_, 0))
        MarkerPulse::Run(this, number);
}

QRect MapPanel::markerRect(const Marker& marker) const { return MarkerPainter::toQRect(marker.bounds()); }

void MapPanel::ensureMarkerVisible(int planetNumber)
{
    const Marker* marker = markers_.Find(planetNumber);
    QWidget* viewport = parentWidget();
    auto* area = viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
    if (!marker || !area)
        return;
    const QRect rect = markerRect(*marker);
    // Room around it for its label and its neighbours.
    constexpr int kRoom = 60;
    area->ensureVisible(rect.center().x(), rect.center().y(), rect.width() / 2 + kRoom, rect.height() / 2 + kRoom);
}

int MapPanel::markerAt(const QPoint& pos) const { return markers_.TopmostAt(pos.x(), pos.y()); }

void MapPanel::repaintPixels(const PixelRect& rect)
{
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
    if (!marker || marker->hint.empty() || dragged_ != 0) {
        QToolTip::hideText();
        return false;
    }
    QToolTip::showText(globalPos, fromCp1251(marker->hint), this, markerRect(*marker));
    return true;
}

void MapPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    MarkerPainter(painter).drawAll(markers_, event->rect());
}

void MapPanel::mousePressEvent(QMouseEvent* event)
{
    if (dragged_ != 0) {
        event->accept();
        return;
    }
    const int number = model_ ? markerAt(event->position().toPoint()) : 0;
    if (number == 0) {
        QFrame::mousePressEvent(event);
        return;
    }
    event->accept();
    if (event->button() == Qt::LeftButton) {
        // The drag starts at once; the marker moves at the first move.
        dragged_ = number;
        pressed_.assign(1, *markers_.Find(number));
        setCursor(Qt::DragMoveCursor);
        QToolTip::hideText();
    } else {
        ShapeMouseDown(number);
    }
}

void MapPanel::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (dragged_ != 0) {
        // Outside the panel the drag is over nothing: the marker waits there.
        if (rect().contains(pos))
            Panel5DragOver(pos);
        return;
    }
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
    const std::string hint = model_->MouseDown(number);
    Platform::instance().showMessage(this, fromCp1251(hint));
}

void MapPanel::Panel5DragOver(const QPoint& pos) { model_->DragOver(dragged_, pos.x(), pos.y()); }

void MapPanel::ShapeEndDrag()
{
    const int number = dragged_;
    dragged_ = 0;
    unsetCursor();
    const std::vector<Marker> pressed = std::move(pressed_);
    pressed_.clear();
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
