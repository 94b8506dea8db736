// The list of the bad-character check's findings, in a pane below the
// notebook; choosing one puts the report page's caret on it.
#include "mainwindow.h"

#include "badcharlist.h"
#include "pagecaret.h"
#include "reportpage.h"

#include <QDockWidget>
#include <QTabWidget>

// Builds the pane hidden and with no findings in it. BadChars1Click fills and shows it, and a
// chosen finding comes back through findingChosen to showBadChar.
void TForm1::createBadCharList()
{
    BadCharDock = new QDockWidget(QStringLiteral("Список ошибочных символов"), this);
    BadCharDock->setObjectName(QStringLiteral("BadCharDock"));
    BadCharDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    BadCharList1 = new BadCharList(BadCharDock);
    BadCharDock->setWidget(BadCharList1);
    addDockWidget(Qt::BottomDockWidgetArea, BadCharDock);
    BadCharDock->hide();
    connect(BadCharList1, &BadCharList::findingChosen, this, &TForm1::showBadChar);
}

void TForm1::BadChars1Click()
{
    // Text typed on the report page reaches GRep here, so the line numbers listed fit what the
    // page shows. When the edits are refused, the earlier list stays.
    if (!SyncReportText())
        return;
    BadCharList1->setFindings(quendril::ListBadChars(GRep.Lines));
    BadCharDock->setWindowTitle(QStringLiteral("Список ошибочных символов: %1").arg(BadCharList1->count()));
    BadCharDock->show();
    BadCharDock->raise();
}

void TForm1::showBadChar(int line, int column)
{
    TN1->setCurrentWidget(GRepPage);
    // The page must hold its text before a line and column can be found in it.
    GRepPage->ensureFilled();
    MoveCaretTo(GRepPage, line, column);
    GRepPage->setFocus();
}
