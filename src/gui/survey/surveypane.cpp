/*
 * Builds the survey form and three lists, and passes requests and findings between the user and
 * the rest of the program. The button, or Enter in a field, emits runRequested; the answer comes
 * back through showResult or showProblem. A double click goes through activate, which picks the
 * cell that names a planet and emits its text. The section number 0 to 2 ties everything together:
 * captions, planet columns, models, views and titles are all indexed by it, so their order must
 * stay the same.
 */
#include "surveypane.h"

#include "surveylistmodel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Which cells of a row name a planet, and which one a double click elsewhere picks.
struct PlanetColumns {
    std::vector<int> columns;
    int fallback;
};
// In the close pairs a double click on B (column 1) picks B, while one on Distance (column 2)
// falls back to A. In the third list a click on Race falls back to column 1, HW.
const PlanetColumns kPlanetColumns[3] = {{{0, 1}, 0}, {{0}, 0}, {{1, 2}, 1}};

// Shown before the first result and for any section that comes without captions. A changed column
// order here needs the same change in kPlanetColumns.
const std::vector<std::string> kCaptions[3] = {
    {"A", "B", "Distance"}, {"#", "X", "Y"}, {"Race", "HW", "NearestHW", "Distance", "Planets", "Size", "Res"}};

} // namespace

QString SurveyPane::minDistanceCaption() { return QStringLiteral("Расстояние D"); }
QString SurveyPane::radiusCaption() { return QStringLiteral("Радиус R"); }
QString SurveyPane::joinedEdgesCaption() { return QStringLiteral("Края карты соединены"); }

SurveyPane::SurveyPane(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SurveyPane"));
    auto* column = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    minDistanceEdit = new QLineEdit(this);
    minDistanceEdit->setObjectName(QStringLiteral("SurveyMinDistance"));
    minDistanceEdit->setToolTip(QStringLiteral("Пары планет ближе D друг к другу"));
    radiusEdit = new QLineEdit(this);
    radiusEdit->setObjectName(QStringLiteral("SurveyRadius"));
    radiusEdit->setToolTip(QStringLiteral("Планеты не дальше R от HW"));
    fields->addRow(minDistanceCaption() + QLatin1Char(':'), minDistanceEdit);
    fields->addRow(radiusCaption() + QLatin1Char(':'), radiusEdit);
    column->addLayout(fields);
    joinedEdgesBox = new QCheckBox(joinedEdgesCaption(), this);
    joinedEdgesBox->setObjectName(QStringLiteral("SurveyJoinedEdges"));
    column->addWidget(joinedEdgesBox);
    runButton = new QPushButton(QStringLiteral("Проверить"), this);
    runButton->setObjectName(QStringLiteral("SurveyRun"));
    runButton->setDefault(true);
    column->addWidget(runButton);
    problemLabel = new QLabel(this);
    problemLabel->setObjectName(QStringLiteral("SurveyProblem"));
    problemLabel->setWordWrap(true);
    problemLabel->setStyleSheet(QStringLiteral("color: #b00000"));
    // While hidden the label takes no room in the layout.
    problemLabel->hide();
    column->addWidget(problemLabel);
    summaryLabel = new QLabel(this);
    summaryLabel->setObjectName(QStringLiteral("SurveySummary"));
    summaryLabel->setWordWrap(true);
    // New texts must not resize the pane, which would lay out the whole
    // window and repaint the map.
    summaryLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Two lines are held from the start, so going from an empty summary to a short one leaves the
    // height alone.
    summaryLabel->setMinimumHeight(2 * summaryLabel->fontMetrics().lineSpacing());
    column->addWidget(summaryLabel);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    // These calls fill the slots of all three sections, which showResult later walks without
    // checking for null.
    splitter->addWidget(makeList(0, QStringLiteral("Близкие пары")));
    splitter->addWidget(makeList(1, QStringLiteral("Вне карты")));
    splitter->addWidget(makeList(2, QStringLiteral("HW рас")));
    column->addWidget(splitter, 1);

    connect(runButton, &QPushButton::clicked, this, &SurveyPane::runRequested);
    // Enter in either field makes the same request as the button.
    connect(minDistanceEdit, &QLineEdit::returnPressed, this, &SurveyPane::runRequested);
    connect(radiusEdit, &QLineEdit::returnPressed, this, &SurveyPane::runRequested);
}

QWidget* SurveyPane::makeList(int section, const QString& title)
{
    // Made without a parent; the splitter takes ownership when the box is added to it.
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    // The bare title is kept because the label later shows it with a row count, as in "HW рас: 5",
    // and each result builds that text anew.
    titleTexts_[section] = title;
    titles_[section] = new QLabel(title, box);
    // The label's width hint is ignored, so a longer count cannot widen the pane.
    titles_[section]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(titles_[section]);
    // The pane owns the model, since a view does not take ownership of the model it is given.
    models[section] = new SurveyListModel(kCaptions[section], this);
    auto* view = new QTableView(box);
    view->setObjectName(QStringLiteral("SurveyList%1").arg(section));
    view->setModel(models[section]);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows of one height: a list of a hundred thousand pairs then lays out
    // at once.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(18);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setDefaultSectionSize(64);
    view->horizontalHeader()->setStretchLastSection(true);
    // No column chosen yet: the core's order.
    view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Turning sorting on sorts at once by the header's indicator, so the indicator has to be set
    // to -1 before this line.
    view->setSortingEnabled(true);
    // The view's signal carries just the index, so the lambda adds the section number.
    connect(view, &QAbstractItemView::doubleClicked, this,
            [this, section](const QModelIndex& index) { activate(section, index); });
    lists[section] = view;
    column->addWidget(view, 1);
    return box;
}

void SurveyPane::setInputs(const QString& minDistance, const QString& radius, bool joinedEdges)
{
    minDistanceEdit->setText(minDistance);
    radiusEdit->setText(radius);
    joinedEdgesBox->setChecked(joinedEdges);
}

QString SurveyPane::minDistanceText() const { return minDistanceEdit->text(); }
QString SurveyPane::radiusText() const { return radiusEdit->text(); }
bool SurveyPane::joinedEdges() const { return joinedEdgesBox->isChecked(); }

void SurveyPane::showResult(std::vector<quendril::SurveySection> sections, const QString& summary)
{
    // An empty cellAt means no rows on demand: all three lists are filled from sections.
    showResult(std::move(sections), summary, LazyRows{});
}

void SurveyPane::showResult(std::vector<quendril::SurveySection> sections, const QString& summary,
                            LazyRows closeRows)
{
    // A new result clears the message of an earlier failed run.
    problemLabel->hide();
    summaryLabel->setText(summary);
    for (std::size_t i = 0; i < models.size(); ++i) {
        // With fewer than three sections the remaining lists are emptied and their titles show 0,
        // so no old findings stay behind.
        quendril::SurveySection section = i < sections.size() ? std::move(sections[i]) : quendril::SurveySection{};
        if (section.captions.empty())
            section.captions = kCaptions[i];
        // Rows on demand apply to section 0 alone, and then replace any rows that section brought
        // along.
        const bool lazy = i == 0 && closeRows.cellAt;
        const qsizetype rows = lazy ? closeRows.count : static_cast<qsizetype>(section.rows.size());
        // The count goes into the title before the branches below move the rows or the callback
        // away.
        titles_[i]->setText(QStringLiteral("%1: %2").arg(titleTexts_[i]).arg(rows));
        if (lazy)
            models[i]->setRows(std::move(section.captions), closeRows.count, std::move(closeRows.cellAt));
        else
            models[i]->setSection(std::move(section));
    }
}

void SurveyPane::showProblem(const QString& message)
{
    // The summary and the lists are left alone, so the last good result stays readable beside the
    // message.
    problemLabel->setText(message);
    problemLabel->show();
}

void SurveyPane::activate(int section, const QModelIndex& index)
{
    // The index holds a shown row; cellsAt translates it through the sort order, so the row
    // clicked is the row read.
    const std::vector<std::string>& cells = models[section]->cellsAt(index.row());
    const PlanetColumns& planet = kPlanetColumns[section];
    int col = planet.fallback;
    if (std::find(planet.columns.begin(), planet.columns.end(), index.column()) != planet.columns.end())
        col = index.column();
    // A row too short to have the column, or a row out of range, gives no signal.
    if (col >= static_cast<int>(cells.size()))
        return;
    const std::string& text = cells[static_cast<std::size_t>(col)];
    // An empty cell or the no-value mark names no planet.
    if (text.empty() || text == quendril::kSurveyNoValue)
        return;
    // QByteArray copies the bytes, so the text stays valid even if a receiver replaces the rows.
    emit planetActivated(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}
