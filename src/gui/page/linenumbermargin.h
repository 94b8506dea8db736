#pragma once
// Line numbers in a margin at the left of the report page. It reads the page
// only through its public view of the lines; only the lines in view are drawn.
#include <QWidget>

class ReportPage;

class LineNumberMargin : public QWidget {
    Q_OBJECT
public:
    explicit LineNumberMargin(ReportPage* page);

    // Wide enough for the highest line number.
    int marginWidth() const;

signals:
    // The page gives the margin this much room at its left.
    void widthChanged(int width);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    ReportPage* page_;
    int width_ = 0;
};
