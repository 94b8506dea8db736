#pragma once
// A panel framed by a lowered outer and a raised inner one-pixel bevel,
// which together read as an etched groove.
#include <QFrame>

class BevelPanel : public QFrame {
    Q_OBJECT
public:
    explicit BevelPanel(QWidget* parent = nullptr);

    static constexpr int BevelWidth = 2; // outer + inner

protected:
    void paintEvent(QPaintEvent* event) override;
};
