#pragma once
// The findings of the bad-character check as a list: line, position and
// character of each. Choosing one (double click, Enter) asks for the caret
// to go there. A model over the findings keeps a long list cheap.
#include "badchars.h"

#include <QTableView>

#include <vector>

class BadCharList : public QTableView {
    Q_OBJECT
public:
    explicit BadCharList(QWidget* parent = nullptr);

    void setFindings(std::vector<quendril::BadCharFinding> findings);
    int count() const;

signals:
    // line from 1, column from 0 in the line as it stands.
    void findingChosen(int line, int column);

private:
    class Model;
    Model* model_;
};
