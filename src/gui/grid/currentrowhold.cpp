/*
 * Takes the grid's OnCurrentChanged handler away at construction and gives it back at destruction,
 * calling it once if the cell differs.
 */
#include "currentrowhold.h"

#include "stringgrid.h"

#include <utility>

CurrentRowHold::CurrentRowHold(quendril::qsStringGrid& grid)
    : grid_(grid), follow_(std::exchange(grid.OnCurrentChanged, nullptr)), row_(grid.Row()), col_(grid.Col())
{
}

CurrentRowHold::~CurrentRowHold()
{
    grid_.OnCurrentChanged = std::move(follow_);
    if (grid_.OnCurrentChanged && (grid_.Row() != row_ || grid_.Col() != col_))
        grid_.OnCurrentChanged();
}
