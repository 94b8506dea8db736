#pragma once
// The map view without the event loop: marker layout from the tables, the
// selection outline, the drag and drop, the pointer readout. The panel
// feeds it the events and runs the pulse it asks for.
#include "markerset.h"
#include "progress.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quendril {

class TListPlanets;
class TListRaces;

class TMapModel {
public:
    // Markers made for a header that announces more planets than the report
    // lists: at least every loaded row gets one, but an absurd planet count
    // never costs more than this many.
    static constexpr std::int32_t kMarkerCap = 100000;
    static constexpr std::int32_t kMargin = 20;

    TMapModel(TListPlanets& planets, TListRaces& races, MarkerSet& markers);
    ~TMapModel();
    TMapModel(const TMapModel&) = delete;
    TMapModel& operator=(const TMapModel&) = delete;

    // Panel5's current width, W; the panel keeps it up to date.
    std::int32_t PanelWidth = 377;
    bool SelectingFromMap = false;

    // Pixels per map unit, (W - 40) / SizeMap; 0 without a map size.
    double Scale() const;

    // Told the markers made, then the markers laid out, each against its total.
    ProgressHook OnCreateProgress;
    ProgressHook OnLayoutProgress;

    void CreateMarkers();
    void DestroyMarkers();
    // Throws ColorTextError at the first race colour text that names no colour.
    void RefreshMap();
    // The places and diameters of RefreshMap alone, for a new W: fills, hints
    // and the races table stay as they are.
    void LayOutMarkers();
    std::int32_t SizeMap() const;
    // True when a RefreshMap now would place, size, colour and label every
    // marker as the last one did: the same panel width, planets, race rows
    // and markers as it left them.
    bool LayoutCurrent() const;
    // RefreshMap, or when the layout is current only what it would still
    // change: the races table's current row.
    void RefreshMapUnlessCurrent();

    // The label of marker n: the planet's number and the name of row n.
    std::string LabelText(std::int32_t number) const;
    // The planet number of the planets table's current row, 0 when none.
    std::int32_t CurrentNumber() const;
    // How many other planets lie within radius map units of the current one.
    std::int32_t PlanetsAroundCurrent(double radius) const;
    std::string HintText(std::int32_t row, std::int32_t number) const;

    std::int32_t CurrentRow() const;
    // LPlanetsSelectCell without the pulse: the marker that should pulse, or 0.
    std::int32_t SelectCell(std::int32_t col, std::int32_t row);
    // SelectCell for each of the moves in turn (each row differs from the
    // one before it, the first from the current row), as their outlines,
    // fills and the races table end: every marker left is released, the
    // last one outlined, the races table on the last race found. The marker
    // of the last move should pulse, or 0; the moves before it never pulse.
    std::int32_t SelectRows(const std::vector<std::int32_t>& moves);
    // A press of a button other than the left one: the hint text to show.
    std::string MouseDown(std::int32_t markerNumber);
    void DragOver(std::int32_t markerNumber, std::int32_t x, std::int32_t y);
    void EndDrag(std::int32_t markerNumber);
    // A drop that leaves the current row where it is: the other markers of
    // a group that moved together.
    void DropInPlace(std::int32_t markerNumber);
    std::string StatusText(std::int32_t x, std::int32_t y) const;

private:
    void RefreshMarkers();
    bool HasRow(std::int32_t k) const;
    // The planet number of the row when it has a marker, else 0.
    std::int32_t MarkerOfRow(std::int32_t row) const;
    // Back to the 1-pixel ring in the marker's fill; 0 is no marker.
    void Release(std::int32_t number);
    // The lime ring of the current planet; 0 is no marker.
    void Highlight(std::int32_t number);
    void SelectLastRace(const std::vector<std::int32_t>& moves, std::int32_t lastMarker);
    void SetRowFromMap(std::int32_t row);
    void WriteDropPlace(std::int32_t k);
    double Wrapped(double value) const;
    double SizeFactor() const;
    void LayOut(std::int32_t n, double scale, double sizeFactor);
    // What every marker of one layout pass shares; none while there is no map.
    struct LayoutPass {
        double scale;
        double sizeFactor;
        std::int32_t last; // rows past the last marker show nothing and change nothing
    };
    std::optional<LayoutPass> BeginLayoutPass() const;
    // Keys are views into the planets table, which a refresh does not change.
    // The races table's row of each race met so far, by the planets table's
    // kept text number of its race cell, or by the text where none is kept.
    struct RaceRows {
        std::vector<std::int32_t> byId; // -2: not searched yet
        std::unordered_map<std::string_view, std::int32_t> byText;
    };
    void Colour(std::int32_t n, RaceRows& raceRows, std::int32_t& lastRaceRow);

    struct LayoutStamp {
        std::int32_t panelWidth = 0;
        std::uint64_t planets = 0;
        std::uint64_t races = 0;
        std::uint64_t markers = 0;
        bool operator==(const LayoutStamp&) const = default;
    };
    LayoutStamp CurrentStamp() const;

    TListPlanets& planets_;
    TListRaces& races_;
    MarkerSet& markers_;
    std::optional<LayoutStamp> laidOut_;
    std::int32_t lastRaceRow_ = 0;
};

} // namespace quendril
