/*
 * Decides a cell's colours and paints it. The delegate reads look and text from the model,
 * cellColors picks the colours and paintGridCell draws with them. StringGridHeader paints its
 * captions through the same two functions, so a change to either shows there too.
 */
#include "stringgriddelegate.h"

#include "stringgridmodel.h"

#include <QPainter>

CellColors cellColors(quendril::CellLook look, const QPalette& palette, bool fixed, bool selected)
{
    // A marked look wins over both fixed and selected: a selected OwnerRace cell keeps its cyan
    // text on blue.
    switch (look) {
    case quendril::CellLook::SortCaption:
        return {QColor(255, 0, 0), QColor(255, 255, 0)};
    case quendril::CellLook::ForSortCaption:
        return {QColor(255, 0, 0), QColor(255, 255, 255)};
    case quendril::CellLook::OwnerRace:
        return {QColor(0, 0, 255), QColor(0, 255, 255)};
    case quendril::CellLook::Standard:
        break;
    }
    // The fixed column is disabled for clicks, but must not look greyed out.
    if (fixed)
        return {palette.color(QPalette::Active, QPalette::Button),
                palette.color(QPalette::Active, QPalette::ButtonText)};
    if (selected)
        return {palette.color(QPalette::Active, QPalette::Highlight),
                palette.color(QPalette::Active, QPalette::HighlightedText)};
    // The same grey that StringGridView sets as its Base colour, so cells blend with the empty
    // area around them.
    return {QColor(192, 192, 192), QColor(0, 0, 0)};
}

void paintGridCell(QPainter* painter, const QRect& rect, const QString& text, const QFont& font,
                   const CellColors& colors)
{
    // A view paints many cells with one painter; the clip, font and pen must not reach the next
    // one.
    painter->save();
    painter->setClipRect(rect);
    painter->fillRect(rect, colors.background);
    painter->setFont(font);
    painter->setPen(colors.text);
    // Text too long for the cell is cut off by the clip, without an ellipsis.
    painter->drawText(rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter->restore();
}

void StringGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    const auto look = static_cast<quendril::CellLook>(index.data(StringGridModel::CellLookRole).toInt());
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    paintGridCell(painter, option.rect, index.data(Qt::DisplayRole).toString(), option.font,
                  cellColors(look, option.palette, index.column() == 0, selected));
}
