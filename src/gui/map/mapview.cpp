/*
 * Turns wheel movements and zoom calls into a panel size and a scroll position. A wheel zoom runs
 * from wheelEvent through zoomBy to zoomTo, which picks the side, resizes the panel through
 * placePanel, has the model lay out its markers and then scrolls. side_ is the wanted width and
 * fitted_ tells whether it follows the view's own width; both must be set before placePanel, which
 * reads them. PanelWidth must be current before LayOutMarkers runs.
 */
#include "mapview.h"

#include "mapmodel.h"
#include "mappanel.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kWheelStep = 120;
constexpr int kScrollStep = 20;
constexpr double kMargin = quendril::TMapModel::kMargin;

} // namespace

MapView::MapView(MapPanel* panel, QWidget* parent) : QScrollArea(parent), panel_(panel)
{
    setFrameShape(QFrame::NoFrame);
    // The panel keeps the size placePanel gives it; a resizable widget would be fitted to the
    // viewport instead.
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Beyond a zoomed-out map the viewport is the same black.
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, Qt::black);
    viewport()->setPalette(pal);
    viewport()->setAutoFillBackground(true);
    setWidget(panel_);
    horizontalScrollBar()->setSingleStep(kScrollStep);
    verticalScrollBar()->setSingleStep(kScrollStep);
    side_ = width();
    // Also a wheel event sent to the panel itself, which Qt does not pass on.
    panel_->installEventFilter(this);
}

bool MapView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == panel_ && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // zoomTo needs its anchor in viewport pixels, so the position is mapped out of the panel
        // first.
        QWheelEvent mapped(panel_->mapTo(viewport(), wheel->position()), wheel->globalPosition(),
                           wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(), wheel->modifiers(),
                           wheel->phase(), wheel->inverted(), wheel->source());
        wheelEvent(&mapped);
        return true;
    }
    // QScrollArea learns of its widget's resizes through this filter and sets the scroll bar
    // ranges from them, so they must be passed on.
    return QScrollArea::eventFilter(watched, event);
}

quendril::ZoomBounds MapView::bounds() const
{
    const quendril::TMapModel* model = panel_->model();
    return quendril::MapZoom::Bounds(fittedSide(), model ? model->SizeMap() : 0);
}

void MapView::placePanel()
{
    const QSize room = maximumViewportSize();
    int height = room.height();
    if (!fitted_) {
        // A panel wider than the room brings a horizontal bar, which takes height away. With a
        // room of 800 x 1000, a bar of 15 and side 900, the height is 985, and no vertical bar is
        // needed.
        const int bar = horizontalScrollBar()->sizeHint().height();
        height = std::max(side_, side_ > room.width() ? room.height() - bar : room.height());
    }
    panel_->resize(side_, std::max(1, height));
}

void MapView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    followPane();
}

void MapView::followPane()
{
    if (fitted_)
        side_ = width();
    placePanel();
}

void MapView::scrollPanelPointTo(const QPointF& panelPoint, const QPoint& anchor)
{
    horizontalScrollBar()->setValue(static_cast<int>(std::lround(panelPoint.x() - anchor.x())));
    verticalScrollBar()->setValue(static_cast<int>(std::lround(panelPoint.y() - anchor.y())));
}

void MapView::zoomTo(int side, const QPoint& anchor)
{
    const quendril::ZoomBounds limits = bounds();
    const int next = std::clamp(side, limits.smallest, limits.largest);
    quendril::TMapModel* model = panel_->model();
    // The panel's position is negative once scrolled: at x = -300, an anchor at 100 lies over
    // panel point 400.
    const QPointF before = QPointF(anchor) - QPointF(panel_->pos());
    // The map point under the pointer, in map units; without a map size the
    // panel point scales with the side.
    const double oldScale = model ? model->Scale() : 0.0;
    QPointF unit;
    // The margin does not grow with the scale, so it comes off before the division and is added
    // back after the new layout.
    if (oldScale > 0)
        unit = (before - QPointF(kMargin, kMargin)) / oldScale;
    side_ = next;
    // Zooming to exactly the fitted side makes the view follow the pane's width again.
    fitted_ = side_ == fittedSide();
    placePanel();
    QPointF after = before * (static_cast<double>(next) / std::max(1, panel_->width()));
    if (model) {
        // A hidden panel learns its width only when shown.
        model->PanelWidth = panel_->width();
        model->LayOutMarkers();
        const double newScale = model->Scale();
        if (oldScale > 0 && newScale > 0)
            after = unit * newScale + QPointF(kMargin, kMargin);
    }
    // This comes after the resize because scroll bars cut values to their range; near the map's
    // edge the point may therefore shift from the anchor.
    scrollPanelPointTo(after, anchor);
    emit sideChanged(side_);
}

void MapView::zoomBy(int steps, const QPoint& anchor)
{
    zoomTo(quendril::MapZoom::Stepped(panel_->width(), steps, bounds()), anchor);
}

void MapView::zoomBy(int steps) { zoomBy(steps, viewport()->rect().center()); }

void MapView::resetZoom()
{
    fitted_ = true;
    side_ = fittedSide();
    placePanel();
    emit sideChanged(side_);
}

void MapView::fit()
{
    resetZoom();
    if (quendril::TMapModel* model = panel_->model()) {
        model->PanelWidth = panel_->width();
        model->LayOutMarkers();
    }
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

// The limits are 1 and kLargestSide, not bounds(), and no anchor point is kept in place.
void MapView::setSideKeepingLayout(int side)
{
    side_ = std::clamp(side, 1, quendril::MapZoom::kLargestSide);
    fitted_ = side_ == fittedSide();
    placePanel();
    emit sideChanged(side_);
}

void MapView::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    const int amount = delta.y() != 0 ? delta.y() : delta.x();
    event->accept();
    if (event->modifiers() & Qt::ControlModifier) {
        // Fine-grained wheels send a step in several parts.
        wheelAngle_ += amount;
        // Two turns of 80 give no step and then one, with 40 left over. Division truncates towards
        // zero, so a turn of -130 gives one step back and leaves -10.
        const int steps = wheelAngle_ / kWheelStep;
        wheelAngle_ %= kWheelStep;
        if (steps != 0)
            zoomBy(steps, event->position().toPoint());
        return;
    }
    const bool across = (event->modifiers() & Qt::ShiftModifier) || delta.y() == 0;
    QScrollBar* bar = across ? horizontalScrollBar() : verticalScrollBar();
    // A turn of 120 at 3 lines and a single step of 20 moves the bar by 60 pixels; the minus sign
    // makes a positive turn scroll up or left.
    bar->setValue(bar->value() - amount * QApplication::wheelScrollLines() * bar->singleStep() / kWheelStep);
}
