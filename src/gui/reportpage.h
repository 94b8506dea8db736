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
    void showDocument(bool keepPlace);
    // Edits made since the last sync become Lines. False, with a message and
    // Lines unchanged, when the text holds a character Windows-1251 lacks.
    bool syncToDocument();

private:
    quendril::TVexmorReport& document_;
};
