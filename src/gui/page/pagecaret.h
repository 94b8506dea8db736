#pragma once
// Puts a page's caret on a place of its text and brings it into view.
class ReportPage;

// line counts from 1, column from 0; both are kept within the text.
void MoveCaretTo(ReportPage* page, int line, int column);
