#pragma once
// The caption row of a string grid: each caption painted in the look the grid
// chose for it, one grid row high.
#include <QHeaderView>

class StringGridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit StringGridHeader(QWidget* parent = nullptr);

    void setRowHeight(int height);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    int rowHeight_ = 18;
};
