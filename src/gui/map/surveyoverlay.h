#pragma once
// What the map draws under its markers for the survey's findings: lines between pairs of
// markers and circles around markers. It names markers by number and reads
// their places at every paint, so a line follows a marker while it is dragged.
// It is only drawn: the mouse goes to the markers as if it were not there.
#include "markerset.h"

#include <QPointF>
#include <QRect>
#include <QRegion>

#include <optional>
#include <utility>
#include <vector>

class QPainter;

class SurveyOverlay {
public:
    SurveyOverlay() = default;
    // circleRadius and sizeMap in map units; joined: lines and circles go
    // across the edges, the shorter way round.
    SurveyOverlay(std::vector<std::pair<int, int>> lines, std::vector<int> circles, double circleRadius,
               double sizeMap, bool joined);

    bool empty() const { return lines_.empty() && circles_.empty(); }
    const std::vector<std::pair<int, int>>& lines() const { return lines_; }
    const std::vector<int>& circles() const { return circles_; }
    bool touches(int markerNumber) const;

    // Keeps where its markers stand now, to know later which of them moved.
    void notePlaces(const quendril::MarkerSet& markers);
    // The pixels that differ between two overlays over the same markers,
    // some of which may have moved since the first noted its places;
    // nullopt when that is most of the map.
    static std::optional<std::vector<QRect>> changed(const SurveyOverlay& before, const SurveyOverlay& after,
                                          const quendril::MarkerSet& markers, double scale);
    // The pixels of the lines and circle of one marker as it stands now.
    QRegion regionOf(int markerNumber, const quendril::MarkerSet& markers, double scale) const;

    // scale: pixels per map unit; margin: where the map's origin is drawn.
    void paint(QPainter& painter, const quendril::MarkerSet& markers, double scale, int margin,
               const QRegion& region) const;

private:
    void paintLines(QPainter& painter, const quendril::MarkerSet& markers, double side, const QRegion& region) const;
    void paintCircles(QPainter& painter, const quendril::MarkerSet& markers, double radius, double side,
                      int margin, const QRect& area) const;

    std::vector<std::pair<int, int>> lines_;
    std::vector<int> circles_;
    double circleRadius_ = 0;
    double sizeMap_ = 0;
    bool joined_ = false;
    std::vector<std::pair<int, int>> sortedLines_;
    std::vector<int> sortedCircles_;
    std::vector<int> touched_;                    // sorted
    std::vector<std::pair<int, QPointF>> placed_; // by number: centres when noted
};
