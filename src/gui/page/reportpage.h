#pragma once
// GRep on screen: the report text as the user sees and edits it. The core
// document's Lines stay the one copy every command reads; this page shows
// them and hands edits back before a command reads them.
#include <QPlainTextEdit>

namespace quendril {
class TVexmorReport;
}

class ReportPage : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ReportPage(quendril::TVexmorReport& document, QWidget* parent = nullptr);

    // Reloads the page from Lines; keepPlace keeps the scroll position and cursor.
    // With fill-when-shown on, a hidden page only notes that it is out of date
    // and fills itself when it is next shown.
    void showDocument(bool keepPlace);
    // A large report's text costs as much memory again on the page as in the
    // document; the window keeps it off the page until the page is looked at.
    void setFillWhenShown(bool on) { fillWhenShown_ = on; }
    // Brings an out-of-date page up to date now.
    void ensureFilled();
    // Edits made since the last sync become Lines. False, with a message and
    // Lines unchanged, when the text holds a character Windows-1251 lacks.
    bool syncToDocument();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Place {
        int vertical = 0;
        int horizontal = 0;
        int blockNumber = 0;
        int column = 0;
    };
    Place currentPlace() const;
    void fill(const Place* place);

    quendril::TVexmorReport& document_;
    bool fillWhenShown_ = false;
    bool stale_ = false;
    bool keepStalePlace_ = false;
    Place stalePlace_;
};
