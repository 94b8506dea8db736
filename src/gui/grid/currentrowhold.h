#pragma once
// Holds back a grid view's following of the current cell while a pass moves
// it across many rows; the view catches up once, when the hold ends.
#include <functional>

namespace quendril {
class qsStringGrid;
}

class CurrentRowHold {
public:
    explicit CurrentRowHold(quendril::qsStringGrid& grid);
    ~CurrentRowHold();
    CurrentRowHold(const CurrentRowHold&) = delete;
    CurrentRowHold& operator=(const CurrentRowHold&) = delete;

private:
    quendril::qsStringGrid& grid_;
    std::function<void()> follow_;
    int row_;
    int col_;
};
