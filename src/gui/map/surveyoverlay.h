#pragma once
// What the map draws under its markers for the survey's findings: lines between pairs of
// markers and circles around markers. It names markers by number and reads
// their places at every paint, so a line follows a marker while it is dragged.
// It is only drawn: the mouse goes to the markers as if it were not there.
#include "markerset.h"

#include <QRect>

#include <unordered_set>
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
    bool touches(int markerNumber) const { return touched_.count(markerNumber) > 0; }

    // scale: pixels per map unit; margin: where the map's origin is drawn.
    void paint(QPainter& painter, const quendril::MarkerSet& markers, double scale, int margin,
               const QRect& area) const;

private:
    void paintLines(QPainter& painter, const quendril::MarkerSet& markers, double side, const QRect& area) const;
    void paintCircles(QPainter& painter, const quendril::MarkerSet& markers, double radius, double side,
                      int margin, const QRect& area) const;

    std::vector<std::pair<int, int>> lines_;
    std::vector<int> circles_;
    double circleRadius_ = 0;
    double sizeMap_ = 0;
    bool joined_ = false;
    std::unordered_set<int> touched_;
};
