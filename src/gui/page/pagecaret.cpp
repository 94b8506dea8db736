#include "pagecaret.h"

#include <QPlainTextEdit>
#include <QTextBlock>

#include <algorithm>

void MoveCaretTo(QPlainTextEdit* page, int line, int column)
{
    QTextDocument* text = page->document();
    const QTextBlock block = text->findBlockByNumber(std::clamp(line - 1, 0, text->blockCount() - 1));
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + std::clamp(column, 0, block.length() - 1));
    page->setTextCursor(cursor);
    page->centerCursor();
}
