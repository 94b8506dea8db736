/*
 * Builds a fixed-size modal About dialog and drives its mouse behaviour from a single event
 * filter. The constructor creates the panel, labels, help text and button, and registers the
 * watched widgets with a handler each. The filter looks up the handler for a mouse move, and the
 * handler sets the cursor of the whole application: a hand over the contact address, an arrow
 * elsewhere. A left click on the address opens a mail link built from the settings. Because the
 * cursor is application-wide, ShowAbout clears it before and after the modal run.
 */
#include "aboutbox.h"

#include "abouthelptext.h"
#include "bevelpanel.h"
#include "mailtourl.h"
#include "platform.h"
#include "programicon.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QUrl>

namespace {

constexpr QSize ClientSize(304, 285);

// Sizes are in pixels, not points, so the text keeps to the fixed pixel layout whatever the
// screen's resolution setting. The second family is a fallback for systems without the first.
QFont windowFont(int pixelSize, bool bold = false)
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QFont arialFont(int pixelSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Nimbus Sans")});
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

// The dialog's parts take the cursor of the whole application, never one of
// their own; one override at most is kept, so it can always be undone.
void setApplicationCursor(Qt::CursorShape shape)
{
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(QCursor(shape));
    else
        QGuiApplication::setOverrideCursor(QCursor(shape));
}

// Back to each widget's own cursor: the plain arrow on the main window.
void clearApplicationCursor()
{
    // Overrides form a stack, so one restore would only uncover the next. The loop empties it,
    // including overrides set outside this dialog.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent, const AboutSettings& settings)
    : QDialog(parent), settings_(settings)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    // CustomizeWindowHint switches off the default decorations, so the title bar gets just the
    // parts listed here.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(ClientSize);
    // Must come before the create calls, which derive their label fonts from font().
    setFont(windowFont(11));

    auto* panel1 = new BevelPanel(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setGeometry(8, 8, 289, 233);
    watchMouseMoves(panel1, &TAboutBox::Panel1MouseMove);
    createTitleLabels(panel1);
    createContactLabels(panel1);
    createMemo(panel1);
    createDialogParts();
    watchMouseMoves(this, &TAboutBox::FormMouseMove);
}

// Runs the dialog modally and returns true only when it was accepted, as the OK button does;
// closing it from the title bar gives false.
bool TAboutBox::ShowAbout()
{
    clearApplicationCursor();
    const int result = exec();
    // A hand left from the contact label must not stay on the main window.
    clearApplicationCursor();
    return result == QDialog::Accepted;
}

// Strict parsing does not repair a malformed address, and toLatin1 cannot carry characters beyond
// Latin-1, so the text from BuildMailtoUrl has to be percent-encoded already.
void TAboutBox::Label2Click(QObject* /*sender*/)
{
    const QString url = BuildMailtoUrl(settings_.contactAddress, settings_.mailSubject,
                                       settings_.mailBody);
    // Without a mail program nothing happens, and that is all right.
    Platform::instance().openUrl(QUrl::fromEncoded(url.toLatin1(), QUrl::StrictMode));
}

void TAboutBox::Label2MouseMove(QObject* /*sender*/, Qt::KeyboardModifiers /*shift*/,
                                int /*x*/, int /*y*/)
{
    setApplicationCursor(Qt::PointingHandCursor);
}

void TAboutBox::Panel1MouseMove(QObject* /*sender*/, Qt::KeyboardModifiers /*shift*/,
                                int /*x*/, int /*y*/)
{
    setApplicationCursor(Qt::ArrowCursor);
}

void TAboutBox::FormMouseMove(QObject* /*sender*/, Qt::KeyboardModifiers /*shift*/,
                              int /*x*/, int /*y*/)
{
    setApplicationCursor(Qt::ArrowCursor);
}

void TAboutBox::Memo1MouseMove(QObject* /*sender*/, Qt::KeyboardModifiers /*shift*/,
                               int /*x*/, int /*y*/)
{
    setApplicationCursor(Qt::ArrowCursor);
}

// Centred at every showing, once the window frame is known.
void TAboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOnScreen();
}

// Sees the events of the widgets passed to watchMouseMoves, before those widgets do. Moves are
// dispatched through the target table; a widget without an entry falls through to the base class.
bool TAboutBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        const MouseMoveTarget target = mouseMoveTargets_.value(watched);
        if (!target.handler)
            return QDialog::eventFilter(watched, event);
        auto* move = static_cast<QMouseEvent*>(event);
        const QPoint pos = move->position().toPoint();
        (this->*target.handler)(target.sender, move->modifiers(), pos.x(), pos.y());
        // Accepting the event and returning true together stop it here. Otherwise a move over the
        // contact label would go on to the panel beneath, whose handler would turn the hand back
        // into an arrow.
        move->accept();
        return true;
    }
    if (watched == label2_ && event->type() == QEvent::MouseButtonRelease) {
        auto* release = static_cast<QMouseEvent*>(event);
        // The label still receives the release when the pointer was dragged off it with the button
        // down, so the position is checked: letting go outside cancels the click.
        if (release->button() == Qt::LeftButton
            && label2_->rect().contains(release->position().toPoint()))
            Label2Click(label2_);
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutBox::createTitleLabels(QWidget* panel)
{
    auto* programIcon = new QLabel(panel);
    programIcon->setObjectName(QStringLiteral("ProgramIcon"));
    programIcon->setGeometry(8, 8, 49, 57);
    // Stretches the icon to the label's 49 by 57 pixels whatever its own size.
    programIcon->setScaledContents(true);
    programIcon->setPixmap(QPixmap::fromImage(drawProgramIcon()));
    watchMouseMoves(programIcon, &TAboutBox::Panel1MouseMove);

    const QString gameName = QStringLiteral("Vexmor");
    // The name is drawn twice for a raised look: white first, then black one pixel right and down.
    // Later siblings lie on top, so the order of creation matters, and only the lower label fills
    // its background, or the white edge would be hidden.
    QLabel* label4 = addLabel(panel, "Label4", gameName, {80, 8, 100, 19}, arialFont(16));
    label4->setAutoFillBackground(true);
    setTextColor(label4, Qt::white);
    QLabel* label3 = addLabel(panel, "Label3", gameName, {81, 9, 100, 19}, arialFont(16));
    setTextColor(label3, Qt::black);

    QLabel* productName = addLabel(panel, "ProductName", QStringLiteral("Quendril.exe"),
                                   {104, 32, 120, 20}, windowFont(16, true));
    watchMouseMoves(productName, &TAboutBox::Panel1MouseMove);
    QLabel* version = addLabel(panel, "Version",
                               QString::fromUtf8("Версия 1.01  от  30.03.2001"),
                               {88, 56, 138, 13}, font());
    watchMouseMoves(version, &TAboutBox::Panel1MouseMove);
    QLabel* credit = addLabel(panel, "Credit", settings_.credit, {8, 80, 182, 13}, font());
    watchMouseMoves(credit, &TAboutBox::Panel1MouseMove);
}

void TAboutBox::createContactLabels(QWidget* panel)
{
    QFont bold = font();
    bold.setBold(true);
    // This label lies one pixel higher than the link label created after it, which covers the rest
    // of it. It shares the hand cursor so that the uncovered row does not flicker to an arrow.
    QLabel* label1 = addLabel(panel, "Label1", settings_.contactAddress, {8, 96, 98, 13}, bold);
    label1->setAutoFillBackground(true);
    setTextColor(label1, Qt::black);
    watchMouseMoves(label1, &TAboutBox::Label2MouseMove);

    QFont link = bold;
    link.setUnderline(true);
    // Kept in a member because eventFilter compares against it to recognise a click on the link.
    label2_ = addLabel(panel, "Label2", settings_.contactAddress, {8, 97, 98, 13}, link);
    setTextColor(label2_, Qt::blue);
    label2_->setToolTip(settings_.contactAddress);
    watchMouseMoves(label2_, &TAboutBox::Label2MouseMove);
}

void TAboutBox::createMemo(QWidget* panel)
{
    auto* memo1 = new QPlainTextEdit(panel);
    memo1->setObjectName(QStringLiteral("Memo1"));
    memo1->setGeometry(2, 120, 285, 111);
    memo1->setReadOnly(true);
    // Focus by click only, so the Tab key passes over the help text.
    memo1->setFocusPolicy(Qt::ClickFocus);
    memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = memo1->palette();
    palette.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    memo1->setPalette(palette);
    memo1->setPlainText(aboutHelpText());
    // A scrolling editor receives its mouse events on the viewport, so that is what gets watched,
    // while the handler is still told that the editor is the sender.
    watchMouseMoves(memo1->viewport(), &TAboutBox::Memo1MouseMove, memo1);
}

void TAboutBox::createDialogParts()
{
    auto* okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("OKButton"));
    okButton->setGeometry(111, 244, 75, 25);
    // As the default button it also answers Enter.
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

    QFont bold = font();
    bold.setBold(true);
    QLabel* label6 = addLabel(this, "Label6", QString::fromUtf8("Отладочная версия"),
                              {0, 272, 304, 13}, bold);
    const int label6Height = label6->height();
    // Puts the label on the bottom edge with its real height, which addLabel may have enlarged: 13
    // pixels gives a top of 272, 16 pixels gives 269. The width goes back to that of the window.
    label6->setGeometry(0, ClientSize.height() - label6Height, ClientSize.width(), label6Height);

    // Kept from the original design but never shown.
    QLabel* label5 = addLabel(this, "Label5", QStringLiteral("FreeWare"), {}, font());
    // A child created before its parent is shown appears along with it unless it is hidden
    // explicitly.
    label5->hide();
}

// Places a label at its designed place; it grows past its designed size
// only where the substitute font runs wider than the designed one.
QLabel* TAboutBox::addLabel(QWidget* parent, const char* name, const QString& text,
                            const QRect& geometry, const QFont& font)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The font must be set before this, since sizeHint depends on it. A designed 138 by 13 with a
    // hint of 150 by 12 becomes 150 by 13; the top left corner never moves.
    label->setGeometry(QRect(geometry.topLeft(), geometry.size().expandedTo(label->sizeHint())));
    return label;
}

// Without mouse tracking, moves would arrive only while a button is held. A null sender means the
// widget itself, and registering a widget again replaces its handler.
void TAboutBox::watchMouseMoves(QWidget* widget, MouseMoveHandler handler, QObject* sender)
{
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
    mouseMoveTargets_.insert(widget, {handler, sender ? sender : widget});
}

// Uses the frame size, title bar included, and the screen area left free by task bars. A 310 by
// 314 frame in a 1920 by 1040 area at the origin goes to 805, 363. With no screen the position
// stays as it is.
void TAboutBox::centreOnScreen()
{
    const QScreen* target = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!target)
        return;
    move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, frameGeometry().size(),
                             target->availableGeometry())
             .topLeft());
}
