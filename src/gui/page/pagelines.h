#pragma once
// The page's lines: the document's Lines as they stand, with the page's own
// edits laid over them. Showing a report costs nothing a line, and an edit
// costs only the lines it touches; the text is decoded only where it is read.
#include <QString>
#include <QStringList>

#include <cstddef>
#include <vector>

namespace quendril {
class TVexmorReport;
}

class PageLines {
public:
    // A run of the document's lines, or one line of the page's own.
    struct Piece {
        std::size_t first = 0;
        std::size_t count = 0;
        QString text;
        bool own = false;
    };
    using Pieces = std::vector<Piece>;

    explicit PageLines(quendril::TVexmorReport& document);

    // The document's lines, and an empty last line after a final line break.
    void reset();
    // One empty line and nothing of the document.
    void clear();

    int count() const { return static_cast<int>(starts_.back()); }
    QString line(int index) const;
    // Bytes of the document's widest line: the page's width before any line is laid out.
    std::size_t widestDocumentLine() const;

    // Lines [at, at + count) become the given ones; returns the ones they were.
    Pieces replace(int at, int count, const Pieces& with);
    static Pieces ownLines(const QStringList& lines);
    static int lineCount(const Pieces& pieces);

    // The page's text becomes the document's Lines, and the page shows them
    // again. False, with the document untouched, when a line holds a
    // character Windows-1251 lacks: badLine (from 0) and bad name the first.
    bool writeTo(int* badLine, QChar* bad);

private:
    std::size_t pieceOf(int line) const;
    // Makes `line` the first line of a piece; returns that piece's index.
    std::size_t splitAt(int line);
    void recount(std::size_t from);

    quendril::TVexmorReport& document_;
    Pieces pieces_;
    std::vector<std::size_t> starts_; // first line of each piece, and the count at the end
};
