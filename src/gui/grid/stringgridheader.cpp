/*
 * Paints the captions with the cells' own colour and drawing functions and asks for a height of
 * one grid row. It handles no sorting itself: it makes the captions clickable, and StringGridView
 * connects to the resulting signals.
 */
#include "stringgridheader.h"

#include "stringgriddelegate.h"
#include "stringgridmodel.h"

#include <QPainter>

StringGridHeader::StringGridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    setSectionResizeMode(QHeaderView::Interactive);
    // The style's own minimum could be wider than a narrow grid column.
    setMinimumSectionSize(1);
}

void StringGridHeader::setRowHeight(int height)
{
    rowHeight_ = height;
    // The height reaches the layout through sizeHint, which has to be asked again.
    updateGeometry();
}

QSize StringGridHeader::sizeHint() const
{
    return {QHeaderView::sizeHint().width(), rowHeight_};
}

void StringGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!model() || !rect.isValid())
        return;
    const auto look = static_cast<quendril::CellLook>(
        model()->headerData(logicalIndex, Qt::Horizontal, StringGridModel::CellLookRole).toInt());
    const QString caption = model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString();
    // One pixel right and below for the lines between fixed cells.
    const QRect cell = rect.adjusted(0, 0, -1, -1);
    // Passing fixed as true gives an unmarked caption the button colours, like the cells of column
    // 0.
    paintGridCell(painter, cell, caption, font(), cellColors(look, palette(), true, false));
    painter->save();
    painter->setPen(palette().color(QPalette::Dark));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->restore();
}
