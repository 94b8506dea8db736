#pragma once
// A Qt view of a qsStringGrid: the caption row as a header, column 0 frozen at
// the left, cells drawn in the looks the grid chooses. The user's moves of the
// current cell go through the grid (MoveCurrent, and so OnSelectCell); the
// grid's own moves, resets and cell changes come back through its hooks.
#include <QFont>
#include <QTableView>
#include <cstdint>
#include <vector>

namespace quendril {
class qsStringGrid;
}
class StringGridHeader;
class StringGridModel;

class StringGridView : public QTableView {
    Q_OBJECT
public:
    explicit StringGridView(quendril::qsStringGrid& grid, QWidget* parent = nullptr);
    ~StringGridView() override;

    quendril::qsStringGrid& grid() const { return grid_; }
    StringGridModel* gridModel() const { return model_; }
    // The overlay that shows column 0 while the rest scrolls sideways.
    QTableView* frozenColumn() const { return frozen_; }

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    // Asks for the table's menu at the current cell, as the menu key does.
    void requestMenu();

    // Marked rows: two or more rows selected as one group (with Ctrl or Shift
    // and a click, in the extended selection mode), shown selected while the
    // current cell moves. The user's marking comes as rowsMarked; the program
    // shows its own with showMarkedRows, which tells nothing.
    const std::vector<int>& markedRows() const { return marked_; }
    void showMarkedRows(const std::vector<int>& gridRows);

signals:
    // The table's menu is wanted at globalPos: a right click anywhere over
    // the table (cells, fixed column, captions) or the menu key. A click on a
    // row has made that row current by then.
    void menuRequested(const QPoint& globalPos);
    void rowsMarked();
    // A reset (a sort, a new table) forgot the marks.
    void gridWasReset();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    void setUpLook(QTableView* view, StringGridHeader* header);
    void setUpFrozenColumn();
    void installGridHooks();
    void gridReset();
    void applyColumnLayout();
    void widenFor(int col, int row);
    void showGridCurrent(bool scroll);
    void columnResized(int col, int newWidth);
    void updateFrozenGeometry();
    void endPressHold();
    void menuAt(QTableView* part, const QPoint& pos, const QPoint& globalPos);
    void userSelectionChanged();

    quendril::qsStringGrid& grid_;
    StringGridModel* model_;
    StringGridHeader* header_;
    QTableView* frozen_;
    StringGridHeader* frozenHeader_;
    bool syncing_ = false;
    bool applyingLayout_ = false;
    // Between a press and its release the rows stay where the user saw them,
    // so the row under the pointer is the one selected; the scroll follows.
    bool pressHeld_ = false;
    bool scrollPending_ = false;
    std::vector<int> marked_; // grid rows, ascending
    // The texts' widths at the grid's text revision, in fitFont_: a sort
    // moves rows but leaves them as they were.
    std::vector<int> fitWidths_;
    std::uint64_t fitRevision_ = 0;
    QFont fitFont_;
};
