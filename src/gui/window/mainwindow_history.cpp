// Undo and redo: the history of every edit, its menu items, its shortcuts and
// the label that tells whether anything is unsaved.
#include "mainwindow.h"

#include "application.h"
#include "editcommand.h"
#include "editrecord.h"
#include "recoveryfile.h"
#include "mappanel.h"
#include "markerset.h"
#include "reportpage.h"
#include "stringgridview.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QUndoStack>

namespace {

const QString kUndoCaption = QStringLiteral("Отменить");
const QString kRedoCaption = QStringLiteral("Повторить");

} // namespace

void TForm1::createHistory()
{
    UndoStack = new QUndoStack(this);
    UndoStack->setObjectName(QStringLiteral("UndoStack"));
    Undo1 = new QAction(kUndoCaption, this);
    Undo1->setObjectName(QStringLiteral("Undo1"));
    Undo1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    Redo1 = new QAction(kRedoCaption, this);
    Redo1->setObjectName(QStringLiteral("Redo1"));
    Redo1->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    Recover1 = new QAction(QStringLiteral("Восстановить несохранённые правки"), this);
    Recover1->setObjectName(QStringLiteral("Recover1"));
    connect(Undo1, &QAction::triggered, this, [this] { guarded([this] { Undo1Click(); }); });
    connect(Redo1, &QAction::triggered, this, [this] { guarded([this] { Redo1Click(); }); });
    connect(Recover1, &QAction::triggered, this, [this] { guarded([this] { Recover1Click(); }); });
    QAction* separator = new QAction(this);
    separator->setSeparator(true);
    PopupMenu1->insertActions(N1, {separator, Undo1, Redo1, Recover1});
    // Only while the map or a table has the focus: the report page keeps its
    // own undo of the text being typed.
    for (QAction* action : {Undo1, Redo1}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        for (QWidget* owner : std::initializer_list<QWidget*>{Panel5, LPlanetsView, LRacesView})
            owner->addAction(action);
    }

    LabelModified = new QLabel(Panel1);
    LabelModified->setObjectName(QStringLiteral("LabelModified"));
    LabelModified->setMinimumWidth(LabelModified->fontMetrics().horizontalAdvance(QStringLiteral("  изменено  ")));
    static_cast<QHBoxLayout*>(Panel1->layout())->insertWidget(1, LabelModified);

    connect(UndoStack, &QUndoStack::indexChanged, this, &TForm1::updateHistoryLook);
    connect(UndoStack, &QUndoStack::cleanChanged, this, &TForm1::updateHistoryLook);
    connect(GRepPage, &ReportPage::modificationChanged, this, &TForm1::updateHistoryLook);
    Panel5->OnDrop = [this](int dragged, const std::vector<quendril::Marker>& pressed) {
        pushEdit(quendril::DropMarkers(*MapModel, LPlanets, Panel5->markers(), dragged, pressed));
    };
    updateHistoryLook();
}

void TForm1::updateHistoryLook()
{
    const bool canUndo = UndoStack->canUndo(), canRedo = UndoStack->canRedo();
    Undo1->setEnabled(canUndo);
    Undo1->setText(canUndo ? kUndoCaption + QLatin1Char(' ') + UndoStack->undoText() : kUndoCaption);
    Redo1->setEnabled(canRedo);
    Redo1->setText(canRedo ? kRedoCaption + QLatin1Char(' ') + UndoStack->redoText() : kRedoCaption);
    LabelModified->setText(hasUnsavedEdits() ? QStringLiteral("изменено") : QString());
    // Recovered edits go on top of the report as it was opened, before any new edit.
    const bool atOpening = UndoStack->index() == 0 && !GRepPage->isModified();
    Recover1->setEnabled(pendingRecovery_ && atOpening);
    QString caption = QStringLiteral("Восстановить несохранённые правки");
    if (!recoveryRefusal_.isEmpty())
        caption += QStringLiteral(" (") + recoveryRefusal_ + QLatin1Char(')');
    else if (pendingRecovery_ && !atOpening)
        caption += QStringLiteral(" (сначала отмените новые правки)");
    Recover1->setText(caption);
}

bool TForm1::hasUnsavedEdits() const
{
    return !UndoStack->isClean() || GRepPage->isModified();
}

void TForm1::pushEdit(quendril::Edit edit)
{
    if (edit.Empty())
        return;
    // A push after an undo drops the steps undone; when the saved file lies
    // among them, the way back to it is kept as the preface.
    const int index = UndoStack->index();
    if (index < baseIndex_) {
        for (int i = baseIndex_ - 1; i >= index; --i)
            preface_.push_back(quendril::Reversed(static_cast<const EditCommand*>(UndoStack->command(i))->edit()));
        baseIndex_ = index;
    }
    UndoStack->push(new EditCommand(*this, std::move(edit)));
}

void TForm1::applyEdit(const quendril::Edit& edit, quendril::EditSide side)
{
    quendril::EditWorld world{LPlanets, LRaces, Panel5->markers(), GRep};
    quendril::ApplyEdit(edit, side, world);
    if (!edit.text.Empty())
        GRepPage->showDocument(true);
}

// Hand edits of the page become a step of their own before any step is
// undone or redone, so the history always matches the text.
bool TForm1::readyForHistory()
{
    if (opening_ || Panel5->draggedMarker() != 0)
        return false;
    return SyncReportText();
}

void TForm1::Undo1Click()
{
    if (readyForHistory())
        UndoStack->undo();
}

void TForm1::Redo1Click()
{
    if (readyForHistory())
        UndoStack->redo();
}

void TForm1::clearHistory()
{
    UndoStack->clear();
    Panel5->setGroup({});
    preface_.clear();
    baseIndex_ = 0;
    baseFingerprint_.clear();
    pendingRecovery_.reset();
    recoveryRefusal_.clear();
    updateHistoryLook();
}

std::vector<quendril::Edit> TForm1::editsSinceSaved() const
{
    std::vector<quendril::Edit> edits = preface_;
    const int index = UndoStack->index();
    auto stepEdit = [this](int i) { return static_cast<const EditCommand*>(UndoStack->command(i))->edit(); };
    for (int i = baseIndex_; i < index; ++i)
        edits.push_back(stepEdit(i));
    for (int i = baseIndex_ - 1; i >= index; --i)
        edits.push_back(quendril::Reversed(stepEdit(i)));
    return edits;
}
