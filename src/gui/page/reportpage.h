#pragma once
// GRep on screen: the report text as the user sees and edits it. The core
// document's Lines stay the one copy every command reads; this page lays out
// only the lines in view, keeps what the user typed beside Lines, and hands
// it back before a command reads them.
#include "pagelines.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>

#include <vector>

namespace quendril {
class TVexmorReport;
}

class QTextLayout;

class ReportPage : public QAbstractScrollArea {
    Q_OBJECT
public:
    // A place in the text: line from 0, column in UTF-16 units of the line.
    struct Place {
        int line = 0;
        int column = 0;
        friend bool operator==(const Place&, const Place&) = default;
        friend auto operator<=>(const Place&, const Place&) = default;
    };

    explicit ReportPage(quendril::TVexmorReport& document, QWidget* parent = nullptr);
    ~ReportPage() override;

    // Reloads the page from Lines; keepPlace keeps the scroll position and caret.
    // With fill-when-shown on, a hidden page only notes that it is out of date
    // and fills itself when it is next shown.
    void showDocument(bool keepPlace);
    void setFillWhenShown(bool on) { fillWhenShown_ = on; }
    // Brings an out-of-date page up to date now.
    void ensureFilled();
    // Edits made since the last sync become Lines. False, with a message and
    // Lines unchanged, when the text holds a character Windows-1251 lacks.
    bool syncToDocument();

    int lineCount() const { return lines_.count(); }
    QString lineText(int line) const { return lines_.line(line); }
    // The lines joined by line feeds.
    QString toPlainText() const;

    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool on);
    // Edited since the last fill or sync; undoing back there clears it.
    bool isModified() const { return undoIndex_ != cleanIndex_; }
    void setModified(bool modified);

    Place caret() const { return caret_; }
    Place anchor() const { return anchor_; }
    // Kept within the text and brought into view; extend keeps the anchor.
    void setCaret(Place place, bool extend = false);
    void setSelection(Place anchor, Place caret);
    bool hasSelection() const { return anchor_ != caret_; }
    QString selectedText() const;
    void selectAll();
    // As typed or pasted at the caret, in place of the selection; one undo step.
    void insertText(const QString& text);
    void copy() const;
    void cut();
    void paste();
    bool canUndo() const { return undoIndex_ > 0; }
    bool canRedo() const { return undoIndex_ < static_cast<int>(steps_.size()); }
    void undo();
    void redo();

    // The caret's line in the middle of the view.
    void centerCaret();
    // The caret in viewport coordinates.
    QRect cursorRect() const;
    int firstVisibleLine() const;
    int lineHeight() const { return lineHeight_; }
    // Top of a line in viewport coordinates.
    int lineTop(int line) const;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void modificationChanged(bool modified);
    void textChanged();
    void lineCountChanged(int count);
    // What the viewport shows changed: a scroll, an edit, a fill.
    void viewChanged();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct View {
        int vertical = 0;
        int horizontal = 0;
        Place caret;
    };
    enum class StepKind { Typing, Deleting, Other };
    struct Step {
        int at = 0;
        PageLines::Pieces removed;
        PageLines::Pieces inserted;
        Place caretBefore, anchorBefore, caretAfter;
        StepKind kind = StepKind::Other;
    };

    View currentView() const;
    void fill(const View* view);
    void replaceRange(Place from, Place to, const QString& text, StepKind kind);
    void applyStep(const Step& step, bool forward, bool wasModified);
    void afterTextChange(int countBefore);
    void noteModified(bool wasModified);
    Place clamped(Place place) const;
    Place startOfSelection() const { return std::min(anchor_, caret_); }
    Place endOfSelection() const { return std::max(anchor_, caret_); }
    Place movedBy(Place from, int key, bool byWord) const;
    Place wordStart(Place from) const;
    Place wordEnd(Place from) const;
    Place placeAt(const QPoint& viewportPoint) const;
    int visibleLines() const;
    void layOut(QTextLayout& layout, const QString& text, int preeditAt = -1) const;
    // Long lines of characters that all take the space's advance are laid
    // out only where they show: columns and pixels are then proportional.
    bool isUniform(const QString& text) const;
    int xOf(Place place) const;
    int columnAtX(int line, int x) const;
    void ensureCaretVisible();
    void updateScrollBars();
    void noteWidth(int width);
    void caretMoved();
    void restartBlink();
    void deleteBackward(bool byWord);
    void deleteForward(bool byWord);
    void autoScroll();
    void setSelectionClipboard() const;
    void updateMetrics();

    quendril::TVexmorReport& document_;
    PageLines lines_;
    Place caret_;
    Place anchor_;
    int goalX_ = -1; // kept across up and down moves
    bool readOnly_ = true;
    bool fillWhenShown_ = false;
    bool stale_ = false;
    bool keepStalePlace_ = false;
    View staleView_;
    std::vector<Step> steps_;
    int undoIndex_ = 0;
    int cleanIndex_ = 0;
    bool mergeable_ = false; // the next typing may join the last step
    int lineHeight_ = 0;
    int charWidth_ = 0;
    qreal tabWidth_ = 0;
    qreal advance_ = 1; // the space's advance, fractions kept
    mutable std::vector<signed char> uniformChar_; // per UTF-16 unit: -1 not known yet
    int widest_ = 0; // pixels of the widest line known
    bool caretOn_ = true;
    QBasicTimer blink_;
    QBasicTimer scrollTimer_;
    QBasicTimer tripleClick_;
    QPoint tripleClickPoint_;
    QPoint dragPoint_;
    bool dragging_ = false;
    QString preedit_;
};
