/*
 * Shows a qsStringGrid as a table and keeps current cell, column widths and marked rows in step
 * with it. The grid reports changes through its hooks, the user's come through Qt's signals and
 * currentChanged; syncing_ and applyingLayout_ are raised while one side is copied to the other,
 * so that the echo is not sent back. A second table, frozen_, lies over column 0 and shares the
 * model, the selection and the vertical scrolling. While a mouse button is held, scrolling waits
 * until the press ends.
 */
#include "stringgridview.h"

#include "columnfit.h"
#include "stringgrid.h"
#include "stringgriddelegate.h"
#include "stringgridheader.h"
#include "stringgridmodel.h"

#include <QGuiApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QScopedValueRollback>
#include <algorithm>
#include <utility>

StringGridView::StringGridView(quendril::qsStringGrid& grid, QWidget* parent)
    : QTableView(parent),
      grid_(grid),
      model_(new StringGridModel(grid, this)),
      header_(new StringGridHeader(this)),
      frozen_(new QTableView(this)),
      frozenHeader_(new StringGridHeader(frozen_))
{
    QPalette silver = palette();
    silver.setColor(QPalette::Base, QColor(192, 192, 192));
    setPalette(silver);
    setUpLook(this, header_);
    setModel(model_);
    setHorizontalScrollMode(ScrollPerPixel);
    // The grid scrolls to its current cell itself; Qt's own scrolling while a
    // button is held near the edge would move rows under the pointer.
    setAutoScroll(false);
    setUpFrozenColumn();
    connect(header_, &QHeaderView::sectionClicked, this, [this](int col) { grid_.SortByCol(col); });
    connect(header_, &QHeaderView::sectionResized, this,
            [this](int col, int, int width) { columnResized(col, width); });
    installGridHooks();
    // A right click lands on one of these viewports, the two headers' included, so the filter sees
    // them all in one place.
    for (QWidget* part : {viewport(), frozen_->viewport(), header_->viewport(), frozenHeader_->viewport()})
        part->installEventFilter(this);
    // Must follow setModel, which installs the selection model; another setModel would leave this
    // connection on the old one.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { userSelectionChanged(); });
    applyColumnLayout();
    showGridCurrent(false);
}

StringGridView::~StringGridView()
{
    // These hooks hold a pointer to this view, so they must go before it does. The grid therefore
    // has to be alive still when the view is destroyed.
    grid_.OnReset = nullptr;
    grid_.OnCellChanged = nullptr;
    grid_.OnCurrentChanged = nullptr;
}

// What the main view and the frozen column share: the header, the row height,
// cell selection without editing, the delegate.
void StringGridView::setUpLook(QTableView* view, StringGridHeader* header)
{
    header->setRowHeight(grid_.DefaultRowHeight);
    view->setHorizontalHeader(header);
    // A press on a caption sorts; it does not select the column.
    QObject::disconnect(header, SIGNAL(sectionPressed(int)), view, nullptr);
    // Dragging on across further captions would otherwise select their columns.
    QObject::disconnect(header, SIGNAL(sectionEntered(int)), view, nullptr);
    QHeaderView* rows = view->verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(grid_.DefaultRowHeight);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // A view does not own its delegate; the parent given here deletes it.
    view->setItemDelegate(new StringGridDelegate(view));
    view->setSelectionBehavior(SelectItems);
    view->setSelectionMode(ContiguousSelection);
    view->setEditTriggers(NoEditTriggers);
    view->setTabKeyNavigation(false);
    view->setWordWrap(false);
}

void StringGridView::setUpFrozenColumn()
{
    setUpLook(frozen_, frozenHeader_);
    frozen_->setModel(model_);
    // Has to come after setModel, which gives the frozen view a selection model of its own. With
    // the shared one, a selection made in either view shows in both.
    frozen_->setSelectionModel(selectionModel());
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->setFrameShape(QFrame::NoFrame);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without this the main cells could be painted over the frozen column.
    viewport()->stackUnder(frozen_);
    connect(frozenHeader_, &QHeaderView::sectionClicked, this, [this](int col) { grid_.SortByCol(col); });
    connect(frozenHeader_, &QHeaderView::sectionResized, this, [this](int col, int, int width) {
        if (col == 0 && !applyingLayout_)
            setColumnWidth(0, width);
    });
    // The two bars drive each other; this ends by itself because setting an unchanged value emits
    // nothing.
    connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
            &QAbstractSlider::setValue);
    frozen_->show();
}

void StringGridView::installGridHooks()
{
    grid_.OnReset = [this] { gridReset(); };
    grid_.OnCellChanged = [this](int col, int row) {
        model_->gridCellChanged(col, row);
        widenFor(col, row);
    };
    grid_.OnCurrentChanged = [this] { showGridCurrent(true); };
    grid_.OnBusy = [](bool busy) {
        // Override cursors stack up, so each busy call with true needs one with false.
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    };
}

void StringGridView::gridReset()
{
    {
        // The reset drops the selection; the marks are the window's to restore.
        QScopedValueRollback<bool> syncing(syncing_, true);
        model_->gridReset();
    }
    // With syncing_ raised, userSelectionChanged ignores the reset, so the marks are emptied by
    // hand. This comes before showGridCurrent, which selects the current cell only when no rows
    // are marked.
    marked_.clear();
    applyColumnLayout();
    showGridCurrent(false);
    // Sent last, so that a listener finds widths and current cell in place and can call
    // showMarkedRows.
    emit gridWasReset();
}

// A model reset forgets the section sizes: they come from the grid again.
void StringGridView::applyColumnLayout()
{
    // Without the flag columnResized would store the fitted widths in the grid as its own, and a
    // column could not shrink again when its texts do.
    QScopedValueRollback<bool> applying(applyingLayout_, true);
    // The grid's widths are the least; a column widens to its widest text.
    if (fitWidths_.size() != static_cast<std::size_t>(grid_.ColCount()) || fitRevision_ != grid_.TextRevision() ||
        fitFont_ != font()) {
        // Measuring reads the whole grid, so the result is kept until the column count, the text
        // revision or the font changes.
        fitWidths_ = ColumnFit(font()).widthsFor(grid_);
        fitRevision_ = grid_.TextRevision();
        fitFont_ = font();
    }
    for (int col = 0; col < grid_.ColCount(); ++col) {
        // A grid width of 40 with a fitted width of 63 gives 63; a grid width of 80 stays 80.
        setColumnWidth(col, std::max(grid_.ColWidth(col), fitWidths_[static_cast<std::size_t>(col)]));
        frozen_->setColumnHidden(col, col != 0);
    }
    frozen_->setColumnWidth(0, columnWidth(0));
    updateFrozenGeometry();
}

// A drop or a size written into a cell may need more room than the column has.
void StringGridView::widenFor(int col, int row)
{
    const int wanted = ColumnFit(font()).widthFor(grid_.Cell(col, row));
    if (col < 0 || wanted <= columnWidth(col))
        return;
    // The wider column is for display; the width stored in the grid stays as it was.
    QScopedValueRollback<bool> applying(applyingLayout_, true);
    setColumnWidth(col, wanted);
}

void StringGridView::columnResized(int col, int newWidth)
{
    if (col == 0) {
        // The frozen header answers by setting the same width here, and an unchanged width emits
        // nothing, so the exchange stops.
        frozen_->setColumnWidth(0, newWidth);
        updateFrozenGeometry();
    }
    if (!applyingLayout_)
        grid_.SetColWidth(col, newWidth);
}

void StringGridView::showGridCurrent(bool scroll)
{
    const QModelIndex current = model_->index(StringGridModel::modelRow(grid_.Row()), grid_.Col());
    if (!current.isValid())
        return;
    // Already current: the user's own click, whose selection (Ctrl and
    // Shift included) the view is about to make.
    if (pressHeld_ && !syncing_ && selectionModel()->currentIndex() == current) {
        if (scroll)
            scrollTo(current);
        return;
    }
    {
        QScopedValueRollback<bool> syncing(syncing_, true);
        // With rows marked, the current cell moves without touching the selection, so the marks
        // survive; otherwise the cell becomes the selection.
        selectionModel()->setCurrentIndex(current, marked_.empty() ? QItemSelectionModel::ClearAndSelect
                                                                   : QItemSelectionModel::NoUpdate);
    }
    if (scroll)
        scrollTo(current);
}

void StringGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // A move made by showGridCurrent came from the grid, so it is not reported back.
    if (syncing_ || !current.isValid())
        return;
    grid_.MoveCurrent(current.column(), StringGridModel::gridRow(current.row()));
    // The grid may have refused the cell, or its handler moved elsewhere.
    if (grid_.Col() != current.column() || grid_.Row() != StringGridModel::gridRow(current.row()))
        showGridCurrent(true);
}

void StringGridView::mousePressEvent(QMouseEvent* event)
{
    // Set before the base class handles the press, because that may change the current cell and
    // ask for a scroll at once.
    pressHeld_ = true;
    scrollPending_ = false;
    QTableView::mousePressEvent(event);
}

void StringGridView::mouseMoveEvent(QMouseEvent* event)
{
    // The release went elsewhere (a box opened meanwhile).
    if (event->buttons() == Qt::NoButton)
        endPressHold();
    QTableView::mouseMoveEvent(event);
}

void StringGridView::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class finishes the click while the hold still lasts; the postponed scroll follows.
    QTableView::mouseReleaseEvent(event);
    endPressHold();
}

void StringGridView::keyPressEvent(QKeyEvent* event)
{
    // Here the hold ends first, so that a move made by the key scrolls immediately.
    endPressHold();
    QTableView::keyPressEvent(event);
}

void StringGridView::focusOutEvent(QFocusEvent* event)
{
    endPressHold();
    QTableView::focusOutEvent(event);
}

void StringGridView::endPressHold()
{
    // Lowered before scrollTo, which would otherwise just note the request again.
    pressHeld_ = false;
    if (std::exchange(scrollPending_, false))
        scrollTo(currentIndex());
}

bool StringGridView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ContextMenu)
        return QTableView::eventFilter(watched, event);
    auto* menu = static_cast<QContextMenuEvent*>(event);
    // A menu asked for by key has no useful pointer position, so it opens at the current cell.
    if (menu->reason() != QContextMenuEvent::Mouse) {
        requestMenu();
    } else {
        QTableView* part = nullptr;
        if (watched == viewport())
            part = this;
        else if (watched == frozen_->viewport())
            part = frozen_;
        // Over a header part is still null, which tells menuAt to leave the current row alone.
        menuAt(part, menu->pos(), menu->globalPos());
    }
    event->accept();
    return true;
}

void StringGridView::contextMenuEvent(QContextMenuEvent* event)
{
    requestMenu();
    event->accept();
}

// Over a caption the menu acts on the current row; over a cell, on its row.
void StringGridView::menuAt(QTableView* part, const QPoint& pos, const QPoint& globalPos)
{
    const int row = part ? part->rowAt(pos.y()) : -1;
    // The row is moved before the signal, so a menu built by the listener acts on the clicked row.
    // Below the last row rowAt gives -1 and nothing moves.
    if (row >= 0)
        grid_.SetRow(StringGridModel::gridRow(row));
    emit menuRequested(globalPos);
}

void StringGridView::requestMenu()
{
    const QModelIndex current = currentIndex();
    QRect cell = current.isValid() ? visualRect(current) : QRect();
    // With no current cell, or one scrolled out of sight, the menu opens at the viewport's top
    // left corner.
    if (!cell.isValid() || !viewport()->rect().intersects(cell))
        cell = QRect(0, 0, 1, 1);
    emit menuRequested(viewport()->mapToGlobal(cell.center()));
}

// Keeps a cell from ending up under the frozen column.
void StringGridView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    if (pressHeld_) {
        scrollPending_ = true;
        return;
    }
    QScrollBar* sideways = horizontalScrollBar();
    const int before = sideways->value();
    QTableView::scrollTo(index, hint);
    if (index.column() == 0) {
        // Column 0 stays visible in the frozen view, so the sideways scroll made by the base class
        // is undone.
        sideways->setValue(before);
        return;
    }
    // With a frozen column 60 wide and a cell starting at 45, 15 pixels are covered; scrolling
    // back by 15 puts the cell at 60.
    const int hidden = frozen_->columnWidth(0) - visualRect(index).left();
    if (hidden > 0)
        sideways->setValue(sideways->value() - hidden);
}

void StringGridView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    updateFrozenGeometry();
}

void StringGridView::updateGeometries()
{
    QTableView::updateGeometries();
    updateFrozenGeometry();
}

void StringGridView::updateFrozenGeometry()
{
    if (!frozen_)
        return;
    // Starts at the top of the frame, beside the caption row, and is as high as header and
    // viewport together, which leaves the horizontal scroll bar free.
    frozen_->setGeometry(viewport()->x(), frameWidth(), columnWidth(0),
                         viewport()->height() + horizontalHeader()->height());
}

void StringGridView::showMarkedRows(const std::vector<int>& gridRows)
{
    marked_ = gridRows;
    // Sorted, so that neighbours join into runs below and userSelectionChanged can compare its own
    // sorted list.
    std::sort(marked_.begin(), marked_.end());
    QScopedValueRollback<bool> syncing(syncing_, true);
    if (marked_.empty()) {
        const QModelIndex current = model_->index(StringGridModel::modelRow(grid_.Row()), grid_.Col());
        selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
        return;
    }
    QItemSelection rows;
    const int lastCol = model_->columnCount() - 1;
    // Each run of consecutive rows becomes one range: grid rows 3, 4, 5 and 9 give model rows 2 to
    // 4 and row 8.
    for (std::size_t i = 0; i < marked_.size();) {
        std::size_t end = i + 1;
        while (end < marked_.size() && marked_[end] == marked_[end - 1] + 1)
            ++end;
        rows.select(model_->index(StringGridModel::modelRow(marked_[i]), 0),
                    model_->index(StringGridModel::modelRow(marked_[end - 1]), lastCol));
        i = end;
    }
    selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
}

void StringGridView::userSelectionChanged()
{
    if (syncing_)
        return;
    std::vector<int> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(StringGridModel::gridRow(row));
    // Ranges side by side can cover the same row, so duplicates are removed.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // A single row is just the current cell's and does not count as marked.
    if (rows.size() < 2)
        rows.clear();
    // Extending a selection sideways leaves the rows as they were, so nothing is sent.
    if (rows == marked_)
        return;
    marked_ = std::move(rows);
    emit rowsMarked();
}
