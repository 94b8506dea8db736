/*
 * Converts a one-based line to the page's zero-based place, then centres it.
 */
#include "pagecaret.h"

#include "reportpage.h"

void MoveCaretTo(ReportPage* page, int line, int column)
{
    page->setCaret(ReportPage::Place{line - 1, column});
    page->centerCaret();
}
