#pragma once
// Paints one cell or caption of a string grid in the look the grid chose.
#include "stringgrid.h"

#include <QColor>
#include <QStyledItemDelegate>

class QPainter;

struct CellColors {
    QColor background;
    QColor text;
};

// The grid's colours: silver cells, fixed cells in the palette's button
// colour, the selection highlighted, and the three marked looks.
CellColors cellColors(quendril::CellLook look, const QPalette& palette, bool fixed, bool selected);

// Fills rect and draws text 2 pixels right of and below its corner, clipped.
void paintGridCell(QPainter* painter, const QRect& rect, const QString& text, const QFont& font,
                   const CellColors& colors);

class StringGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
