#pragma once
// A thin navy bar between two panes; dragging it reports how far it moved.
#include <QWidget>
#include <functional>

class SplitterBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kThickness = 3;

    SplitterBar(Qt::Orientation orientation, QWidget* parent = nullptr);
    Qt::Orientation orientation() const { return orientation_; }

    // Panes side by side for Qt::Horizontal, one above the other for Qt::Vertical.
    std::function<void()> onDragStarted;
    // The distance from where the drag began, in pixels.
    std::function<void(int offset)> onDragged;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int along(const QPointF& globalPos) const;
    Qt::Orientation orientation_;
    int dragStart_ = 0;
};
