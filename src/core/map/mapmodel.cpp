#include "mapmodel.h"


#include "listplanets.h"
#include "listraces.h"
#include "numbers.h"
#include "planetlabels.h"
#include "reportformat.h"
#include "scopes.h"
#include "textutils.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <limits>

namespace quendril {

namespace {

constexpr std::int32_t kMinDiameter = 3;

// A pixel rounded from a huge coordinate is already clamped; adding the
// margin must not wrap it round.
std::int32_t PlusMargin(std::int32_t pixel)
{
    std::int64_t sum = static_cast<std::int64_t>(pixel) + TMapModel::kMargin;
    return static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}

std::int64_t HalfDown(std::int64_t value) { return value >= 0 ? value / 2 : -((-value + 1) / 2); }

} // namespace

TMapModel::TMapModel(TListPlanets& planets, TListRaces& races, MarkerSet& markers)
    : planets_(planets), races_(races), markers_(markers)
{
    // A refresh leaves marker n's hint to be made from row n when shown; a
    // change of that row first fixes the hint as the refresh saw it.
    markers_.HintSource = [this](std::int32_t n) { return HintText(n, planets_.GetCellInt(pcol::kNumber, n)); };
    planets_.OnRowChanging = [this](int row) {
        if (row < 0)
            markers_.FixAllHints();
        else
            markers_.FixHint(row);
    };
}

TMapModel::~TMapModel()
{
    planets_.OnRowChanging = nullptr;
    markers_.HintSource = nullptr;
}

double TMapModel::Scale() const
{
    if (planets_.SizeMap() <= 0)
        return 0.0;
    return (static_cast<double>(PanelWidth) - 2.0 * kMargin) / planets_.SizeMap();
}

void TMapModel::CreateMarkers()
{
    const std::int64_t rows = planets_.RowCount() - 1;
    const std::int64_t count = std::min<std::int64_t>(planets_.Planets(), std::max<std::int64_t>(rows, kMarkerCap));
    MarkerUpdate update(markers_);
    markers_.Reserve(static_cast<std::int32_t>(count));
    for (std::int64_t n = 1; n <= count; ++n) {
        TellProgress(OnCreateProgress, static_cast<std::size_t>(n), static_cast<std::size_t>(count));
        markers_.Create(static_cast<std::int32_t>(n));
    }
}

void TMapModel::DestroyMarkers() { markers_.DestroyRange(1, planets_.Planets()); }

TMapModel::LayoutStamp TMapModel::CurrentStamp() const
{
    return {PanelWidth, planets_.DataRevision(), races_.DataRevision(), markers_.PlacementRevision()};
}

bool TMapModel::LayoutCurrent() const { return laidOut_ && *laidOut_ == CurrentStamp(); }

void TMapModel::RefreshMap()
{
    laidOut_.reset();
    lastRaceRow_ = 0;
    const std::int32_t width = PanelWidth;
    RefreshMarkers();
    LayoutStamp stamp = CurrentStamp();
    stamp.panelWidth = width;
    laidOut_ = stamp;
}

void TMapModel::RefreshMapUnlessCurrent()
{
    if (!LayoutCurrent()) {
        RefreshMap();
        return;
    }
    if (lastRaceRow_ > 0)
        races_.SetRow(lastRaceRow_);
}

std::optional<TMapModel::LayoutPass> TMapModel::BeginLayoutPass() const
{
    const std::int32_t planets = planets_.Planets();
    if (planets <= 0 || planets_.SizeMap() <= 0)
        return std::nullopt;
    return LayoutPass{Scale(), SizeFactor(), std::min(planets, markers_.HighestNumber())};
}

void TMapModel::RefreshMarkers()
{
    const std::optional<LayoutPass> pass = BeginLayoutPass();
    if (!pass)
        return;
    const auto [scale, sizeFactor, last] = *pass;
    MarkerUpdate update(markers_);
    RaceRows raceRows;
    std::int32_t& lastRaceRow = lastRaceRow_;
    // Whatever ends the loop, an unknown colour text included, the races
    // table stands on the race of the last planet coloured so far.
    struct RaceRowScope {
        TListRaces& races;
        const std::int32_t& row;
        ~RaceRowScope()
        {
            if (row > 0)
                races.SetRow(row);
        }
    } raceRow{races_, lastRaceRow};
    // Only the numbers kept beside the cells are read: no row's texts.
    for (std::int32_t n = 1; n <= last; ++n) {
        TellProgress(OnLayoutProgress, static_cast<std::size_t>(n), static_cast<std::size_t>(last));
        if (!markers_.Find(n))
            continue;
        LayOut(n, scale, sizeFactor);
        markers_.SetHintPending(n);
        Colour(n, raceRows, lastRaceRow);
    }
}

void TMapModel::LayOutMarkers()
{
    const std::optional<LayoutPass> pass = BeginLayoutPass();
    if (!pass)
        return;
    MarkerUpdate update(markers_);
    for (std::int32_t n = 1; n <= pass->last; ++n)
        if (markers_.Find(n))
            LayOut(n, pass->scale, pass->sizeFactor);
}

std::int32_t TMapModel::SizeMap() const { return planets_.SizeMap(); }

std::string TMapModel::LabelText(std::int32_t number) const
{
    return PlanetLabel(planets_, HasRow(number) ? number : 0, number);
}

std::int32_t TMapModel::CurrentNumber() const
{
    const std::int32_t row = planets_.Row();
    if (row < 1 || row >= planets_.RowCount())
        return 0;
    return std::max(0, planets_.GetCellInt(pcol::kNumber, row));
}

std::int32_t TMapModel::PlanetsAroundCurrent(double radius) const
{
    const std::int32_t current = planets_.Row();
    const std::int32_t loaded = std::min(planets_.Planets(), planets_.RowCount() - 1);
    if (current < 1 || current > loaded || radius <= 0)
        return 0;
    const double sizeMap = planets_.SizeMap();
    // Where the layout puts a planet: a negative coordinate counts from the far edge.
    auto place = [&](std::int32_t row, int col) {
        const double v = planets_.GetCellFloat(col, row);
        return v < 0 ? sizeMap - std::fabs(v) : v;
    };
    const double cx = place(current, pcol::kX), cy = place(current, pcol::kY);
    std::int32_t inside = 0;
    for (std::int32_t row = 1; row <= loaded; ++row) {
        if (row == current)
            continue;
        const double dx = place(row, pcol::kX) - cx, dy = place(row, pcol::kY) - cy;
        if (dx * dx + dy * dy <= radius * radius)
            ++inside;
    }
    return inside;
}

double TMapModel::SizeFactor() const
{
    const std::int32_t planets = planets_.Planets();
    // Rows past the table read as 0 and have no effect beyond that one value,
    // so only the loaded rows are visited.
    const std::int32_t loaded = std::min(planets, planets_.RowCount() - 1);
    double largest = -99999;
    for (std::int32_t i = 1; i <= loaded; ++i)
        largest = std::max(largest, planets_.GetCellFloat(pcol::kSize, i));
    if (planets > loaded)
        largest = std::max(largest, 0.0);
    return largest > 0 ? 10 / largest : 1;
}

void TMapModel::LayOut(std::int32_t n, double scale, double sizeFactor)
{
    const double sizeMap = planets_.SizeMap();
    double x = planets_.GetCellFloat(pcol::kX, n);
    double y = planets_.GetCellFloat(pcol::kY, n);
    const double z = planets_.GetCellFloat(pcol::kSize, n);
    if (x < 0)
        x = sizeMap - std::fabs(x);
    if (y < 0)
        y = sizeMap - std::fabs(y);
    const std::int32_t left = PlusMargin(RoundProductHalfEven(x, scale));
    const std::int32_t top = PlusMargin(RoundProductHalfEven(y, scale));
    const std::int32_t d = std::max(RoundProductHalfEven(z, sizeFactor), kMinDiameter);
    markers_.SetBounds(n, left, top, d, d);
}

void TMapModel::Colour(std::int32_t n, RaceRows& raceRows, std::int32_t& lastRaceRow)
{
    // The races table does not change during a refresh, so each race is
    // searched once; only the last planet's race stays current, and moving
    // the current row of the races table has no other effect.
    // Equal race texts have equal kept numbers: the row is read once a race.
    const std::int32_t id = planets_.CellTextId(pcol::kRace, n);
    std::int32_t r;
    if (id >= 0) {
        const auto at = static_cast<std::size_t>(id);
        if (at >= raceRows.byId.size())
            raceRows.byId.resize(at + 1, -2);
        if (raceRows.byId[at] == -2)
            raceRows.byId[at] = races_.FindRow(kMatchEqual, rcol::kName, planets_.CellStr(pcol::kRace, n));
        r = raceRows.byId[at];
    } else {
        const std::string_view race = planets_.CellStr(pcol::kRace, n);
        auto known = raceRows.byText.find(race);
        if (known == raceRows.byText.end()) {
            r = races_.FindRow(kMatchEqual, rcol::kName, race);
            raceRows.byText.emplace(race, r);
        } else {
            r = known->second;
        }
    }
    if (r <= 0)
        return;
    lastRaceRow = r;
    // The raw cell: a colour text of blanks is content, and fails to convert.
    const std::string_view colorText = races_.Cell(rcol::kColor, r);
    if (!colorText.empty())
        markers_.SetFill(n, TextToColor(colorText));
}

std::string TMapModel::HintText(std::int32_t row, std::int32_t number) const
{
    const std::pair<const char*, int> labels[] = {
        {"  X=", pcol::kX}, {"  Y=", pcol::kY}, {"  Size=", pcol::kSize}, {"  Race=", pcol::kRace}};
    std::string_view cells[4];
    std::size_t size = 12 + 4 * 7;
    for (std::size_t k = 0; k < 4; ++k) {
        cells[k] = planets_.CellStr(labels[k].second, row);
        size += cells[k].size();
    }
    std::string hint;
    hint.reserve(size);
    hint += '#';
    hint += std::to_string(number);
    for (std::size_t k = 0; k < 4; ++k) {
        hint += labels[k].first;
        hint += cells[k];
    }
    TrimSpaces(hint);
    return hint;
}

std::int32_t TMapModel::CurrentRow() const
{
    return planets_.Row();
}

std::int32_t TMapModel::SelectCell(std::int32_t /*col*/, std::int32_t row)
{
    const std::int32_t current = planets_.Row();
    Release(MarkerOfRow(current));
    const std::int32_t b = MarkerOfRow(row);
    if (!b)
        return 0;
    Highlight(b);
    if (row == current)
        return 0;
    races_.SelectRace(planets_.CellStr(pcol::kRace, row));
    return SelectingFromMap ? 0 : b;
}

std::int32_t TMapModel::MarkerOfRow(std::int32_t row) const
{
    const std::int32_t n = planets_.GetCellInt(pcol::kNumber, row);
    return n >= 1 && n <= planets_.Planets() && markers_.Find(n) ? n : 0;
}

void TMapModel::Release(std::int32_t number)
{
    if (const Marker* marker = number ? markers_.Find(number) : nullptr)
        markers_.SetOutline(number, marker->fill, 1);
}

void TMapModel::Highlight(std::int32_t number)
{
    if (const Marker* marker = number ? markers_.Find(number) : nullptr)
        markers_.SetOutline(number, kLime, marker->width);
}

// A move to a planet with a marker selects its race, and a race the table
// lacks leaves it where it was: the races table ends on the last race found,
// searched from the last move back. The planets of a section, often the
// last ones, share one race, which may be none the table knows.
void TMapModel::SelectLastRace(const std::vector<std::int32_t>& moves, std::int32_t lastMarker)
{
    std::string_view missing;
    bool anyMissing = false;
    constexpr std::size_t kPlaceAhead = 24, kTextsAhead = 8;
    for (std::size_t i = moves.size(); i-- > 0;) {
        if (i >= kPlaceAhead)
            planets_.PrefetchRowPlace(moves[i - kPlaceAhead]);
        if (i >= kTextsAhead)
            planets_.PrefetchRow(moves[i - kTextsAhead]);
        const std::string_view race = planets_.CellStr(pcol::kRace, moves[i]);
        if (anyMissing && race == missing)
            continue;
        const std::int32_t row = races_.RaceRow(race);
        if (row <= 0) {
            missing = race;
            anyMissing = true;
            continue;
        }
        const std::int32_t n = i + 1 == moves.size() ? lastMarker : MarkerOfRow(moves[i]);
        if (n) {
            races_.SetRow(row);
            return;
        }
    }
}

std::int32_t TMapModel::SelectRows(const std::vector<std::int32_t>& moves)
{
    if (moves.empty())
        return 0;
    // Each move releases the marker of the row before it and nothing else
    // changes a fill meanwhile, so each row left is released once, in row
    // order, which reads the table and the markers front to back.
    std::vector<bool> left(static_cast<std::size_t>(planets_.RowCount()));
    if (planets_.Row() < planets_.RowCount())
        left[static_cast<std::size_t>(planets_.Row())] = true;
    for (std::int32_t row : moves)
        left[static_cast<std::size_t>(row)] = true;
    const std::size_t last = moves.size() - 1;
    left[static_cast<std::size_t>(moves[last])] = false;
    for (std::int32_t row = 1; row < planets_.RowCount(); ++row)
        if (left[static_cast<std::size_t>(row)])
            Release(MarkerOfRow(row));
    const std::int32_t lastMarker = MarkerOfRow(moves[last]);
    Highlight(lastMarker);
    SelectLastRace(moves, lastMarker);
    return SelectingFromMap ? 0 : lastMarker;
}

bool TMapModel::HasRow(std::int32_t k) const
{
    return k >= 1 && k <= planets_.Planets() && k <= planets_.RowCount() - 1;
}

void TMapModel::SetRowFromMap(std::int32_t row)
{
    // The pulse stays out while the map itself moves the current row.
    FlagScope selecting(SelectingFromMap, true);
    planets_.SetRow(row);
}

std::string TMapModel::MouseDown(std::int32_t markerNumber)
{
    if (!markers_.Find(markerNumber))
        return {};
    if (HasRow(markerNumber))
        SetRowFromMap(markerNumber);
    return markers_.Hint(markerNumber);
}

void TMapModel::DragOver(std::int32_t markerNumber, std::int32_t x, std::int32_t y)
{
    markers_.SetLeftTop(markerNumber, x, y);
}

double TMapModel::Wrapped(double value) const
{
    const double sizeMap = planets_.SizeMap();
    if (value < 0)
        value += sizeMap;
    if (value > sizeMap)
        value -= sizeMap;
    return value;
}

void TMapModel::EndDrag(std::int32_t markerNumber)
{
    if (!markers_.SetFill(markerNumber, kYellow))
        return;
    const std::int32_t k = markerNumber;
    if (!HasRow(k))
        return;
    SetRowFromMap(k);
    WriteDropPlace(k);
}

void TMapModel::DropInPlace(std::int32_t markerNumber)
{
    if (markers_.SetFill(markerNumber, kYellow) && HasRow(markerNumber))
        WriteDropPlace(markerNumber);
}

void TMapModel::WriteDropPlace(std::int32_t k)
{
    const Marker* marker = markers_.Find(k);
    const double scale = Scale();
    if (!marker)
        return;
    // A panel exactly 40 pixels wide, or no map size, gives no scale to divide
    // by; a narrower panel's negative scale still gives a point.
    if (scale != 0) {
        const std::int64_t cx = static_cast<std::int64_t>(marker->left) - kMargin + HalfDown(marker->width);
        const std::int64_t cy = static_cast<std::int64_t>(marker->top) - kMargin + HalfDown(marker->height);
        const double x = Wrapped(static_cast<double>(static_cast<long double>(cx) / scale));
        const double y = Wrapped(static_cast<double>(static_cast<long double>(cy) / scale));
        planets_.SetCell(pcol::kX, k, FormatTwoDecimals(x));
        planets_.SetCell(pcol::kY, k, FormatTwoDecimals(y));
    }
    markers_.SetHint(k, HintText(k, k));
}

std::string TMapModel::StatusText(std::int32_t x, std::int32_t y) const
{
    std::string text = "X=" + std::to_string(x) + " Y=" + std::to_string(y) + "  Xr=";
    const double scale = Scale();
    if (scale == 0)
        return text + " Yr=";
    const double xr = Wrapped(static_cast<double>((static_cast<long double>(x) - kMargin) / scale));
    const double yr = Wrapped(static_cast<double>((static_cast<long double>(y) - kMargin) / scale));
    return text + FormatTwoDecimals(xr) + " Yr=" + FormatTwoDecimals(yr);
}

} // namespace quendril
