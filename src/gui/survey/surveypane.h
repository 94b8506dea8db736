#pragma once
// The survey pane: D, R and whether the map's edges are joined, the button
// that runs the survey, a summary line and one sortable list per section.
// It only shows and asks; the window runs the survey and decides.
#include "surveytext.h"

#include <QWidget>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class SurveyListModel;

class SurveyPane : public QWidget {
    Q_OBJECT
public:
    // Captions of the fields, as the messages name them.
    static QString minDistanceCaption();
    static QString radiusCaption();
    static QString joinedEdgesCaption();

    explicit SurveyPane(QWidget* parent = nullptr);

    void setInputs(const QString& minDistance, const QString& radius, bool joinedEdges);
    QString minDistanceText() const;
    QString radiusText() const;
    bool joinedEdges() const;

    // Rows whose cells a list writes only when it shows or sorts them.
    struct LazyRows {
        int count = 0;
        std::function<std::string(int row, int col)> cellAt;
    };
    // New findings replace the lists; a problem leaves them as they are.
    // closeRows, when given, stands for the close pairs' rows.
    void showResult(std::vector<quendril::SurveySection> sections, const QString& summary);
    void showResult(std::vector<quendril::SurveySection> sections, const QString& summary, LazyRows closeRows);
    void showProblem(const QString& message);

    QLineEdit* minDistanceEdit = nullptr;
    QLineEdit* radiusEdit = nullptr;
    QCheckBox* joinedEdgesBox = nullptr;
    QPushButton* runButton = nullptr;
    QLabel* summaryLabel = nullptr;
    QLabel* problemLabel = nullptr;
    // Close pairs, off-map planets, home worlds.
    std::array<QTableView*, 3> lists{};
    std::array<SurveyListModel*, 3> models{};

signals:
    void runRequested();
    // A double click on a finding: the column-0 text of the planet it names.
    void planetActivated(const QByteArray& planetNumberText);

private:
    QWidget* makeList(int section, const QString& title);
    void activate(int section, const QModelIndex& index);

    std::array<QLabel*, 3> titles_{};
    std::array<QString, 3> titleTexts_;
};
