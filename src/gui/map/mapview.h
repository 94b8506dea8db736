#pragma once
// The map panel inside a scrolling viewport. Zooming changes the panel's
// side W and nothing else, so the layout, the drop and the readout keep
// their formulas at every zoom. The viewport's own width is the fitted side,
// the one the squaring commands give; while fitted, W follows it.
#include "mapzoom.h"

#include <QScrollArea>

class MapPanel;

class MapView : public QScrollArea {
    Q_OBJECT
public:
    explicit MapView(MapPanel* panel, QWidget* parent = nullptr);

    MapPanel* panel() const { return panel_; }
    int fittedSide() const { return width(); }
    bool fitted() const { return fitted_; }
    quendril::ZoomBounds bounds() const;

    // W := side within the bounds, markers laid out again, and the map point
    // under anchor (viewport pixels) kept where it is.
    void zoomTo(int side, const QPoint& anchor);
    void zoomBy(int steps, const QPoint& anchor);
    void zoomBy(int steps);
    // Back to the fitted side, laid out, scrolled to the origin.
    void fit();
    // The fitted side again without a new layout, for the commands that
    // lay out themselves.
    void resetZoom();
    // After the pane gave the view a new size: a hidden view gets its resize
    // event only when shown, but the panel's width must be current at once.
    void followPane();
    // W without a new layout, as "+" and "-" change it.
    void setSideKeepingLayout(int side);

signals:
    void sideChanged(int side);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void placePanel();
    void scrollPanelPointTo(const QPointF& panelPoint, const QPoint& anchor);

    MapPanel* panel_;
    int side_ = 0;
    bool fitted_ = true;
    int wheelAngle_ = 0;
};
