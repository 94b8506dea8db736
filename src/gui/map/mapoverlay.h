#pragma once
// What the map panel paints over and under its markers: planet labels, the
// ruler and the range circle. None of it is a widget, so none of it takes
// the mouse; all of it is kept in map units or read from the markers, so it
// follows the zoom.
#include "planetlabels.h"

#include <QFont>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QStaticText>
#include <QString>

#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class QPainter;
namespace quendril {
class TMapModel;
}

class MapOverlay {
public:
    bool labelsShown = false;
    // Radius in map units around the current planet; 0 shows no circle.
    double rangeRadius = 0;

    // The ruler from one map point to another, in map units.
    struct Ruler {
        QPointF from;
        QPointF to;
        double length() const;
    };
    std::optional<Ruler> ruler;

    static QFont labelFont();

    // The circle is painted under the markers, the labels and ruler over them.
    void paintUnder(QPainter& painter, const QRect& area, const quendril::MarkerSet& markers,
                    const quendril::TMapModel& model);
    void paintOver(QPainter& painter, const QRect& area, const quendril::MarkerSet& markers,
                   const quendril::TMapModel& model);

    // Panel pixels the ruler and the circle cover now, with their texts.
    QRect rulerRect(const quendril::TMapModel& model) const;
    QRect circleRect(const quendril::MarkerSet& markers, const quendril::TMapModel& model) const;
    // The labels for these markers, laid out again only after they changed.
    const quendril::LabelLayout& labels(const quendril::MarkerSet& markers, const quendril::TMapModel& model);
    void invalidateLabels() { layoutBuilt_ = false; }
    // Where labels stood or stand since the last layout and are not where
    // they were: a marker that grew or moved repaints only itself.
    QRegion takeMovedLabels();

private:
    QPointF toPixels(const QPointF& units, const quendril::TMapModel& model) const;
    void paintLabels(QPainter& painter, const QRect& area, const quendril::MarkerSet& markers,
                     const quendril::TMapModel& model);
    void paintRuler(QPainter& painter, const quendril::TMapModel& model);
    const QStaticText& labelText(std::int32_t number, const std::string& bytes, const QFont& font);
    void knowAdvances();
    int textWidth(const std::string& bytes);
    int numberWidth(std::int32_t number);
    void noteMovedLabels(const std::vector<quendril::LabelLayout::Label>& before,
                         const std::vector<quendril::LabelLayout::Label>& after);

    quendril::LabelLayout layout_;
    std::uint64_t layoutRevision_ = 0;
    std::int32_t layoutSide_ = 0;
    bool layoutBuilt_ = false;
    std::vector<QRect> movedLabels_;
    std::array<int, 256> advances_{};
    int narrowestDigit_ = 0;
    struct CachedText {
        std::string bytes;
        QStaticText text;
    };
    std::unordered_map<std::int32_t, CachedText> texts_;
    bool advancesKnown_ = false;
};

// Text on a dark plate, legible over black and over any marker colour.
void PaintPlate(QPainter& painter, const QRect& rect, const QString& text);
