#pragma once
// A Platform for tests: every dialog answers from a queue the test fills,
// every text shown is recorded, and nothing ever blocks on a modal box.
#include "platform.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <vector>

class ScriptedPlatform : public Platform {
public:
    // The user's data folder (where the window keeps its recovery files) is
    // a private one for as long as the platform lives.
    ScriptedPlatform() : previousDataHome_(qgetenv("XDG_DATA_HOME"))
    {
        Platform::setInstance(this);
        qputenv("XDG_DATA_HOME", dataHome_.path().toLocal8Bit());
    }
    ~ScriptedPlatform() override
    {
        Platform::setInstance(nullptr);
        if (previousDataHome_.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", previousDataHome_);
    }
    QString dataHome() const { return dataHome_.path(); }
    ScriptedPlatform(const ScriptedPlatform&) = delete;
    ScriptedPlatform& operator=(const ScriptedPlatform&) = delete;

    // What the program showed, in order.
    QStringList messages;
    QStringList confirmations;
    QStringList inputPrompts;
    std::vector<FileDialogState> fileDialogs; // the state as each dialog opened
    std::vector<QUrl> urls;
    // Dialogs asked for with no answer left in their queue (then cancelled).
    QStringList unanswered;

    // Answers, taken from the front; nullopt / false is Cancel.
    std::deque<bool> confirmAnswers;
    std::deque<std::optional<QString>> inputAnswers;
    std::deque<std::optional<QColor>> colorAnswers;
    std::deque<std::optional<QString>> fileAnswers;
    bool openUrlResult = true;

    // Each tickCount() call advances the clock by tickStep milliseconds.
    quint32 tick = 0;
    quint32 tickStep = 5;
    int processEventsCalls = 0;
    bool runEventLoop = false;                 // processEvents() also runs Qt's
    std::function<void()> onProcessEvents;     // or a test's own events

    void showMessage(QWidget*, const QString& text) override { messages << text; }

    bool confirm(QWidget*, const QString& text) override
    {
        confirmations << text;
        bool answer = false;
        take(confirmAnswers, QStringLiteral("confirm: ") + text, answer);
        return answer;
    }

    std::optional<QString> inputText(QWidget*, const QString& caption, const QString& prompt,
                                     const QString&) override
    {
        inputPrompts << caption + QLatin1Char('|') + prompt;
        std::optional<QString> answer;
        take(inputAnswers, QStringLiteral("input: ") + caption, answer);
        return answer;
    }

    std::optional<QColor> chooseColor(QWidget*, const QColor&) override
    {
        std::optional<QColor> answer;
        take(colorAnswers, QStringLiteral("colour"), answer);
        return answer;
    }

    bool runFileDialog(QWidget*, FileDialogState& state) override
    {
        fileDialogs.push_back(state);
        std::optional<QString> answer;
        take(fileAnswers, QStringLiteral("file: ") + state.title, answer);
        if (!answer)
            return false;
        state.fileName = *answer;
        return true;
    }

    void processEvents() override
    {
        ++processEventsCalls;
        if (onProcessEvents)
            onProcessEvents();
        if (runEventLoop)
            QCoreApplication::processEvents();
    }

    quint32 tickCount() override { return tick += tickStep; }

    bool openUrl(const QUrl& url) override
    {
        urls.push_back(url);
        return openUrlResult;
    }

private:
    QTemporaryDir dataHome_;
    QByteArray previousDataHome_;

    // Leaves answer (the Cancel value) as it is when the queue is empty.
    template <class T>
    void take(std::deque<T>& queue, const QString& what, T& answer)
    {
        if (queue.empty()) {
            unanswered << what;
            return;
        }
        answer = std::move(queue.front());
        queue.pop_front();
    }
};
