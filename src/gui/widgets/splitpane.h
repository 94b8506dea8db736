#pragma once
// Two panes and a splitter bar between them. The leading pane (left or top)
// keeps the extent it is given, even one larger than the pane itself, as a
// panel aligned to an edge does; the other pane fills what is left.
#include <QFrame>

class SplitterBar;

class SplitPane : public QFrame {
    Q_OBJECT
public:
    static constexpr int kMinDragExtent = 50;

    // Qt::Horizontal: lead on the left; Qt::Vertical: lead on top.
    SplitPane(Qt::Orientation orientation, QWidget* parent = nullptr);

    // The panes become children of this one.
    void setPanes(QWidget* lead, SplitterBar* bar, QWidget* rest);
    int leadExtent() const { return leadExtent_; }
    void setLeadExtent(int extent);
    SplitterBar* bar() const { return bar_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placePanes();
    int available() const;

    Qt::Orientation orientation_;
    QWidget* lead_ = nullptr;
    SplitterBar* bar_ = nullptr;
    QWidget* rest_ = nullptr;
    int leadExtent_ = 0;
    int dragStartExtent_ = 0;
};
