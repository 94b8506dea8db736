/*
 * Keeps a strip at the page's left edge wide enough for its line count and paints the numbers
 * beside the lines. Changes in line count, size or font go through place, which sets width and
 * geometry; a change of view only repaints.
 */
#include "linenumbermargin.h"

#include "reportpage.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

LineNumberMargin::LineNumberMargin(ReportPage* page) : QWidget(page), page_(page)
{
    setObjectName(QStringLiteral("LineNumbers"));
    page_->installEventFilter(this);
    connect(page_, &ReportPage::lineCountChanged, this, [this] { place(); });
    connect(page_, &ReportPage::viewChanged, this, [this] { update(); });
    place();
}

int LineNumberMargin::marginWidth() const
{
    int digits = 1;
    // Counts decimal digits: 1234 passes through 123 and 12 to 1, giving four. An empty page still
    // gets one.
    for (int count = std::max(1, page_->lineCount()); count >= 10; count /= 10)
        ++digits;
    return page_->fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits + 8;
}

void LineNumberMargin::place()
{
    const int width = marginWidth();
    if (width != width_) {
        // Stored before the signal, so a handler that resizes the page and leads back here does
        // not emit again.
        width_ = width;
        emit widthChanged(width_);
    }
    const QRect area = page_->contentsRect();
    setGeometry(area.left(), area.top(), width_, page_->viewport()->height());
    update();
}

bool LineNumberMargin::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == page_ && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        place();
    // The event is only watched; the page still receives it.
    return QWidget::eventFilter(watched, event);
}

void LineNumberMargin::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(160, 160, 160));
    painter.setFont(page_->font());
    painter.setPen(QColor(64, 64, 64));
    const int lineHeight = page_->lineHeight();
    const int bottom = height();
    for (int line = page_->firstVisibleLine(); line < page_->lineCount(); ++line) {
        const int top = page_->lineTop(line);
        if (top > bottom)
            break;
        painter.drawText(0, top, width_ - 4, lineHeight, Qt::AlignRight | Qt::AlignTop, QString::number(line + 1));
    }
}
