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
// neighbouring cells, also across joined edges. The cells are an array while
// the points' cells span no more than a few per point, and a sorted list of
// the occupied cells beyond that (a planet far off the map).
class SurveyGrid {
public:
    SurveyGrid(const std::vector<SurveyPoint>& points, double side, const SurveyGeometry& geometry);

    struct Span {
        std::size_t begin;
        std::size_t end;
    };
    // The occupied cells among the 3 x 3 around a cell, each once.
    struct Near {
        Span spans[9];
        int count = 0;
        const Span* begin() const { return spans; }
        const Span* end() const { return spans + count; }
    };

    // Visits the index of every placed point in the 3 x 3 cells around the
    // point's cell, each once; the caller measures the distance.
    template <typename Visit>
    void ForEachNear(const SurveyPoint& point, Visit visit) const
    {
        for (const Span& span : NearOf(CellOf(point)))
            for (std::size_t i = span.begin; i < span.end; ++i)
                visit(order_[i]);
    }

    // Visits every occupied cell in turn with the cells around it (its own
    // among them): visit(cellSpan, near). At(i) is the point index at a span
    // position; within a cell the indices ascend.
    template <typename Visit>
    void ForEachCell(Visit visit) const
    {
        if (dense_) {
            for (std::size_t c = 0; c + 1 < start_.size(); ++c)
                if (start_[c] < start_[c + 1])
                    visit(Span{start_[c], start_[c + 1]}, NearOf(KeyOfSlot(c)));
            return;
        }
        for (const Cell& cell : cells_)
            visit(Span{cell.begin, cell.end}, NearOf(cell.key));
    }
    std::uint32_t At(std::size_t position) const { return order_[position]; }
    // The point at a span position: kept in cell order, so that a cell and
    // its neighbours are read from nearby memory.
    const SurveyPoint& PointAt(std::size_t position) const { return sorted_[position]; }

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
    struct Axis {
        std::int64_t cells[3];
        int count = 0;
    };

    std::int64_t AxisCell(double value) const;
    Key CellOf(const SurveyPoint& point) const;
    Axis NearAxis(std::int64_t cell, std::int64_t first, std::int64_t count) const;
    Near NearOf(const Key& key) const;
    Key KeyOfSlot(std::size_t slot) const;
    void BuildDense(const std::vector<std::pair<Key, std::uint32_t>>& keyed);
    void BuildSparse(std::vector<std::pair<Key, std::uint32_t>>& keyed);

    double side_;
    bool joined_;
    std::int64_t cellsPerSide_ = 0; // with joined edges: cells across the map
    bool dense_ = false;
    Key first_{0, 0};                  // dense: the array's first cell
    std::int64_t rows_ = 0, cols_ = 0; // dense: the array's extent
    std::vector<std::size_t> start_;   // dense: each cell's first position, and the end
    std::vector<std::uint32_t> order_; // point indices, grouped by cell
    std::vector<SurveyPoint> sorted_;  // the points in the same order
    std::vector<Cell> cells_;          // sparse: sorted by key
};

} // namespace quendril
