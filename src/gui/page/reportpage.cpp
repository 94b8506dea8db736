/*
 * Shows and edits a report's text in a scroll area whose vertical bar counts lines, laying out
 * just the lines that are painted or measured. Input from keys, input methods, the clipboard and
 * the mouse ends in a caret change or in replaceRange, which swaps whole lines in PageLines and
 * records the swap as a step that undo and redo play back. The edits stay in the page until
 * syncToDocument writes them to the document. A hidden page may be left empty and marked stale,
 * and is then filled when shown or when ensureFilled is called.
 */
#include "reportpage.h"

#include "cp1251.h"
#include "linenumbermargin.h"
#include "platform.h"
#include "vexmorreport.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethod>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr int kLeft = 4; // room before the first column, as an editor leaves
constexpr int kTop = 2;
// Undo of lines taken from the document survives a sync up to this many
// lines: they are decoded into the history first.
constexpr std::size_t kKeptDocumentLines = 100000;
// Lines shorter than this are always laid out whole.
constexpr qsizetype kLongLine = 1000;

QFont reportFont()
{
    QFont font;
    // The second family serves where the first is not installed, and the hint below where neither
    // is.
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("DejaVu Sans Mono")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(13);
    return font;
}

QString refusedCharMessage(const QString& lineText, int lineNumber, QChar bad)
{
    // A character outside the basic plane takes two QChars and `bad` holds one, so its other half
    // is read from the line: D83D followed by DE00 is reported as U+1F600. Short codes are padded
    // to four digits.
    const qsizetype at = lineText.indexOf(bad);
    char32_t code = bad.unicode();
    if (bad.isHighSurrogate() && at >= 0 && at + 1 < lineText.size() && lineText.at(at + 1).isLowSurrogate())
        code = QChar::surrogateToUcs4(bad, lineText.at(at + 1));
    return QStringLiteral("Строка %1: символ \"%2\" (U+%3) не записывается в "
                          "кодировке Windows-1251. Исправьте текст на странице \"Отчет\".")
        .arg(lineNumber)
        .arg(QString::fromUcs4(&code, 1))
        .arg(QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

// Pasted text may end its lines in any of the ways a clipboard brings.
QStringList splitLines(const QString& text)
{
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n') || ch == QChar::LineSeparator ||
            ch == QChar::ParagraphSeparator) {
            // A CR LF pair ends one line, not two.
            if (ch == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            lines.append(line);
            line.clear();
        } else {
            line += ch;
        }
    }
    // Added even when empty, so the list has at least one entry, as replaceRange needs for front()
    // and back(). "a\n" gives "a" and "".
    lines.append(line);
    return lines;
}

// Word moves and double clicks take a run of one class as a unit.
enum class CharClass { Space, Word, Other };

CharClass classOf(QChar ch)
{
    if (ch.isSpace())
        return CharClass::Space;
    // Combining marks belong to the word, so a letter and its separate accent are not parted.
    if (ch.isLetterOrNumber() || ch == QLatin1Char('_') || ch.isMark())
        return CharClass::Word;
    return CharClass::Other;
}

// Tab, carriage return and line feed are control characters and fail here; Tab and Enter are typed
// through their own branches.
bool typable(const QString& text)
{
    if (text.isEmpty())
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar ch) {
        return ch.category() != QChar::Other_Control && ch != QChar::ParagraphSeparator && ch != QChar::LineSeparator;
    });
}

// Names the keys that event() claims from the window's shortcuts. A key handled in keyPressEvent
// but missing here could be taken by a shortcut first.
bool isEditorKey(const QKeyEvent& key)
{
    for (QKeySequence::StandardKey standard : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
                                               QKeySequence::Undo, QKeySequence::Redo, QKeySequence::SelectAll}) {
        if (key.matches(standard))
            return true;
    }
    // Without this the arrows and Enter of the keypad would carry a modifier of their own.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (key.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Insert:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return !(modifiers & Qt::ControlModifier) && typable(key.text());
    }
}

} // namespace

ReportPage::ReportPage(quendril::TVexmorReport& document, QWidget* parent)
    : QAbstractScrollArea(parent), document_(document), lines_(document)
{
    setObjectName(QStringLiteral("GRep"));
    setFocusPolicy(Qt::StrongFocus);
    setFont(reportFont());
    updateMetrics();
    QPalette pal = palette();
    pal.setColor(QPalette::Base, QColor(192, 192, 192));
    setPalette(pal);
    viewport()->setCursor(Qt::IBeamCursor);
    // Bars that stay on keep the viewport's size independent of the ranges, so updateScrollBars
    // cannot cause a resize that calls it again.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setSingleStep(1);
    // The margin's first width is read by hand below, because a signal sent from its constructor
    // would come before the connection.
    auto* numbers = new LineNumberMargin(this);
    connect(numbers, &LineNumberMargin::widthChanged, this, [this](int width) { setViewportMargins(width, 0, 0, 0); });
    setViewportMargins(numbers->marginWidth(), 0, 0, 0);
    updateScrollBars();
}

ReportPage::~ReportPage() = default;

void ReportPage::updateMetrics()
{
    const QFontMetrics metrics(font());
    lineHeight_ = std::max(1, metrics.height());
    charWidth_ = std::max(1, metrics.horizontalAdvance(QLatin1Char(' ')));
    // Eight of the font's own advances, fractions kept: a rounded width
    // drifts from the text and swallows a tab that falls near a stop.
    advance_ = std::max<qreal>(1, QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')));
    tabWidth_ = advance_ * 8;
    // One entry for each UTF-16 unit: -1 not measured yet, 0 not uniform, 1 uniform. The answers
    // hold for one font, so a font change forgets them.
    uniformChar_.assign(0x10000, -1);
    horizontalScrollBar()->setSingleStep(charWidth_);
    updateScrollBars();
    viewport()->update();
}

void ReportPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        updateMetrics();
    QAbstractScrollArea::changeEvent(event);
}

// ---- The text and the document

QString ReportPage::toPlainText() const
{
    QString text;
    for (int i = 0; i < lineCount(); ++i) {
        if (i > 0)
            text += QLatin1Char('\n');
        text += lineText(i);
    }
    return text;
}

ReportPage::View ReportPage::currentView() const
{
    return View{verticalScrollBar()->value(), horizontalScrollBar()->value(), caret_};
}

// Drops the page's edits and undo steps in either branch. A visible page is filled at once; a
// hidden one with fillWhenShown_ set is emptied to one line and remembers where to return.
void ReportPage::showDocument(bool keepPlace)
{
    if (fillWhenShown_ && !isVisible()) {
        // The place to come back to is the one the user last saw.
        if (!stale_) {
            keepStalePlace_ = keepPlace;
            staleView_ = currentView();
        } else {
            // Later calls leave the first saved view alone, and a single one without keepPlace
            // sends the page to the top: true, false, true ends as false.
            keepStalePlace_ = keepStalePlace_ && keepPlace;
        }
        // Set before the signals below go out, so a slot that calls syncToDocument has nothing
        // written from the emptied page.
        stale_ = true;
        const bool wasModified = isModified();
        const int countBefore = lineCount();
        lines_.clear();
        steps_.clear();
        undoIndex_ = cleanIndex_ = 0;
        caret_ = anchor_ = Place{};
        afterTextChange(countBefore);
        noteModified(wasModified);
        return;
    }
    const View view = currentView();
    fill(keepPlace ? &view : nullptr);
}

void ReportPage::ensureFilled()
{
    if (!stale_)
        return;
    const View view = staleView_;
    fill(keepStalePlace_ ? &view : nullptr);
}

void ReportPage::showEvent(QShowEvent* event)
{
    // The text is in place before the first paint and before the base class handles the event.
    ensureFilled();
    QAbstractScrollArea::showEvent(event);
}

// Takes the document's lines as they are now and forgets edits, history and unfinished input. With
// a null view the caret and both bars go to the start.
void ReportPage::fill(const View* view)
{
    // Cleared first, so a slot that calls ensureFilled while the signals below go out does not
    // fill the page a second time.
    stale_ = false;
    const bool wasModified = isModified();
    const int countBefore = lineCount();
    lines_.reset();
    steps_.clear();
    undoIndex_ = cleanIndex_ = 0;
    mergeable_ = false;
    preedit_.clear();
    // Widths are known only of lines laid out; the widest line's bytes stand in for the rest.
    widest_ = static_cast<int>(std::min<std::size_t>(lines_.widestDocumentLine(), 1 << 20)) * charWidth_;
    // The ranges come before the values: setValue clamps, and a saved position of 5000 would be
    // cut to the maximum of the former, shorter text.
    updateScrollBars();
    caret_ = anchor_ = view ? clamped(view->caret) : Place{};
    verticalScrollBar()->setValue(view ? view->vertical : 0);
    horizontalScrollBar()->setValue(view ? view->horizontal : 0);
    goalX_ = -1;
    if (lineCount() != countBefore)
        emit lineCountChanged(lineCount());
    emit textChanged();
    noteModified(wasModified);
    viewport()->update();
    emit viewChanged();
}

// False means that a line could not be encoded: the user has been told, and the edits are still
// pending in the page.
bool ReportPage::syncToDocument()
{
    // An out-of-date page holds no edits: Lines are the text.
    if (stale_ || !isModified())
        return true;
    // The history names document lines by their place, which the sync may
    // move: a short history keeps their texts, a long one is dropped.
    std::size_t documentLines = 0;
    // Looking at `removed` is enough, since `inserted` comes from ownLines and holds no document
    // runs.
    for (const Step& step : steps_)
        for (const PageLines::Piece& piece : step.removed)
            documentLines += piece.own ? 0 : piece.count;
    // Dropped only once the sync is sure: a refused one leaves the edits pending.
    const bool dropHistory = documentLines > kKeptDocumentLines;
    if (documentLines > 0 && !dropHistory) {
        for (Step& step : steps_) {
            PageLines::Pieces own;
            for (const PageLines::Piece& piece : step.removed) {
                if (piece.own) {
                    own.push_back(piece);
                    continue;
                }
                // A run of three lines becomes three own pieces of one line, so the step's line
                // count, by which applyStep replaces, stays the same.
                for (std::size_t k = 0; k < piece.count; ++k) {
                    const std::size_t at = piece.first + k;
                    own.push_back(PageLines::Piece{
                        0, 1, at < document_.Lines.size() ? fromCp1251(document_.Lines[at]) : QString(), true});
                }
            }
            step.removed = std::move(own);
        }
    }
    int badLine = 0;
    QChar bad;
    if (!lines_.writeTo(&badLine, &bad)) {
        Platform::instance().showMessage(this, refusedCharMessage(lineText(badLine), badLine + 1, bad));
        return false;
    }
    // With both indexes at 0 the page counts as unmodified and has nothing left to undo.
    if (dropHistory) {
        const bool wasModified = isModified();
        steps_.clear();
        undoIndex_ = cleanIndex_ = 0;
        noteModified(wasModified);
        return true;
    }
    // The steps are kept, so undo can still go back past the written state, which marks the page
    // as modified again.
    setModified(false);
    return true;
}

void ReportPage::setReadOnly(bool on)
{
    readOnly_ = on;
    setAttribute(Qt::WA_InputMethodEnabled, !on);
    // The blink depends on readOnly_, so it is settled after the flag has changed.
    restartBlink();
    viewport()->update();
}

void ReportPage::setModified(bool modified)
{
    const bool was = isModified();
    // No undo position equals -1, so undo and redo cannot bring the page back to an unmodified
    // state until a new clean mark is set.
    cleanIndex_ = modified ? -1 : undoIndex_;
    noteModified(was);
}

// Callers take the state before they touch the indexes and pass it here, so the signal goes out on
// a real change and not on each edit.
void ReportPage::noteModified(bool wasModified)
{
    if (wasModified != isModified())
        emit modificationChanged(isModified());
}

// ---- Editing

void ReportPage::replaceRange(Place from, Place to, const QString& text, StepKind kind)
{
    if (readOnly_)
        return;
    const bool wasModified = isModified();
    const int countBefore = lineCount();
    const QString head = lineText(from.line).left(from.column);
    const QString tail = lineText(to.line).mid(to.column);
    QStringList parts = splitLines(text);
    parts.front().prepend(head);
    parts.back().append(tail);

    Step step;
    step.at = from.line;
    step.kind = kind;
    step.caretBefore = caret_;
    step.anchorBefore = anchor_;
    step.inserted = PageLines::ownLines(parts);
    step.removed = lines_.replace(from.line, to.line - from.line + 1, step.inserted);
    step.caretAfter = Place{from.line + static_cast<int>(parts.size()) - 1,
                            static_cast<int>(parts.back().size() - tail.size())};

    // An edit made after some undos drops the steps that redo could have played.
    steps_.resize(static_cast<std::size_t>(undoIndex_));
    if (cleanIndex_ > undoIndex_)
        cleanIndex_ = -1; // the saved state was among the steps dropped
    // Typing along one line is one step, until the caret moves or the line breaks.
    const bool merge = mergeable_ && kind != StepKind::Other && !steps_.empty() && cleanIndex_ != undoIndex_ &&
                       steps_.back().kind == kind && steps_.back().at == step.at &&
                       steps_.back().caretAfter == step.caretBefore &&
                       PageLines::lineCount(steps_.back().inserted) == 1 && parts.size() == 1 &&
                       PageLines::lineCount(step.removed) == 1;
    // The older step keeps its `removed` and caretBefore, so one undo takes back the whole run:
    // typing "a" and "b" after "x" leaves "x" to restore and "xab" as inserted. A step that ends
    // on the clean mark is not merged into, or the saved state would silently take in later
    // typing.
    if (merge) {
        steps_.back().inserted = step.inserted;
        steps_.back().caretAfter = step.caretAfter;
    } else {
        steps_.push_back(std::move(step));
        ++undoIndex_;
    }
    caret_ = anchor_ = steps_.back().caretAfter;
    goalX_ = -1;
    // A step of kind Other also closes the run, so typing after a paste or a line break starts a
    // step of its own.
    mergeable_ = kind != StepKind::Other;
    afterTextChange(countBefore);
    noteModified(wasModified);
}

// Plays a step by swapping its two sets of lines. The page must stand exactly as the step left it,
// since the lines to take out are counted from the step. undo and redo have moved undoIndex_ by
// now, which is why the earlier modified state is passed in.
void ReportPage::applyStep(const Step& step, bool forward, bool wasModified)
{
    const int countBefore = lineCount();
    if (forward) {
        lines_.replace(step.at, PageLines::lineCount(step.removed), step.inserted);
        caret_ = anchor_ = step.caretAfter;
    } else {
        lines_.replace(step.at, PageLines::lineCount(step.inserted), step.removed);
        caret_ = step.caretBefore;
        anchor_ = step.anchorBefore;
    }
    caret_ = clamped(caret_);
    anchor_ = clamped(anchor_);
    goalX_ = -1;
    mergeable_ = false;
    afterTextChange(countBefore);
    noteModified(wasModified);
}

void ReportPage::undo()
{
    if (readOnly_ || !canUndo())
        return;
    const bool wasModified = isModified();
    // undoIndex_ counts the steps in force. At 3 of 5, undo takes back steps_[2].
    --undoIndex_;
    applyStep(steps_[static_cast<std::size_t>(undoIndex_)], false, wasModified);
}

void ReportPage::redo()
{
    if (readOnly_ || !canRedo())
        return;
    const bool wasModified = isModified();
    // Raised before the step is played, so the signals report the new state. From 3 of 5, redo
    // plays steps_[3].
    ++undoIndex_;
    applyStep(steps_[static_cast<std::size_t>(undoIndex_ - 1)], true, wasModified);
}

void ReportPage::afterTextChange(int countBefore)
{
    if (lineCount() != countBefore)
        emit lineCountChanged(lineCount());
    // Ranges before caretMoved: a caret on a newly added last line could not be scrolled to under
    // the old maximum.
    updateScrollBars();
    emit textChanged();
    caretMoved();
    emit viewChanged();
}

// Replaces the selection, or inserts at the caret when there is none; an empty text deletes the
// selection. The result is one undo step that no typing joins.
void ReportPage::insertText(const QString& text)
{
    replaceRange(startOfSelection(), endOfSelection(), text, StepKind::Other);
}

QString ReportPage::selectedText() const
{
    // With no selection both ends are equal and the result is empty. Lines are joined by a line
    // feed, whatever break the source had.
    const Place from = startOfSelection(), to = endOfSelection();
    if (from.line == to.line)
        return lineText(from.line).mid(from.column, to.column - from.column);
    QString text = lineText(from.line).mid(from.column);
    for (int line = from.line + 1; line < to.line; ++line)
        text += QLatin1Char('\n') + lineText(line);
    text += QLatin1Char('\n') + lineText(to.line).left(to.column);
    return text;
}

void ReportPage::selectAll()
{
    const int last = lineCount() - 1;
    setSelection(Place{0, 0}, Place{last, static_cast<int>(lineText(last).size())});
}

void ReportPage::copy() const
{
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

void ReportPage::cut()
{
    if (readOnly_ || !hasSelection())
        return;
    // Copied first, as the next call takes the selection away.
    copy();
    insertText(QString());
}

void ReportPage::paste()
{
    if (readOnly_)
        return;
    const QString text = QGuiApplication::clipboard()->text();
    if (!text.isEmpty())
        insertText(text);
}

void ReportPage::deleteBackward(bool byWord)
{
    if (hasSelection()) {
        insertText(QString());
        return;
    }
    // At column 0 this is the end of the line above, so the two lines are joined. At the start of
    // the text it is the caret itself, and no empty step is recorded.
    const Place from = movedBy(caret_, Qt::Key_Left, byWord);
    if (from != caret_)
        replaceRange(from, caret_, QString(), StepKind::Deleting);
}

void ReportPage::deleteForward(bool byWord)
{
    if (hasSelection()) {
        insertText(QString());
        return;
    }
    // The caret stays where it is, so repeated deletes on one line meet the merge test on
    // caretAfter and are undone together.
    const Place to = movedBy(caret_, Qt::Key_Right, byWord);
    if (to != caret_)
        replaceRange(caret_, to, QString(), StepKind::Deleting);
}

// ---- Places and moves

ReportPage::Place ReportPage::clamped(Place place) const
{
    // The line is settled first, because the column's limit is that line's length.
    place.line = std::clamp(place.line, 0, lineCount() - 1);
    place.column = std::clamp(place.column, 0, static_cast<int>(lineText(place.line).size()));
    return place;
}

// With `extend` the anchor stays behind and the selection reaches to the new caret. Closing the
// merge makes typing after a move a separate undo step.
void ReportPage::setCaret(Place place, bool extend)
{
    caret_ = clamped(place);
    if (!extend)
        anchor_ = caret_;
    goalX_ = -1;
    mergeable_ = false;
    caretMoved();
}

void ReportPage::setSelection(Place anchor, Place caret)
{
    anchor_ = clamped(anchor);
    caret_ = clamped(caret);
    goalX_ = -1;
    mergeable_ = false;
    caretMoved();
}

// Goes back over the run that the character before `from` belongs to. In "foo_1 + x" column 5
// leads to 0, as digits and the underscore count as word characters.
ReportPage::Place ReportPage::wordStart(Place from) const
{
    const QString text = lineText(from.line);
    int at = std::min(from.column, static_cast<int>(text.size()));
    if (at == 0)
        return from;
    const CharClass kind = classOf(text.at(at - 1));
    while (at > 0 && classOf(text.at(at - 1)) == kind)
        --at;
    return Place{from.line, at};
}

// Looks at the character after `from`, where wordStart looks at the one before. In "foo_1 + x"
// column 6 leads to 7.
ReportPage::Place ReportPage::wordEnd(Place from) const
{
    const QString text = lineText(from.line);
    int at = from.column;
    if (at >= text.size())
        return from;
    const CharClass kind = classOf(text.at(at));
    while (at < text.size() && classOf(text.at(at)) == kind)
        ++at;
    return Place{from.line, at};
}

// Works out one step left or right without moving the caret; a key other than Left counts as
// right. At the edge of the text the place comes back unchanged, which the delete methods test
// for.
ReportPage::Place ReportPage::movedBy(Place from, int key, bool byWord) const
{
    const QString text = lineText(from.line);
    const int length = static_cast<int>(text.size());
    if (key == Qt::Key_Left) {
        if (from.column == 0)
            return from.line == 0 ? from : Place{from.line - 1, static_cast<int>(lineText(from.line - 1).size())};
        // Spaces go first and then the word before them: in "foo bar" followed by two spaces,
        // column 9 goes to 7 and then to 4.
        if (byWord) {
            Place at = from;
            while (at.column > 0 && text.at(at.column - 1).isSpace())
                --at.column;
            return at.column == 0 ? at : wordStart(at);
        }
        int column = from.column - 1;
        // A surrogate pair is crossed whole, as a caret between its halves would let an edit split
        // the character.
        if (column > 0 && text.at(column).isLowSurrogate() && text.at(column - 1).isHighSurrogate())
            --column;
        return Place{from.line, column};
    }
    // Right
    if (from.column >= length)
        return from.line + 1 >= lineCount() ? from : Place{from.line + 1, 0};
    if (byWord) {
        // Rightwards the word goes first and then the spaces, so the caret lands on the next word:
        // in "foo bar" column 1 goes to 3 and then to 4.
        Place at = text.at(from.column).isSpace() ? from : wordEnd(from);
        while (at.column < length && text.at(at.column).isSpace())
            ++at.column;
        return at;
    }
    int column = from.column + 1;
    if (column < length && text.at(column).isLowSurrogate() && text.at(column - 1).isHighSurrogate())
        ++column;
    return Place{from.line, column};
}

// ---- Keys and input

bool ReportPage::event(QEvent* event)
{
    // Once the override is accepted, Qt sends the key as an ordinary key press instead of firing a
    // shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        if (isEditorKey(*static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        // Tab types a tab here; Ctrl+Tab goes on to the notebook.
        auto* key = static_cast<QKeyEvent*>(event);
        // Caught here because QWidget::event would use Tab to move the focus before keyPressEvent
        // saw it.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            if (key->key() == Qt::Key_Tab && !readOnly_)
                replaceRange(startOfSelection(), endOfSelection(), QStringLiteral("\t"), StepKind::Typing);
            // Shift+Tab, and Tab on a read-only page, type nothing but are still swallowed, so the
            // focus stays.
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void ReportPage::keyPressEvent(QKeyEvent* event)
{
    // The standard sequences differ between platforms and are tried before the fixed keys. The
    // Insert and Delete combinations further down work where the platform does not list them.
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        cut();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste();
        return;
    }
    if (event->matches(QKeySequence::Undo)) {
        undo();
        return;
    }
    if (event->matches(QKeySequence::Redo)) {
        redo();
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    // Ignored events go on to the parent widget.
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier)) {
        event->ignore();
        return;
    }
    Place to = caret_;
    bool keepGoal = false;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (hasSelection() && !shift) {
            // A plain arrow over a selection goes to its near edge and does not step on from
            // there.
            to = event->key() == Qt::Key_Left ? startOfSelection() : endOfSelection();
            break;
        }
        to = movedBy(caret_, event->key(), ctrl);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const bool up = event->key() == Qt::Key_Up || event->key() == Qt::Key_PageUp;
        const bool page = event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
        // Pages overlap by one line: with 30 lines visible the step is 29.
        const int step = page ? std::max(1, visibleLines() - 1) : 1;
        // Scrolls the view and leaves the caret, the selection and the goal as they are.
        if (ctrl && !page) {
            verticalScrollBar()->setValue(verticalScrollBar()->value() + (up ? -1 : 1));
            return;
        }
        // The x of the first vertical move is kept for those that follow, so passing through a
        // short line does not pull the caret left for good: from x 80 over an empty line it
        // returns to the column nearest 80.
        if (goalX_ < 0)
            goalX_ = xOf(caret_);
        const int line = std::clamp(caret_.line + (up ? -step : step), 0, lineCount() - 1);
        // With no line left to go to, Up takes the start of the first line and Down the end of the
        // last.
        if (line == caret_.line && !page) {
            to = up ? Place{line, 0} : Place{line, static_cast<int>(lineText(line).size())};
        } else {
            to = Place{line, columnAtX(line, goalX_)};
        }
        // Moved by the same step as the caret, which so keeps its row on the screen, except where
        // the text ends.
        if (page)
            verticalScrollBar()->setValue(verticalScrollBar()->value() + (up ? -step : step));
        keepGoal = true;
        break;
    }
    case Qt::Key_Home:
        to = ctrl ? Place{0, 0} : Place{caret_.line, 0};
        break;
    case Qt::Key_End: {
        const int line = ctrl ? lineCount() - 1 : caret_.line;
        to = Place{line, static_cast<int>(lineText(line).size())};
        break;
    }
    case Qt::Key_Backspace:
        if (!readOnly_)
            deleteBackward(ctrl);
        // The editing keys return here because replaceRange has already placed the caret; the code
        // after the switch serves moves.
        return;
    case Qt::Key_Delete:
        if (shift && !ctrl)
            cut();
        else if (!readOnly_)
            deleteForward(ctrl);
        return;
    case Qt::Key_Insert:
        if (ctrl && !shift)
            copy();
        else if (shift && !ctrl)
            paste();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!readOnly_)
            insertText(QStringLiteral("\n"));
        return;
    default:
        if (!ctrl && !readOnly_ && typable(event->text())) {
            replaceRange(startOfSelection(), endOfSelection(), event->text(), StepKind::Typing);
            return;
        }
        event->ignore();
        return;
    }
    const int goal = goalX_;
    caret_ = clamped(to);
    if (!shift)
        anchor_ = caret_;
    mergeable_ = false;
    // A move that is not vertical forgets the goal, so the next Up or Down measures afresh from
    // the caret.
    goalX_ = keepGoal ? goal : -1;
    caretMoved();
}

void ReportPage::inputMethodEvent(QInputMethodEvent* event)
{
    if (readOnly_) {
        event->ignore();
        return;
    }
    // Unfinished input is just painted at the caret; lines_ and the undo steps learn of it when it
    // is committed.
    preedit_ = event->preeditString();
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        Place from = startOfSelection(), to = endOfSelection();
        if (!hasSelection() && event->replacementLength() > 0) {
            const int length = static_cast<int>(lineText(caret_.line).size());
            // The replacement counts from the caret: at column 5 a start of -2 and a length of 2
            // replace columns 3 to 5. The clamps keep it within the caret's line. When there is a
            // selection, that is replaced instead.
            from.column = std::clamp(caret_.column + event->replacementStart(), 0, length);
            to.column = std::clamp(from.column + event->replacementLength(), 0, length);
        }
        replaceRange(from, to, event->commitString(), StepKind::Typing);
    }
    viewport()->update();
    event->accept();
}

QVariant ReportPage::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return !readOnly_;
    case Qt::ImCursorRectangle:
        // cursorRect is in the viewport's coordinates, while this answer is in the widget's, which
        // lie further left by the margin of line numbers.
        return cursorRect().translated(viewport()->geometry().topLeft());
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return caret_.column;
    case Qt::ImAnchorPosition:
        // The surrounding text is the caret's line alone, so an anchor on another line has no
        // column in it and is reported as no selection.
        return anchor_.line == caret_.line ? anchor_.column : caret_.column;
    case Qt::ImSurroundingText:
        return lineText(caret_.line);
    case Qt::ImCurrentSelection:
        return anchor_.line == caret_.line ? selectedText() : QString();
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhMultiLine | Qt::ImhNoPredictiveText);
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// ---- Mouse

ReportPage::Place ReportPage::placeAt(const QPoint& point) const
{
    const int offset = point.y() - kTop;
    // Rounds away from zero above the top, since plain division would give row 0 just above it.
    // With a line height of 16, offsets -1 and -16 give row -1 and -17 gives -2, which is what
    // lets a drag scroll upwards.
    const int rows = offset >= 0 ? offset / lineHeight_ : -((-offset + lineHeight_ - 1) / lineHeight_);
    const int line = std::clamp(firstVisibleLine() + rows, 0, lineCount() - 1);
    return Place{line, columnAtX(line, point.x() - kLeft + horizontalScrollBar()->value())};
}

void ReportPage::mousePressEvent(QMouseEvent* event)
{
    const Place at = placeAt(event->position().toPoint());
    // A third click soon after a double click takes the whole line.
    if (event->button() == Qt::LeftButton && tripleClick_.isActive() &&
        (event->position().toPoint() - tripleClickPoint_).manhattanLength() < QApplication::startDragDistance()) {
        tripleClick_.stop();
        // The selection ends at the start of the next line and so takes the line break with it;
        // the last line has none.
        const bool last = at.line + 1 >= lineCount();
        setSelection(Place{at.line, 0}, last ? Place{at.line, static_cast<int>(lineText(at.line).size())}
                                             : Place{at.line + 1, 0});
        setSelectionClipboard();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        caret_ = at;
        // A click with Shift keeps the anchor and extends the selection to the clicked place.
        if (!(event->modifiers() & Qt::ShiftModifier))
            anchor_ = caret_;
        dragging_ = true;
        goalX_ = -1;
        mergeable_ = false;
        caretMoved();
    } else if (event->button() == Qt::MiddleButton && !readOnly_ && QGuiApplication::clipboard()->supportsSelection()) {
        // Moving the caret drops the selection first, so the text is inserted at the click and
        // replaces nothing.
        setCaret(at);
        const QString text = QGuiApplication::clipboard()->text(QClipboard::Selection);
        if (!text.isEmpty())
            insertText(text);
    } else {
        QAbstractScrollArea::mousePressEvent(event);
    }
}

void ReportPage::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_ || !(event->buttons() & Qt::LeftButton))
        return;
    dragPoint_ = event->position().toPoint();
    caret_ = placeAt(dragPoint_);
    caretMoved();
    // A still mouse sends no move events, so outside the viewport a timer repeats the last point
    // every 50 ms.
    if (viewport()->rect().contains(dragPoint_))
        scrollTimer_.stop();
    else if (!scrollTimer_.isActive())
        scrollTimer_.start(50, this);
}

void ReportPage::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && dragging_) {
        dragging_ = false;
        scrollTimer_.stop();
        setSelectionClipboard();
    }
}

void ReportPage::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Place at = placeAt(event->position().toPoint());
    // On a line's end, the word before it.
    const int length = static_cast<int>(lineText(at.line).size());
    // wordEnd reads the character at the probe and wordStart the one before its place, hence the +
    // 1 below. Past the end of "foo bar", column 7 becomes probe 6, the end is 7 and the start 4.
    // On an empty line all are 0 and nothing is selected.
    const Place probe{at.line, at.column >= length ? std::max(0, length - 1) : at.column};
    const Place end = wordEnd(probe);
    const Place start = wordStart(Place{probe.line, std::min(probe.column + 1, length)});
    setSelection(start, end);
    // The button is still down here, and moves before its release must not change the selected
    // word.
    dragging_ = false;
    tripleClickPoint_ = event->position().toPoint();
    tripleClick_.start(QApplication::doubleClickInterval(), this);
    setSelectionClipboard();
}

// Does nothing where the platform has no selection clipboard, or when nothing is selected, so an
// earlier selection's text stays there.
void ReportPage::setSelectionClipboard() const
{
    if (hasSelection() && QGuiApplication::clipboard()->supportsSelection())
        QGuiApplication::clipboard()->setText(selectedText(), QClipboard::Selection);
}

void ReportPage::autoScroll()
{
    // The point lies outside the viewport, so it names a place beyond the visible text. caretMoved
    // scrolls there, and the next tick reads the same point against the new bar values and goes
    // further.
    caret_ = placeAt(dragPoint_);
    caretMoved();
}

void ReportPage::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == blink_.timerId()) {
        caretOn_ = !caretOn_;
        // Repaints the caret's strip alone, with a pixel to spare on either side.
        viewport()->update(cursorRect().adjusted(-1, 0, 1, 0));
    } else if (event->timerId() == scrollTimer_.timerId()) {
        autoScroll();
    } else if (event->timerId() == tripleClick_.timerId()) {
        tripleClick_.stop();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

void ReportPage::focusInEvent(QFocusEvent* event)
{
    restartBlink();
    viewport()->update();
    QAbstractScrollArea::focusInEvent(event);
}

void ReportPage::focusOutEvent(QFocusEvent* event)
{
    blink_.stop();
    caretOn_ = false;
    viewport()->update();
    QAbstractScrollArea::focusOutEvent(event);
}

void ReportPage::restartBlink()
{
    // Shown at once, so the caret stays visible while it moves. The flash time covers on and off
    // together, hence the half: 1000 ms toggles every 500. At 0 or below the caret stays lit.
    caretOn_ = true;
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && !readOnly_ && flash > 0)
        blink_.start(flash / 2, this);
    else
        blink_.stop();
}

// ---- Layout and painting

int ReportPage::firstVisibleLine() const
{
    return verticalScrollBar()->value();
}

int ReportPage::visibleLines() const
{
    // Counts whole lines: a height of 330 with a line height of 16 gives 328 / 16 = 20. The floor
    // of 1 keeps page steps and ranges usable in a tiny window.
    return std::max(1, (viewport()->height() - kTop) / lineHeight_);
}

int ReportPage::lineTop(int line) const
{
    return kTop + (line - firstVisibleLine()) * lineHeight_;
}

// Lays the text out as a single unwrapped line at the origin, so callers read lineAt(0) and add
// their own offset. A negative preeditAt leaves out the unfinished input.
void ReportPage::layOut(QTextLayout& layout, const QString& text, int preeditAt) const
{
    layout.setText(text);
    if (preeditAt >= 0 && !preedit_.isEmpty())
        layout.setPreeditArea(preeditAt, preedit_);
    layout.setFont(font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(tabWidth_);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setPosition(QPointF(0, 0));
    layout.endLayout();
}

// True when every character is exactly advance_ wide, so that x is column times advance_ and a
// long line needs no layout. Shorter lines answer false and are laid out. A tab is a control
// character, so one tab makes the line non-uniform.
bool ReportPage::isUniform(const QString& text) const
{
    if (text.size() < kLongLine)
        return false;
    const QFontMetricsF metrics(font());
    return std::all_of(text.begin(), text.end(), [&](QChar ch) {
        // Each character is judged once per font and then read from the table.
        signed char& known = uniformChar_[ch.unicode()];
        if (known < 0) {
            // Right-to-left, joining, zero-width and wide characters all break the proportion.
            const QChar::Category category = ch.category();
            const QChar::Direction direction = ch.direction();
            const bool plain = !ch.isSurrogate() && category != QChar::Other_Control &&
                               category != QChar::Other_Format && category != QChar::Other_PrivateUse &&
                               category != QChar::Other_NotAssigned && !ch.isMark() &&
                               (direction == QChar::DirL || direction == QChar::DirWS || direction == QChar::DirON ||
                                direction == QChar::DirEN || direction == QChar::DirES ||
                                direction == QChar::DirET || direction == QChar::DirCS) &&
                               ch.script() != QChar::Script_Arabic && metrics.horizontalAdvance(ch) == advance_;
            known = plain ? 1 : 0;
        }
        return known == 1;
    });
}

// Gives x within the text, before kLeft and the scrolling are applied. Measuring also reports the
// line's width, which may widen the horizontal range; that is why the const is cast away.
int ReportPage::xOf(Place place) const
{
    const QString text = lineText(place.line);
    if (isUniform(text)) {
        const_cast<ReportPage*>(this)->noteWidth(qCeil(text.size() * advance_));
        return qRound(place.column * advance_);
    }
    QTextLayout layout;
    layOut(layout, text);
    const QTextLine line = layout.lineAt(0);
    const_cast<ReportPage*>(this)->noteWidth(qCeil(line.naturalTextWidth()));
    return qRound(line.cursorToX(place.column));
}

// The inverse of xOf, taking the nearest border between characters: at an advance of 7.8, x 20 is
// 2.56 columns and gives 3. A point left of the text or past its end gives the first or last
// column.
int ReportPage::columnAtX(int line, int x) const
{
    const QString text = lineText(line);
    if (isUniform(text))
        return std::clamp(qRound(x / advance_), 0, static_cast<int>(text.size()));
    QTextLayout layout;
    layOut(layout, text);
    return layout.lineAt(0).xToCursor(x, QTextLine::CursorBetweenCharacters);
}

QRect ReportPage::cursorRect() const
{
    const int x = kLeft + xOf(caret_) - horizontalScrollBar()->value();
    return QRect(x, lineTop(caret_.line), 1, lineHeight_);
}

// The width grows as longer lines are met and does not shrink when they are deleted; fill sets it
// anew.
void ReportPage::noteWidth(int width)
{
    if (width > widest_) {
        widest_ = width;
        updateScrollBars();
    }
}

void ReportPage::updateScrollBars()
{
    QScrollBar* vertical = verticalScrollBar();
    const int visible = visibleLines();
    // The last position shows the last line at the bottom: 100 lines with 20 visible scroll to 80.
    vertical->setRange(0, std::max(0, lineCount() - visible));
    vertical->setPageStep(visible);
    QScrollBar* horizontal = horizontalScrollBar();
    const int width = viewport()->width();
    // Two characters of room are left after the widest line. ensureCaretVisible reckons with the
    // same two, so a caret at that line's end can be reached.
    horizontal->setRange(0, std::max(0, kLeft + widest_ + 2 * charWidth_ - width));
    horizontal->setPageStep(std::max(1, width));
}

void ReportPage::ensureCaretVisible()
{
    const int first = firstVisibleLine();
    const int visible = visibleLines();
    if (caret_.line < first)
        verticalScrollBar()->setValue(caret_.line);
    else if (caret_.line >= first + visible)
        verticalScrollBar()->setValue(caret_.line - visible + 1);
    // Measured before the bar is moved, since it may widen the range to which setValue clamps.
    const int x = xOf(caret_);
    const int room = std::max(charWidth_, viewport()->width() - kLeft - 2 * charWidth_);
    QScrollBar* horizontal = horizontalScrollBar();
    // Going left, a quarter of the room is left before the caret: x 400 with a room of 600 scrolls
    // to 250. Going right, the caret stops at the right edge.
    if (x < horizontal->value())
        horizontal->setValue(std::max(0, x - room / 4));
    else if (x > horizontal->value() + room)
        horizontal->setValue(x - room);
}

void ReportPage::centerCaret()
{
    // The bar clamps the value near both ends of the text, and the call below brings the column
    // into view as well.
    verticalScrollBar()->setValue(caret_.line - visibleLines() / 2);
    ensureCaretVisible();
}

// The common end of caret changes. caret_ must already lie within the text, because the line is
// read to measure its x.
void ReportPage::caretMoved()
{
    restartBlink();
    ensureCaretVisible();
    viewport()->update();
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImCursorPosition | Qt::ImSurroundingText);
}

void ReportPage::scrollContentsBy(int, int)
{
    // The picture is painted anew from the bars' values, so the distances passed in are not
    // needed.
    viewport()->update();
    emit viewChanged();
}

void ReportPage::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Both ranges depend on the viewport's size, which is settled by now.
    updateScrollBars();
    emit viewChanged();
}

void ReportPage::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const QRect area = event->rect();
    const int offsetX = kLeft - horizontalScrollBar()->value();
    const Place from = startOfSelection(), to = endOfSelection();
    QTextCharFormat selected;
    selected.setBackground(palette().brush(QPalette::Highlight));
    selected.setForeground(palette().brush(QPalette::HighlightedText));
    const bool showCaret = caretOn_ && hasFocus() && !readOnly_;
    for (int line = firstVisibleLine(); line < lineCount(); ++line) {
        const int top = lineTop(line);
        if (top > area.bottom())
            break;
        if (top + lineHeight_ <= area.top())
            continue;
        const QString whole = lineText(line);
        // Unfinished input pushes the rest of the line aside, so that line is laid out whole.
        const bool composing = line == caret_.line && !preedit_.isEmpty();
        // Of a uniform long line, only the columns in view and one either side.
        int first = 0;
        QString text = whole;
        qreal x0 = 0;
        if (!composing && isUniform(whole)) {
            const int length = static_cast<int>(whole.size());
            // Scrolled to 8004 with an advance of 8 and a width of 800, first is 1000 - 1 = 999
            // and last 999 + 103 = 1102. The slice starts at x0 7992, which puts it 8 pixels left
            // of the viewport.
            first = std::clamp(static_cast<int>((horizontalScrollBar()->value() - kLeft) / advance_) - 1, 0, length);
            const int last = std::clamp(first + static_cast<int>(viewport()->width() / advance_) + 3, first, length);
            text = whole.mid(first, last - first);
            x0 = first * advance_;
            noteWidth(qCeil(length * advance_));
        }
        QTextLayout layout;
        layOut(layout, text, line == caret_.line ? caret_.column - first : -1);
        const QTextLine textLine = layout.lineAt(0);
        if (first == 0 && text.size() == whole.size())
            noteWidth(qCeil(textLine.naturalTextWidth()));
        const QPointF origin(offsetX + x0, top);
        QList<QTextLayout::FormatRange> selections;
        if (hasSelection() && line >= from.line && line <= to.line) {
            // Columns are counted from the slice: a selection from 990 to 1010 with first 999
            // becomes 0 to 11.
            const int start = std::max(0, (line == from.line ? from.column : 0) - first);
            const int end = std::min(static_cast<int>(text.size()),
                                     (line == to.line ? to.column : static_cast<int>(whole.size())) - first);
            if (end > start)
                selections.append(QTextLayout::FormatRange{start, end - start, selected});
            // A selected line break shows as a space's width after the text.
            if (line < to.line && first + text.size() == whole.size()) {
                const int x = offsetX + qRound(x0 + textLine.cursorToX(static_cast<int>(text.size())));
                painter.fillRect(QRect(x, top, charWidth_, lineHeight_), selected.background());
            }
        }
        layout.draw(&painter, origin, selections);
        // A caret outside the slice is not drawn. Unfinished input stands before the caret, so its
        // length is added when drawing.
        const int caretAt = caret_.column - first;
        if (showCaret && line == caret_.line && caretAt >= 0 && caretAt <= text.size())
            layout.drawCursor(&painter, origin, caretAt + static_cast<int>(preedit_.size()), 1);
    }
}
