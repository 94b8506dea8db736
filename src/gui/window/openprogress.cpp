/*
 * Moves a stage label and a percent bar while a report opens, and lets the window handle events
 * from within that work. begin() has to come first: enter() and advance() do nothing until it sets
 * running_, nor after end() clears it. Both finish in pump(), which spaces out event handling by
 * lastPaint_ and decides by the age of start_ when the widget appears.
 */
#include "openprogress.h"

#include "platform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace {

// Where each stage starts on the bar, in percent; the last stage runs to 100.
// The shares follow what each stage costs at a million planets.
constexpr int kStageStart[] = {0, 12, 13, 60};

// The enumerators' order has to match kStageStart, which this value indexes.
int stageIndex(OpenProgress::Stage stage)
{
    return static_cast<int>(stage);
}

} // namespace

OpenProgress::OpenProgress(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OpenProgress"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("OpenProgressStage"));
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("OpenProgressBar"));
    bar_->setRange(0, 100);
    bar_->setFixedSize(160, 14);
    bar_->setTextVisible(false);
    row->addWidget(label_);
    row->addWidget(bar_);
    hide();
}

QString OpenProgress::caption(Stage stage)
{
    switch (stage) {
    case Stage::Reading:
        return QStringLiteral("Чтение отчета");
    case Stage::Races:
        return QStringLiteral("Расы");
    case Stage::Planets:
        return QStringLiteral("Планеты");
    case Stage::Map:
        return QStringLiteral("Карта");
    }
    return QString();
}

void OpenProgress::begin()
{
    running_ = true;
    start_ = lastPaint_ = Platform::instance().tickCount();
    stage_ = Stage::Reading;
    label_->setText(caption(stage_));
    bar_->setValue(0);
}

void OpenProgress::enter(Stage stage)
{
    if (!running_)
        return;
    stage_ = stage;
    label_->setText(caption(stage));
    bar_->setValue(kStageStart[stageIndex(stage)]);
    pump(false);
}

void OpenProgress::enter(quendril::OpenStage stage)
{
    switch (stage) {
    case quendril::OpenStage::Reading:
        enter(Stage::Reading);
        break;
    case quendril::OpenStage::Races:
        enter(Stage::Races);
        break;
    case quendril::OpenStage::Planets:
        enter(Stage::Planets);
        break;
    }
}

void OpenProgress::advance(double part)
{
    if (!running_)
        return;
    const int index = stageIndex(stage_);
    const int from = kStageStart[index];
    // The last stage has no next entry and ends at 100. Half of Planets, which runs from 13 to 60,
    // gives 13 + int(0.5 * 47) = 36.
    const int to = index + 1 < static_cast<int>(std::size(kStageStart)) ? kStageStart[index + 1] : 100;
    bar_->setValue(from + static_cast<int>(std::clamp(part, 0.0, 1.0) * (to - from)));
    pump(false);
}

int OpenProgress::percent() const
{
    return bar_->value();
}

void OpenProgress::end()
{
    running_ = false;
    hide();
}

void OpenProgress::pump(bool force)
{
    const quint32 now = Platform::instance().tickCount();
    // The unsigned difference stays right when the tick counter wraps past its largest value.
    if (!force && now - lastPaint_ < kPaintEveryMs)
        return;
    lastPaint_ = now;
    if (!isVisible() && now - start_ >= kShowAfterMs)
        show();
    // Events are handled only once the widget is visible, so a short opening runs through without
    // them.
    if (isVisible())
        Platform::instance().processEvents();
}
