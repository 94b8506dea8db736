#pragma once
// Line numbers in a margin at the left of a plain-text page. It reads the
// page only through its public view of the text, so it can sit beside any
// such page; only the lines in view are drawn.
#include <QWidget>

class QPlainTextEdit;

class LineNumberMargin : public QWidget {
    Q_OBJECT
public:
    explicit LineNumberMargin(QPlainTextEdit* page);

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

    QPlainTextEdit* page_;
    int width_ = 0;
};
