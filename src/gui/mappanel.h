#pragma once
// Panel5: the black map on which the planet markers are drawn.
#include <QFrame>

class MapPanel : public QFrame {
    Q_OBJECT
public:
    explicit MapPanel(QWidget* parent = nullptr);
};
