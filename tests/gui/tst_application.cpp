/*
 * Checks that an exception escaping an event handler becomes one message while the program runs
 * on, and that Qt's own dialogs, message box widths and window captions come out as the program
 * needs. The exception tests create a ScriptedPlatform first and read its list of messages
 * afterwards. One route goes through the application's event delivery, the other through
 * guarded(), which wraps a single callable. main() builds the program's own application class
 * before Qt Test starts, because that class is part of what is tested.
 */
#include "application.h"
#include "qtplatform.h"
#include "scriptedplatform.h"

#include <QColorDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <algorithm>
#include <QWidget>
#include <QtTest>
#include <stdexcept>

namespace {

// An object whose event handler lets an exception out, as a handler of
// ours would without guarded().
class Thrower : public QObject {
public:
    std::function<void()> raise;
    bool event(QEvent* event) override
    {
        // Other event types must not run raise, which would otherwise be called at an unplanned
        // moment, perhaps while it is still empty.
        if (event->type() == QEvent::User)
            raise();
        return QObject::event(event);
    }
};

} // namespace

// Qt Test calls the private slots in the order declared, and a slot with a _data partner once per
// row of that partner.
class TestApplication : public QObject {
    Q_OBJECT

private slots:
    void notifyShowsEscapedException_data();
    void notifyShowsEscapedException();
    void guardedEndsHandlerAndShowsError();
    void guardedPassesQuietHandlers();
    void standardDialogsSpeakRussian();
    void boxesShowTheirWholeTitle();
    void captionsReachTheScreenUnchanged_data();
    void captionsReachTheScreenUnchanged();
};

void TestApplication::notifyShowsEscapedException_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown");
    QTest::newRow("utf-8 text") << 0 << QStringLiteral("Cannot open file \"/игры/x.rep\". Permission denied");
    QTest::newRow("windows-1251 text") << 1 << QStringLiteral("'Синий' is not a valid integer value");
    QTest::newRow("not a std::exception") << 2 << QStringLiteral("Неизвестная ошибка");
}

void TestApplication::notifyShowsEscapedException()
{
    QFETCH(int, kind);
    QFETCH(QString, shown);
    ScriptedPlatform platform;
    Thrower thrower;
    // Kind 0 throws UTF-8 bytes and kind 1 windows-1251 bytes. In the second text 0xD1 is followed
    // by 0xE8, which cannot continue a UTF-8 sequence, so the two encodings can be told apart by
    // the bytes.
    thrower.raise = [kind] {
        if (kind == 0)
            throw std::runtime_error("Cannot open file \"/\xD0\xB8\xD0\xB3\xD1\x80\xD1\x8B/x.rep\". Permission denied");
        if (kind == 1)
            throw std::runtime_error("'\xD1\xE8\xED\xE8\xE9' is not a valid integer value");
        throw 42;
    };
    QEvent event(QEvent::User);
    // The result is false because raise() threw before QObject::event() could report the event as
    // handled.
    QVERIFY(!QCoreApplication::sendEvent(&thrower, &event));
    QCOMPARE(platform.messages, QStringList{shown});

    // The application goes on: the next event is handled normally.
    thrower.raise = [] {};
    QEvent next(QEvent::User);
    // QObject::event() passes user events to customEvent() and returns true, so a normal delivery
    // differs from the one above.
    QVERIFY(QCoreApplication::sendEvent(&thrower, &next));
    QCOMPARE(platform.messages.size(), 1);
}

void TestApplication::guardedEndsHandlerAndShowsError()
{
    ScriptedPlatform platform;
    bool after = false;
    guarded([&] {
        throw std::logic_error("broken");
        after = true;
    });
    QVERIFY(!after);
    QCOMPARE(platform.messages, QStringList{QStringLiteral("broken")});
}

void TestApplication::guardedPassesQuietHandlers()
{
    ScriptedPlatform platform;
    int runs = 0;
    guarded([&] { ++runs; });
    QCOMPARE(runs, 1);
    QVERIFY(platform.messages.isEmpty());
}

void TestApplication::captionsReachTheScreenUnchanged_data()
{
    // Qt can append the application's display name to a window title on X11; the exact comparison
    // in the test would fail on such a suffix.
    QTest::addColumn<QString>("caption");
    QTest::newRow("main window") << QStringLiteral("Редактор карт Vexmor");
    QTest::newRow("About box") << QStringLiteral("About");
}

// Only an X server shows what the platform makes of a caption.
void TestApplication::captionsReachTheScreenUnchanged()
{
    QFETCH(QString, caption);
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    QWidget window;
    window.setWindowTitle(caption);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QProcess xprop;
    // The -notype option leaves out the property's type, so the output has the plain form that the
    // last comparison builds.
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId()),
                                          QStringLiteral("-notype"), QStringLiteral("_NET_WM_NAME")});
    // A missing xprop fails the test here rather than skipping it.
    QVERIFY(xprop.waitForFinished());
    const QString shown = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    QCOMPARE(shown, QStringLiteral("_NET_WM_NAME = \"") + caption + QLatin1Char('"'));
}

// Qt's own dialogs and buttons come in Russian; texts of the program's own
// are not looked up in any translation.
void TestApplication::standardDialogsSpeakRussian()
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Quendril"), QStringLiteral("Найдено"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Отмена"));
    QColorDialog colors;
    const QList<QPushButton*> buttons = colors.findChildren<QPushButton*>();
    QVERIFY(std::any_of(buttons.begin(), buttons.end(),
                        [](QPushButton* b) { return b->text() == QStringLiteral("Отмена"); }));
    // Without a translation translate() returns the English source, whose first letter is Latin.
    QCOMPARE(QCoreApplication::translate("QColorDialog", "Select Color").at(0).script(), QChar::Script_Cyrillic);
    QVERIFY(QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
                .contains(QStringLiteral("существует")));
    QCOMPARE(box.text(), QStringLiteral("Найдено"));
}

// A box is as wide as its title needs beside the title bar's buttons.
void TestApplication::boxesShowTheirWholeTitle()
{
    const QString title = QStringLiteral("Размер планеты");
    // The title is measured in the title bar's font, not the box's own, with 100 pixels added to
    // the text.
    const int needed = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title) + 100;
    QMessageBox box(QMessageBox::NoIcon, title, QStringLiteral("Это не число = \"x\""), QMessageBox::Ok);
    QtPlatform::fitTitle(box);
    box.show();
    QVERIFY(box.width() >= needed);
    QVERIFY(QtPlatform::titleWidth(title) >= needed);
}

int main(int argc, char** argv)
{
    // QTEST_MAIN would create a plain QApplication instead of the class under test.
    QuendrilApplication app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
