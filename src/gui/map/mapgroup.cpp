// The group on the map: the selection rectangle, the white rings, the bare
// click that empties it, and the drag that moves every member together.
#include "mappanel.h"

#include "markerpainter.h"

#include <QMouseEvent>
#include <QPainter>

using quendril::Marker;

// Replaces the group without emitting groupChanged, unlike clearGroup and groupRelease, so a
// caller that sets it hears nothing back.
void MapPanel::setGroup(const std::vector<int>& numbers)
{
    // Copied before Set replaces the members, because those that drop out need a repaint to lose
    // their rings, just as the new ones need it to gain theirs.
    std::vector<int> touched = group_.Numbers();
    if (!group_.Set(numbers))
        return;
    touched.insert(touched.end(), numbers.begin(), numbers.end());
    repaintGroup(touched);
}

void MapPanel::clearGroup()
{
    const std::vector<int> members = group_.Numbers();
    if (!group_.Clear())
        return;
    repaintGroup(members);
    emit groupChanged();
}

QRect MapPanel::groupBand() const
{
    // Normalized so that a drag up or to the left also gives a proper rectangle; null when no
    // rectangle is being drawn.
    return banding_ ? QRect(bandStart_, bandEnd_).normalized() : QRect();
}

void MapPanel::repaintGroup(const std::vector<int>& numbers)
{
    // Past a thousand members, one repaint of the whole panel replaces a lookup and an update for
    // each marker.
    if (numbers.size() > 1000) {
        update();
        return;
    }
    for (int number : numbers)
        if (const Marker* marker = markers_.Find(number))
            repaintPixels(marker->bounds());
}

// Ctrl + left on the bare map starts the rectangle; the plain left press
// there is the ruler's, whose click without a drag empties the group.
bool MapPanel::groupPress(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !(event->modifiers() & Qt::ControlModifier))
        return false;
    banding_ = true;
    bandStart_ = bandEnd_ = event->position().toPoint();
    event->accept();
    return true;
}

bool MapPanel::groupMove(const QPoint& pos)
{
    if (!banding_)
        return false;
    const QRect before = groupBand();
    bandEnd_ = pos;
    // Covers the old outline as well as the new one, or the old would stay on screen. The extra
    // pixels on the right and bottom are there because drawRect draws one pixel beyond the
    // rectangle's width and height.
    update(before.united(groupBand()).adjusted(-1, -1, 2, 2));
    return true;
}

bool MapPanel::groupRelease(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    if (banding_) {
        // Read before banding_ is cleared, since groupBand gives a null rectangle afterwards.
        const QRect band = groupBand();
        banding_ = false;
        update(band.adjusted(-1, -1, 2, 2));
        const std::vector<int> inside =
            quendril::MarkersCentredIn(markers_, {band.x(), band.y(), band.width() + 1, band.height() + 1});
        // Adds to the group that is already there, so several rectangles build up one selection;
        // the signal is sent only when Add reports a change.
        if (group_.Add(inside)) {
            repaintGroup(inside);
            emit groupChanged();
        }
        event->accept();
        return true;
    }
    return false;
}

// Appends the other members behind the dragged marker, which mousePressEvent has already put first
// in pressed_. A marker outside the group is dragged alone.
void MapPanel::pressGroup(int dragged)
{
    if (!group_.Contains(dragged))
        return;
    for (int number : group_.Numbers()) {
        if (number == dragged || !markers_.Find(number))
            continue;
        markers_.FixHint(number);
        pressed_.push_back(*markers_.Find(number));
    }
}

void MapPanel::dragGroup(const QPoint& pos)
{
    if (pressed_.size() < 2)
        return;
    // The offset is taken from the places at the press, not from the last move, so no error adds
    // up. With the lead pressed at left 100 and pos at 130, a member pressed at 40 goes to 70.
    const Marker& lead = pressed_.front();
    const QPoint offset(pos.x() - lead.left, pos.y() - lead.top);
    for (std::size_t i = 1; i < pressed_.size(); ++i)
        markers_.SetLeftTop(pressed_[i].number, pressed_[i].left + offset.x(), pressed_[i].top + offset.y());
}

void MapPanel::paintGroup(QPainter& painter, const QRect& area) const
{
    if (!group_.Empty()) {
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(Qt::NoBrush);
        // Widened by the ring's reach, so that a marker just outside the painted area still gets
        // the part of its ring that falls inside.
        const QRect reach = area.adjusted(-kGroupRing, -kGroupRing, kGroupRing, kGroupRing);
        markers_.ForEachIn({reach.x(), reach.y(), reach.width(), reach.height()}, [&](const Marker& marker) {
            if (group_.Contains(marker.number))
                painter.drawEllipse(markerRect(marker).adjusted(-2, -2, 2, 2));
        });
    }
    if (banding_) {
        painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(groupBand());
    }
}
