/*
 * Checks the About dialog from outside: the mail link it builds, how it closes, which cursor it
 * leaves set, and its texts, layout and picture. A fake platform held by the test object is
 * installed before each test row and removed after it, so a click on the mail label ends in a
 * recorded URL. Dialog parts are looked up by object name, and mouse moves are sent to them as
 * made-up events. The override cursor belongs to the whole application, so it is emptied on both
 * sides of each row. Tests that call ShowAbout() queue a zero timer first, because the call
 * returns only once the box has been closed.
 */
#include "aboutbox.h"
#include "abouthelptext.h"
#include "cp1251.h"
#include "mailtourl.h"
#include "platform.h"
#include "programicon.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

// Cancels each dialog at once, so no test can wait on a modal box. Only openUrl() keeps a record,
// and openUrlAnswer decides what its caller is told. The URL is recorded even when the answer is
// false.
class FakePlatform : public Platform {
public:
    void showMessage(QWidget*, const QString&) override {}
    bool confirm(QWidget*, const QString&) override { return false; }
    std::optional<QString> inputText(QWidget*, const QString&, const QString&,
                                     const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QColor> chooseColor(QWidget*, const QColor&) override { return std::nullopt; }
    bool runFileDialog(QWidget*, FileDialogState&) override { return false; }
    void processEvents() override {}
    quint32 tickCount() override { return 0; }
    bool openUrl(const QUrl& url) override
    {
        openedUrls << url;
        return openUrlAnswer;
    }

    QList<QUrl> openedUrls;
    bool openUrlAnswer = true;
};

AboutSettings testSettings()
{
    AboutSettings settings;
    settings.contactAddress = QStringLiteral("author@example.org");
    settings.mailSubject = QStringLiteral("About Quendril");
    settings.mailBody = QStringLiteral("Line one\r\nLine two");
    return settings;
}

// Looks through all descendants, not just direct children, for the object name. A missing part or
// one of the wrong type ends the whole run through qFatal(), so callers use the result without a
// null check. The default QWidget is enough for geometry, tooltips and clicks; name a type to
// reach its own methods.
template <typename T = QWidget>
T* part(const TAboutBox& box, const char* name)
{
    T* widget = box.findChild<T*>(QLatin1String(name));
    if (!widget)
        qFatal("no part %s", name);
    return widget;
}

// Returns nullopt when no override is set, which differs from an override that happens to be an
// arrow. The tests rely on telling these two apart.
std::optional<Qt::CursorShape> overrideShape()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? std::optional(cursor->shape()) : std::nullopt;
}

// Overrides form a stack and each restore takes off one, so this repeats until none is left.
void clearOverrides()
{
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

// Delivers the move synchronously, without touching the real pointer. With no button held, Qt
// passes such a move on only to widgets that have mouse tracking on.
void moveMouseOver(QWidget* widget)
{
    const QPoint inside(2, 2);
    QMouseEvent move(QEvent::MouseMove, inside, widget->mapToGlobal(inside), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Every escape complete, so the cut never left "%" or "%X" behind.
bool escapesWhole(const QString& url)
{
    // Matches a percent sign not followed by two upper-case hex digits: "%2" at the end of a link
    // is caught, "%20" is not. Lower-case escapes count as broken too.
    static const QRegularExpression brokenEscape(QStringLiteral("%(?![0-9A-F]{2})"));
    return !url.contains(brokenEscape);
}

} // namespace

// Lets the type be stored in a test table's column and fetched again. It must stand at global
// scope, ahead of the first addColumn() that uses it.
Q_DECLARE_METATYPE(std::optional<Qt::CursorShape>)

class TestAboutBox : public QObject {
    Q_OBJECT
private slots:
    // Runs before each data row. A row may change openUrlAnswer and the same platform object
    // serves them all, so both its fields start afresh here.
    void init()
    {
        platform_.openedUrls.clear();
        platform_.openUrlAnswer = true;
        Platform::setInstance(&platform_);
        clearOverrides();
    }
    // Runs even after a failed check has left the test early, so a leftover cursor or platform
    // pointer can't reach the next row.
    void cleanup()
    {
        Platform::setInstance(nullptr);
        clearOverrides();
    }

    void mailtoEncoding_data();
    void mailtoEncoding();
    void mailtoLimitKeepsEscapesWhole_data();
    void mailtoLimitKeepsEscapesWhole();
    void label2ClickOpensMailAndStaysOpen_data();
    void label2ClickOpensMailAndStaysOpen();
    void showAboutResult_data();
    void showAboutResult();
    void showAboutLeavesNoHandBehind();
    void showAboutCentresOnScreen();
    void mouseMoveSetsApplicationCursor_data();
    void mouseMoveSetsApplicationCursor();
    void fixedTexts_data();
    void fixedTexts();
    void partsAtTheirPlaces_data();
    void partsAtTheirPlaces();
    void overlaidLabelsOffsetByOnePixel();
    void label5NeverShown();
    void helpTextFitsWindows1251();
    void programIconIs24BitPicture();

private:
    FakePlatform platform_;
};

void TestAboutBox::mailtoEncoding_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expected");
    const QString start = QStringLiteral("mailto:a@b.org?Subject=");
    QTest::newRow("plain") << QStringLiteral("Hi") << QStringLiteral("Text")
                           << start + QStringLiteral("Hi&Body=Text");
    QTest::newRow("blanks") << QStringLiteral("Quendril 1.01") << QStringLiteral("a b")
                            << start + QStringLiteral("Quendril%201.01&Body=a%20b");
    // CR LF, a lone LF and a lone CR must each come out as one %0D%0A, and the two LFs before "e"
    // as two of them. The empty subject still keeps its "Subject=" field.
    QTest::newRow("every kind of line break")
        << QString() << QStringLiteral("a\r\nb\nc\rd\n\ne")
        << start + QStringLiteral("&Body=a%0D%0Ab%0D%0Ac%0D%0Ad%0D%0A%0D%0Ae");
    // A bare "&" in the subject would start a new field and a bare "#" would end the query, so
    // they have to be escaped. "%" becomes %25, or it would read as the start of an escape.
    QTest::newRow("link delimiters") << QStringLiteral("x&y=z") << QStringLiteral("?#%+")
                                     << start + QStringLiteral("x%26y%3Dz&Body=%3F%23%25%2B");
    QTest::newRow("Cyrillic as UTF-8") << QString::fromUtf8("Ёж") << QString::fromUtf8("я")
                                       << start + QStringLiteral("%D0%81%D0%B6&Body=%D1%8F");
}

void TestAboutBox::mailtoEncoding()
{
    QFETCH(QString, subject);
    QFETCH(QString, body);
    QFETCH(QString, expected);
    QCOMPARE(BuildMailtoUrl(QStringLiteral("a@b.org"), subject, body), expected);
}

// escapeLength is what one repeat takes up in the link: a blank is %20, three characters, while a
// two-byte Cyrillic letter or a CR LF pair takes six.
void TestAboutBox::mailtoLimitKeepsEscapesWhole_data()
{
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<int>("escapeLength");
    QTest::newRow("letters") << QStringLiteral("a") << 1;
    QTest::newRow("blanks") << QStringLiteral(" ") << 3;
    QTest::newRow("Cyrillic") << QString::fromUtf8("ж") << 6;
    QTest::newRow("line breaks") << QStringLiteral("\r\n") << 6;
}

void TestAboutBox::mailtoLimitKeepsEscapesWhole()
{
    QFETCH(QString, repeated);
    QFETCH(int, escapeLength);
    // Shift the body so the limit falls on every place inside one escape.
    for (int shift = 0; shift < 6; ++shift) {
        // The 300 repeats are there to overrun the limit even at one character each. The longest
        // unit has six characters, so shifts 0 to 5 try each position of the cut within it.
        const QString body = QString(shift, QLatin1Char('a')) + repeated.repeated(300);
        const QString url = BuildMailtoUrl(QStringLiteral("a@b.org"), QStringLiteral("S"), body);
        QVERIFY2(url.size() <= MailtoUrlLimit, qPrintable(QString::number(url.size())));
        // The cut may waste less than one unit: up to five characters for a six-character escape,
        // none for plain letters, which must fill the limit exactly.
        QVERIFY(url.size() > MailtoUrlLimit - escapeLength);
        QVERIFY2(escapesWhole(url), qPrintable(url.right(8)));
        // Each escape can be whole while the pair is not, so a CR must not be left without its LF.
        QVERIFY(!url.endsWith(QLatin1String("%0D")));
        // Half of a two-byte letter, such as %D0 alone, is a complete escape but invalid UTF-8. It
        // would decode to the replacement character.
        const QByteArray decoded = QByteArray::fromPercentEncoding(url.toLatin1());
        QVERIFY(!QString::fromUtf8(decoded).contains(QChar::ReplacementCharacter));
    }
}

void TestAboutBox::label2ClickOpensMailAndStaysOpen_data()
{
    QTest::addColumn<bool>("mailProgramThere");
    QTest::newRow("mail program") << true;
    QTest::newRow("no mail program") << false;
}

void TestAboutBox::label2ClickOpensMailAndStaysOpen()
{
    QFETCH(bool, mailProgramThere);
    platform_.openUrlAnswer = mailProgramThere;
    const AboutSettings settings = testSettings();
    TAboutBox box(nullptr, settings);
    box.show();
    QTest::mouseClick(part(box, "Label2"), Qt::LeftButton, {}, QPoint(3, 3));

    QCOMPARE(platform_.openedUrls.size(), 1);
    // Compares the encoded form, so that escapes decoded or doubled on the way through QUrl would
    // show up.
    QCOMPARE(QString::fromLatin1(platform_.openedUrls.first().toEncoded()),
             QStringLiteral("mailto:author@example.org?Subject=About%20Quendril"
                            "&Body=Line%20one%0D%0ALine%20two"));
    QVERIFY(box.isVisible());
    // Rejected is also a QDialog's result before it is closed, so this shows that the click did
    // not accept the box.
    QCOMPARE(box.result(), int(QDialog::Rejected));
}

void TestAboutBox::showAboutResult_data()
{
    QTest::addColumn<QString>("howClosed");
    QTest::addColumn<bool>("expected");
    QTest::newRow("OK button") << QStringLiteral("OKButton") << true;
    QTest::newRow("Enter key") << QStringLiteral("Enter") << true;
    QTest::newRow("close box") << QStringLiteral("close") << false;
}

void TestAboutBox::showAboutResult()
{
    QFETCH(QString, howClosed);
    QFETCH(bool, expected);
    TAboutBox box;
    // The timer can fire only once ShowAbout() runs an event loop, when the box is already up.
    // Enter goes to the focused widget, or to the dialog itself if none has the focus.
    QTimer::singleShot(0, &box, [&box, howClosed] {
        if (howClosed == QLatin1String("OKButton"))
            QTest::mouseClick(part(box, "OKButton"), Qt::LeftButton);
        else if (howClosed == QLatin1String("Enter"))
            QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, Qt::Key_Return);
        else
            box.close();
        if (box.isVisible())
            box.done(-1); // never hang the run
    });
    QCOMPARE(box.ShowAbout(), expected);
    QVERIFY(!box.isVisible());
}

void TestAboutBox::showAboutLeavesNoHandBehind()
{
    TAboutBox box;
    // Set before the box opens, so the final check requires that closing removes even an override
    // the box did not start with.
    QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
    std::optional<Qt::CursorShape> onOkButton;
    QTimer::singleShot(0, &box, [&box, &onOkButton] {
        moveMouseOver(part(box, "Label2"));
        moveMouseOver(part(box, "OKButton"));
        // Read while the box is still open: moving from the label to the button must leave the
        // hand in place.
        onOkButton = overrideShape();
        QTest::keyClick(&box, Qt::Key_Enter);
    });
    QVERIFY(box.ShowAbout());
    QCOMPARE(onOkButton, std::optional(Qt::PointingHandCursor));
    QCOMPARE(overrideShape(), std::nullopt);
}

void TestAboutBox::showAboutCentresOnScreen()
{
    TAboutBox box;
    // Starts the box in a corner, so it can only pass if ShowAbout() moves it.
    box.move(0, 0);
    QRect shownAt;
    QTimer::singleShot(0, &box, [&box, &shownAt] {
        // Taken while the box is on screen, with the window frame included.
        shownAt = box.frameGeometry();
        box.accept();
    });
    QVERIFY(box.ShowAbout());
    const QPoint offset = shownAt.center() - box.screen()->availableGeometry().center();
    // Centres are whole pixels, so rounding may put the box one pixel off, in one direction only.
    QVERIFY2(offset.manhattanLength() <= 1,
             qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
}

void TestAboutBox::mouseMoveSetsApplicationCursor_data()
{
    QTest::addColumn<QString>("partName");
    QTest::addColumn<std::optional<Qt::CursorShape>>("before");
    QTest::addColumn<std::optional<Qt::CursorShape>>("after");
    const std::optional<Qt::CursorShape> none;
    const std::optional hand(Qt::PointingHandCursor);
    const std::optional arrow(Qt::ArrowCursor);
    QTest::newRow("Label1") << QStringLiteral("Label1") << none << hand;
    QTest::newRow("Label2 after arrow") << QStringLiteral("Label2") << arrow << hand;
    // These rows start with a hand, so the arrow has to come from the move itself.
    for (const char* name : {"Panel1", "ProgramIcon", "ProductName", "Version", "Credit",
                             "Memo1", "AboutBox"})
        QTest::newRow(name) << QString(QLatin1String(name)) << hand << arrow;
    // Both starting states are needed: the "keeps hand" row alone would also pass if the part set
    // a hand, and "keeps none" alone if it cleared the cursor.
    for (const char* name : {"Label3", "Label4", "Label6", "OKButton"}) {
        QTest::addRow("%s keeps hand", name) << QString(QLatin1String(name)) << hand << hand;
        QTest::addRow("%s keeps none", name) << QString(QLatin1String(name)) << none << none;
    }
}

void TestAboutBox::mouseMoveSetsApplicationCursor()
{
    QFETCH(QString, partName);
    QFETCH(std::optional<Qt::CursorShape>, before);
    QFETCH(std::optional<Qt::CursorShape>, after);
    TAboutBox box;
    box.show();
    if (before)
        QGuiApplication::setOverrideCursor(*before);
    // findChild() does not return the object it is called on, so the box itself needs its own
    // case.
    QWidget* target = partName == QLatin1String("AboutBox")
                          ? &box
                          : part(box, partName.toLatin1().constData());
    // A text edit is a scroll area, and real mouse events land on its viewport, not on the outer
    // widget.
    if (auto* memo = qobject_cast<QPlainTextEdit*>(target))
        target = memo->viewport();
    moveMouseOver(target);

    QCOMPARE(overrideShape(), after);
    // If a hand were pushed on top of the arrow instead of replacing it, one restore would bring
    // the arrow back and the next check would fail.
    if (after) {
        QGuiApplication::restoreOverrideCursor();
        QCOMPARE(overrideShape(), std::nullopt); // one override at most
    }
}

void TestAboutBox::fixedTexts_data()
{
    QTest::addColumn<QString>("partName");
    QTest::addColumn<QString>("text");
    QTest::newRow("Label3") << QStringLiteral("Label3") << QStringLiteral("Vexmor");
    QTest::newRow("Label4") << QStringLiteral("Label4") << QStringLiteral("Vexmor");
    QTest::newRow("ProductName") << QStringLiteral("ProductName") << QStringLiteral("Quendril.exe");
    QTest::newRow("Version") << QStringLiteral("Version")
                             << QString::fromUtf8("Версия 1.01  от  30.03.2001");
    QTest::newRow("Label6") << QStringLiteral("Label6") << QString::fromUtf8("Отладочная версия");
}

void TestAboutBox::fixedTexts()
{
    QFETCH(QString, partName);
    QFETCH(QString, text);
    TAboutBox box;
    QCOMPARE(box.windowTitle(), QStringLiteral("About"));
    QCOMPARE(part<QLabel>(box, partName.toLatin1().constData())->text(), text);
    const auto* okButton = part<QPushButton>(box, "OKButton");
    QCOMPARE(okButton->text(), QStringLiteral("OK"));
    QVERIFY(okButton->isDefault());
}

// Positions are relative to each part's parent, so equal corners, as for Panel1 and ProgramIcon,
// need not mean the same place on screen.
void TestAboutBox::partsAtTheirPlaces_data()
{
    QTest::addColumn<QString>("partName");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("Panel1") << QStringLiteral("Panel1") << QRect(8, 8, 289, 233);
    QTest::newRow("ProgramIcon") << QStringLiteral("ProgramIcon") << QRect(8, 8, 49, 57);
    QTest::newRow("Memo1") << QStringLiteral("Memo1") << QRect(2, 120, 285, 111);
    QTest::newRow("OKButton") << QStringLiteral("OKButton") << QRect(111, 244, 75, 25);
}

void TestAboutBox::partsAtTheirPlaces()
{
    QFETCH(QString, partName);
    QFETCH(QRect, geometry);
    TAboutBox box;
    QCOMPARE(box.size(), QSize(304, 285));
    // Equal minimum and maximum sizes mean the user can't resize the box.
    QCOMPARE(box.minimumSize(), box.maximumSize());
    QCOMPARE(part(box, partName.toLatin1().constData())->geometry(), geometry);
}

void TestAboutBox::overlaidLabelsOffsetByOnePixel()
{
    TAboutBox box(nullptr, testSettings());
    const QRect label4 = part(box, "Label4")->geometry();
    const QRect label3 = part(box, "Label3")->geometry();
    QCOMPARE(label4.topLeft(), QPoint(80, 8));
    // Label3 lies one pixel right of and below Label4, with the same size. Both carry the same
    // text, so moving or resizing one means changing the other.
    QCOMPARE(label3, label4.translated(1, 1));
    const QRect label1 = part(box, "Label1")->geometry();
    const QRect label2 = part(box, "Label2")->geometry();
    QCOMPARE(label1.topLeft(), QPoint(8, 96));
    // Here the shift is downwards only, which puts Label2 at 8, 97.
    QCOMPARE(label2, label1.translated(0, 1));
    QCOMPARE(part(box, "Label2")->toolTip(), QStringLiteral("author@example.org"));
    const QRect label6 = part(box, "Label6")->geometry();
    // QRect::bottom() is the last row inside the rectangle, so a label flush with the lower edge
    // of a 285-pixel box ends at 284.
    QCOMPARE(label6.bottom(), box.height() - 1);
    QCOMPARE(label6.width(), box.width());
}

void TestAboutBox::label5NeverShown()
{
    TAboutBox box;
    // Children of a hidden window never count as visible, so without this the checks below would
    // pass whatever the box held.
    box.show();
    const auto* label5 = box.findChild<QLabel*>(QStringLiteral("Label5"));
    // The label may be absent or merely hidden. The loop then looks for its text in labels of any
    // name.
    QVERIFY(!label5 || !label5->isVisible());
    for (const QLabel* label : box.findChildren<QLabel*>())
        QVERIFY(!label->isVisible() || label->text() != QLatin1String("FreeWare"));
}

void TestAboutBox::helpTextFitsWindows1251()
{
    const QString help = aboutHelpText();
    // Splitting gives one piece more than there are line feeds, so 34 lines means 33 of them.
    QCOMPARE(help.split(QLatin1Char('\n')).size(), 34);
    QChar badChar;
    QVERIFY2(toCp1251(help, &badChar), qPrintable(QString(badChar)));
    TAboutBox box;
    const auto* memo = part<QPlainTextEdit>(box, "Memo1");
    // The editor returns its lines joined by plain line feeds, so the help text must not contain
    // CR LF pairs.
    QCOMPARE(memo->toPlainText(), help);
    QVERIFY(memo->isReadOnly());
    // Tests the Tab bit alone: focus by click is allowed, but StrongFocus includes that bit and
    // would fail.
    QVERIFY(!(memo->focusPolicy() & Qt::TabFocus));
}

void TestAboutBox::programIconIs24BitPicture()
{
    const QImage icon = drawProgramIcon();
    QCOMPARE(icon.size(), QSize(47, 58));
    // A depth of 24 means three bytes a pixel with no alpha channel; the common 32-bit formats
    // would fail here.
    QCOMPARE(icon.depth(), 24);
    TAboutBox box;
    // The label must hold the picture at its drawn size, not scaled to fit the label.
    QCOMPARE(part<QLabel>(box, "ProgramIcon")->pixmap().size(), QSize(47, 58));
}

// Creates the QApplication the widgets need and runs the private slots. The moc include below is
// required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
