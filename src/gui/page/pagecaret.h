#pragma once
// Puts a page's caret on a place of its text and brings it into view.
class QPlainTextEdit;

// line counts from 1, column from 0; both are kept within the text.
void MoveCaretTo(QPlainTextEdit* page, int line, int column);
