#pragma once
// The progress of a long opening in the status bar: the stage and a bar.
// While a report opens, the window is kept painting from here, a few times
// a second; an opening shorter than kShowAfterMs never shows it.
#include "opensequence.h"

#include <QWidget>

class QLabel;
class QProgressBar;

class OpenProgress : public QWidget {
    Q_OBJECT
public:
    static constexpr quint32 kShowAfterMs = 250;
    static constexpr quint32 kPaintEveryMs = 40;

    // The map's stage follows the three of the open sequence.
    enum class Stage { Reading, Races, Planets, Map };

    explicit OpenProgress(QWidget* parent = nullptr);

    void begin();
    void enter(Stage stage);
    void enter(quendril::OpenStage stage);
    // Within the current stage; part runs from 0 to 1.
    void advance(double part);
    void end();

    static QString caption(Stage stage);
    Stage stage() const { return stage_; }
    int percent() const;

private:
    void pump(bool force);

    QLabel* label_ = nullptr;
    QProgressBar* bar_ = nullptr;
    Stage stage_ = Stage::Reading;
    bool running_ = false;
    quint32 start_ = 0;
    quint32 lastPaint_ = 0;
};
