#pragma once
// The geometry of the placement survey: distances on the map with or without
// joined edges, and a uniform grid of cells over the placed planets so that
// close pairs and neighbourhoods cost about one visit per nearby planet, not
// one per pair of planets.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quendril {

struct SurveyPoint {
    double x = 0;
    double y = 0;
    bool placed = false;
};

class SurveyGeometry {
public:
    // Joined edges need a map side above 0; without one they stay apart.
    SurveyGeometry(bool joinedEdges, double sizeMap);

    bool Joined() const { return joined_; }
    double SizeMap() const { return sizeMap_; }
    // With joined edges, each coordinate modulo the side into [0, side).
    SurveyPoint Normalised(SurveyPoint point) const;
    // Of two normalised points; the shorter way round on each joined axis.
    double Distance(const SurveyPoint& a, const SurveyPoint& b) const;
    // One axis of that distance; the distance is never below it.
    double AxisDelta(double a, double b) const;

private:
    bool joined_;
    double sizeMap_;
};

// The placed points of a list, sorted into square cells of at least the given
// side. Two points nearer than the side always lie in the same or in
// neighbouring cells, also across joined edges.
class SurveyGrid {
public:
    SurveyGrid(const std::vector<SurveyPoint>& points, double side, const SurveyGeometry& geometry);

    // Visits the index of every placed point in the 3 x 3 cells around the
    // point's cell, each once; the caller measures the distance.
    template <typename Visit>
    void ForEachNear(const SurveyPoint& point, Visit visit) const
    {
        for (const Span& span : NearSpans(CellOf(point)))
            for (std::size_t i = span.begin; i < span.end; ++i)
                visit(order_[i]);
    }

    struct Span {
        std::size_t begin;
        std::size_t end;
    };

    // Visits every cell in turn with the spans of the cells around it (its
    // own among them): visit(cellSpan, nearSpans). At(i) is the point index
    // at a span position.
    template <typename Visit>
    void ForEachCell(Visit visit) const
    {
        for (const Cell& cell : cells_)
            visit(Span{cell.begin, cell.end}, NearSpans(cell.key));
    }
    std::uint32_t At(std::size_t position) const { return order_[position]; }


private:
    struct Key {
        std::int64_t row;
        std::int64_t col;
        bool operator<(const Key& other) const { return row != other.row ? row < other.row : col < other.col; }
        bool operator==(const Key& other) const { return row == other.row && col == other.col; }
    };
    struct Cell {
        Key key;
        std::size_t begin;
        std::size_t end;
    };

    std::int64_t AxisCell(double value) const;
    Key CellOf(const SurveyPoint& point) const;
    std::vector<std::int64_t> NearAxis(std::int64_t cell) const;
    std::vector<Span> NearSpans(const Key& key) const;

    double side_;
    bool joined_;
    std::int64_t cellsPerSide_ = 0; // with joined edges: cells across the map
    std::vector<std::uint32_t> order_; // point indices, grouped by cell
    std::vector<Cell> cells_;          // sorted by key
};

} // namespace quendril
