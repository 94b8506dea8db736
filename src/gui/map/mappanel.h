#pragma once
// Panel5: the black map. It owns the planet markers and paints and hit-tests
// them itself; one widget for all markers keeps a big universe responsive.
#include "mapoverlay.h"
#include "surveyoverlay.h"
#include "markergroup.h"
#include "markerset.h"

#include <QFrame>
#include <functional>
#include <vector>

namespace quendril {
class TMapModel;
}
class QPainter;

class QPainter;

class MapPanel : public QFrame {
    Q_OBJECT
public:
    // How far a group member's white ring reaches beyond the marker.
    static constexpr int kGroupRing = 3;

    explicit MapPanel(QWidget* parent = nullptr);

    quendril::MarkerSet& markers() { return markers_; }
    const quendril::MarkerSet& markers() const { return markers_; }

    // The model the panel's events go to; the panel keeps its width current.
    void setModel(quendril::TMapModel* model);
    quendril::TMapModel* model() const { return model_; }

    // The planets table's cell-selection handler: outline and race; the
    // pulse waits for LPlanetsCellSelected, once the row is current.
    void LPlanetsSelectCell(int col, int row);
    // The same for many moves at once, as the table's batch gives them.
    void LPlanetsSelectRows(const std::vector<int>& rows);
    void LPlanetsCellSelected();

    // The marker being dragged with the left button, 0 when none.
    int draggedMarker() const { return dragged_; }

    QRect markerRect(const quendril::Marker& marker) const;
    // Scrolls the viewport the panel sits in, if any, until the marker shows.
    void ensureMarkerVisible(int planetNumber);

    // The drop at the end of a drag, given the dragged marker and the markers
    // that moved with it as they stood at the press. Without it the panel
    // drops them itself.
    std::function<void(int dragged, const std::vector<quendril::Marker>& pressed)> OnDrop;

    // Labels, ruler and range circle; change them through the setters so
    // the panel repaints and tells its status text.
    const MapOverlay& overlay() const { return overlay_; }
    MapOverlay& overlay() { return overlay_; }
    void setLabelsShown(bool shown);
    void setRangeRadius(double radius);
    void clearRuler();
    // The circle follows its planet's marker and the current row: repaints
    // where it was and where it is, and counts again when either moved.
    // Each paint runs it; a command that moved the row may run it at once.
    void followCircle();
    // The ruler's length and the range circle's count, for the status bar.
    QString overlayStatusText() const;
    // The survey's findings, drawn under everything else until replaced; an
    // empty one draws nothing.
    void setSurveyOverlay(SurveyOverlay overlay);
    const SurveyOverlay& surveyOverlay() const { return survey_; }
    // The group, drawn with a white ring. Ctrl + left drag on the bare map
    // adds the markers inside its rectangle; a click on the bare map empties
    // it; a drag of a member moves them all.
    const quendril::MarkerGroup& group() const { return group_; }
    // As the window sets it from the planets table: no groupChanged.
    void setGroup(const std::vector<int>& numbers);
    // Empties the group; groupChanged when it held any.
    void clearGroup();
    // The selection rectangle being drawn, empty when none.
    QRect groupBand() const;

signals:
    // The pointer over the bare panel, for LabelXY.
    void statusTextChanged(const QString& text);
    void overlayStatusChanged(const QString& text);
    // The user changed the group on the map.
    void groupChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ShapeMouseDown(int number);          // a right press on a marker: select, show its hint
    void Panel5DragOver(const QPoint& pos);   // a marker dragged: its corner follows the pointer
    void ShapeEndDrag();                      // the drop: yellow fill, new X and Y, hint
    void Panel5MouseMove(const QPoint& pos);  // the pointer over the bare map: LabelXY
    bool showHint(const QPoint& pos, const QPoint& globalPos);
    void paintFocusFrame(QPainter& painter) const;
    void repaintPixels(const quendril::PixelRect& rect);
    int markerAt(const QPoint& pos) const;
    QPointF unitsAt(const QPoint& pos) const;
    void startRuler(const QPoint& pos);
    void dragRuler(const QPoint& pos);
    void tellOverlayStatus();
    bool groupPress(QMouseEvent* event);
    bool groupMove(const QPoint& pos);
    bool groupRelease(QMouseEvent* event);
    void pressGroup(int dragged);
    void dragGroup(const QPoint& pos);
    void paintGroup(QPainter& painter, const QRect& area) const;
    void repaintGroup(const std::vector<int>& numbers);

    quendril::MarkerSet markers_;
    quendril::TMapModel* model_ = nullptr;
    int dragged_ = 0;
    int pendingPulse_ = 0;
    std::vector<quendril::Marker> pressed_; // the dragged marker first

    MapOverlay overlay_;
    bool measuring_ = false;
    QRect circleShown_;
    std::int32_t circleNumber_ = 0;
    std::uint64_t circleRevision_ = 0;
    std::int32_t circleCount_ = 0;
    QString overlayStatus_;
    SurveyOverlay survey_;
    quendril::MarkerGroup group_;
    bool banding_ = false;
    QPoint bandStart_;
    QPoint bandEnd_;
};
