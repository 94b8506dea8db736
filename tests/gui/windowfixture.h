#pragma once
// The main window on a scripted platform, in a temporary folder that holds
// its settings file and the reports a test writes.
#include "../core/mapreport.h"
#include "mainwindow.h"
#include "mappanel.h"
#include "scriptedplatform.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

// Also keeps what the input box and the colour picker were opened with.
class RecordingPlatform : public ScriptedPlatform {
public:
    QStringList inputPresets;
    std::vector<QColor> colorPresets;
    std::function<void(const QString&)> onMessage; // runs as each message shows

    void showMessage(QWidget* parent, const QString& text) override
    {
        ScriptedPlatform::showMessage(parent, text);
        if (onMessage)
            onMessage(text);
    }

    std::optional<QString> inputText(QWidget* parent, const QString& caption, const QString& prompt,
                                     const QString& text) override
    {
        inputPresets << text;
        return ScriptedPlatform::inputText(parent, caption, prompt, text);
    }

    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override
    {
        colorPresets.push_back(initial);
        return ScriptedPlatform::chooseColor(parent, initial);
    }
};

struct WindowFixture {
    QTemporaryDir dir;
    RecordingPlatform platform;
    std::unique_ptr<TForm1> window;

    QString appDir() const { return dir.path() + QLatin1Char('/'); }
    QString file(const QString& name) const { return dir.filePath(name); }

    static QString fixture(const char* name)
    {
        return QStringLiteral(QUENDRIL_FIXTURES "/window/") + QLatin1String(name);
    }
    static QString example() { return QStringLiteral(QUENDRIL_FIXTURES "/../../examples/kelvara.rep"); }

    // A shown window whose map is mapSide pixels square.
    TForm1& show(int mapSide = 440)
    {
        window = std::make_unique<TForm1>(appDir());
        window->setWindowState(Qt::WindowNoState);
        window->resize(mapSide + 500, mapSide + 300);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("window not exposed");
        window->setUpperPaneHeight(mapSide);
        window->setMapWidth(mapSide);
        return *window;
    }

    // A report of a 200-unit map from the map tests' generator, opened.
    bool open(const std::vector<std::string>& races, const std::vector<quendril::testing_map::PlanetSpec>& planets)
    {
        const QString path = file(QStringLiteral("report%1.rep").arg(++written));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        const std::string text =
            quendril::testing_map::ReportText(200, static_cast<long long>(planets.size()), races, planets);
        out.write(text.data(), static_cast<qint64>(text.size()));
        out.close();
        return window->OpenReportFile(path);
    }

    const quendril::Marker* marker(int number) const { return window->Panel5->markers().Find(number); }
    // The hint as the marker shows it, made now if it is still pending.
    std::string hint(int number) const { return window->Panel5->markers().Hint(number); }
    QPoint inside(int number) const { return window->Panel5->markerRect(*marker(number)).center(); }

    // A move with no button held, which QTest does not deliver offscreen.
    void hover(const QPoint& pos) const
    {
        QWidget* panel = window->Panel5;
        QMouseEvent move(QEvent::MouseMove, pos, panel->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(panel, &move);
    }

    // Drags marker number with the left button so that its corner ends at corner.
    void drag(int number, const QPoint& corner) const
    {
        QWidget* panel = window->Panel5;
        QTest::mousePress(panel, Qt::LeftButton, {}, inside(number));
        QTest::mouseMove(panel, corner);
        QTest::mouseRelease(panel, Qt::LeftButton, {}, corner);
    }

    int written = 0;
};
