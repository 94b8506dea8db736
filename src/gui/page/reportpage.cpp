#include "reportpage.h"

#include "cp1251.h"
#include "linenumbermargin.h"
#include "platform.h"
#include "vexmorreport.h"

#include <QScrollBar>
#include <QTextBlock>

namespace {

QFont reportFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("DejaVu Sans Mono")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(13);
    return font;
}

QString pageText(const quendril::TVexmorReport& document)
{
    qsizetype size = 0;
    for (std::string_view line : document.Lines)
        size += static_cast<qsizetype>(line.size()) + 1;
    QString text;
    text.reserve(size);
    const std::size_t count = document.Lines.size();
    for (std::size_t i = 0; i < count; ++i) {
        text += fromCp1251(document.Lines[i]);
        if (i + 1 < count || document.TrailingLineBreak)
            text += QLatin1Char('\n');
    }
    return text;
}

// The document's own text, blocks separated by paragraph separators; unlike
// toPlainText() it leaves non-breaking spaces alone.
QString rawTextWithLineFeeds(const QTextDocument& document)
{
    QString text = document.toRawText();
    for (QChar& ch : text) {
        if (ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator)
            ch = QLatin1Char('\n');
    }
    return text;
}

QString refusedCharMessage(const QString& text, QChar bad)
{
    const qsizetype at = text.indexOf(bad);
    char32_t code = bad.unicode();
    if (bad.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
        code = QChar::surrogateToUcs4(bad, text.at(at + 1));
    const qsizetype line = text.left(at).count(QLatin1Char('\n')) + 1;
    return QStringLiteral("Строка %1: символ \"%2\" (U+%3) не записывается в "
                          "кодировке Windows-1251. Исправьте текст на странице \"Отчет\".")
        .arg(line)
        .arg(QString::fromUcs4(&code, 1))
        .arg(QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

} // namespace

ReportPage::ReportPage(quendril::TVexmorReport& document, QWidget* parent)
    : QPlainTextEdit(parent), document_(document)
{
    setObjectName(QStringLiteral("GRep"));
    setFont(reportFont());
    setTabStopDistance(fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 8);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, QColor(192, 192, 192));
    setPalette(pal);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setReadOnly(true);
    setUndoRedoEnabled(true);
    auto* numbers = new LineNumberMargin(this);
    connect(numbers, &LineNumberMargin::widthChanged, this, [this](int width) { setViewportMargins(width, 0, 0, 0); });
    setViewportMargins(numbers->marginWidth(), 0, 0, 0);
}

ReportPage::Place ReportPage::currentPlace() const
{
    return Place{verticalScrollBar()->value(), horizontalScrollBar()->value(), textCursor().blockNumber(),
                 textCursor().positionInBlock()};
}

void ReportPage::showDocument(bool keepPlace)
{
    if (fillWhenShown_ && !isVisible()) {
        // The place to come back to is the one the user last saw.
        if (!stale_) {
            keepStalePlace_ = keepPlace;
            stalePlace_ = currentPlace();
        } else {
            keepStalePlace_ = keepStalePlace_ && keepPlace;
        }
        stale_ = true;
        setPlainText(QString());
        document()->setModified(false);
        return;
    }
    const Place place = currentPlace();
    fill(keepPlace ? &place : nullptr);
}

void ReportPage::ensureFilled()
{
    if (!stale_)
        return;
    const Place place = stalePlace_;
    fill(keepStalePlace_ ? &place : nullptr);
}

void ReportPage::showEvent(QShowEvent* event)
{
    ensureFilled();
    QPlainTextEdit::showEvent(event);
}

void ReportPage::fill(const Place* place)
{
    stale_ = false;
    setPlainText(QString()); // frees the old text before the new one is built
    setPlainText(pageText(document_));
    document()->setModified(false);
    if (!place)
        return;
    // Same line and column: lines above may have changed length.
    QTextBlock block = document()->findBlockByNumber(std::min(place->blockNumber, document()->blockCount() - 1));
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + std::min(place->column, block.length() - 1));
    setTextCursor(cursor);
    verticalScrollBar()->setValue(place->vertical);
    horizontalScrollBar()->setValue(place->horizontal);
}

bool ReportPage::syncToDocument()
{
    // An out-of-date page holds no edits: Lines are the text.
    if (stale_ || !document()->isModified())
        return true;
    const QString text = rawTextWithLineFeeds(*document());
    QChar bad;
    std::optional<std::string> bytes = toCp1251(text, &bad);
    if (!bytes) {
        Platform::instance().showMessage(this, refusedCharMessage(text, bad));
        return false;
    }
    document_.SetTextBytes(*bytes);
    document()->setModified(false);
    return true;
}
