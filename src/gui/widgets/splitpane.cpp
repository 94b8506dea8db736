/*
 * Places two panes and a bar by hand from one number, leadExtent_, along the chosen orientation. A
 * drag, a resize or a call to setLeadExtent all end in placePanes, which does nothing until
 * setPanes has supplied the widgets. An extent set before that is kept and used then.
 */
#include "splitpane.h"

#include "splitterbar.h"

#include <algorithm>

SplitPane::SplitPane(Qt::Orientation orientation, QWidget* parent)
    : QFrame(parent), orientation_(orientation)
{
}

void SplitPane::setPanes(QWidget* lead, SplitterBar* bar, QWidget* rest)
{
    lead_ = lead;
    bar_ = bar;
    rest_ = rest;
    for (QWidget* pane : {lead, static_cast<QWidget*>(bar), rest})
        pane->setParent(this);
    // The bar reports offsets from the press, so they are added to the extent at the press; adding
    // them to the current one would count the movement repeatedly.
    bar->onDragStarted = [this] { dragStartExtent_ = leadExtent_; };
    bar->onDragged = [this](int offset) {
        // With 400 pixels available the limit is 400 - 3 - 50 = 347. The outer max keeps it from
        // falling below 50, as std::clamp needs ordered bounds.
        const int most = std::max(kMinDragExtent, available() - SplitterBar::kThickness - kMinDragExtent);
        setLeadExtent(std::clamp(dragStartExtent_ + offset, kMinDragExtent, most));
    };
    placePanes();
}

void SplitPane::setLeadExtent(int extent)
{
    leadExtent_ = std::max(0, extent);
    placePanes();
}

void SplitPane::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    placePanes();
}

int SplitPane::available() const
{
    const QRect area = contentsRect();
    return orientation_ == Qt::Horizontal ? area.width() : area.height();
}

void SplitPane::placePanes()
{
    if (!lead_)
        return;
    const QRect area = contentsRect();
    const int barAt = leadExtent_;
    const int restAt = barAt + SplitterBar::kThickness;
    // A lead of 377 in a width of 300 puts the rest at 380 with extent 0 instead of a negative
    // one.
    const int restExtent = std::max(0, available() - restAt);
    if (orientation_ == Qt::Horizontal) {
        lead_->setGeometry(area.left(), area.top(), leadExtent_, area.height());
        bar_->setGeometry(area.left() + barAt, area.top(), SplitterBar::kThickness, area.height());
        rest_->setGeometry(area.left() + restAt, area.top(), restExtent, area.height());
    } else {
        lead_->setGeometry(area.left(), area.top(), area.width(), leadExtent_);
        bar_->setGeometry(area.left(), area.top() + barAt, area.width(), SplitterBar::kThickness);
        rest_->setGeometry(area.left(), area.top() + restAt, area.width(), restExtent);
    }
}
