// The placement survey in the window: its pane, its lines and circles on the
// map, its settings, and its rerun after every edit and every opening.
#include "mainwindow.h"

#include "application.h"
#include "cp1251.h"
#include "inisettings.h"
#include "mappanel.h"
#include "numbers.h"
#include "reportformat.h"
#include "scopes.h"
#include "surveypane.h"
#include "textutils.h"

#include <QDockWidget>
#include <QTabWidget>
#include <QUndoStack>

#include <cmath>
#include <memory>

using quendril::pcol::kNumber;

namespace {

// The section and keys under which the pane's fields are stored. With a key renamed, values stored
// earlier would no longer be found and the fields would fall back to the defaults.
const QLatin1String kSurveySection("SURVEY");
const QLatin1String kMinDistanceKey("MinDistance");
const QLatin1String kRadiusKey("Radius");
const QLatin1String kJoinedEdgesKey("JoinedEdges");

// Fifteen significant digits in 'g' form give a default of 2.5 as "2.5", without trailing zeros or
// the stray last digits of a binary fraction.
QString numberText(double value) { return QString::number(value, 'g', 15); }

// A field's text by the real-number conversion, blanks off both ends.
std::optional<double> positiveNumber(const QString& text)
{
    // The number conversion takes bytes, so text that has no cp1251 form is refused here already.
    const std::optional<std::string> bytes = toCp1251(text.trimmed());
    if (!bytes)
        return std::nullopt;
    const std::optional<double> value = quendril::StrToDouble(*bytes);
    // Finiteness is tested on its own because infinity and NaN would both get past the "<= 0"
    // comparison.
    if (!value || !std::isfinite(*value) || *value <= 0)
        return std::nullopt;
    return value;
}

// Quotes the field's text without its outer blanks, the same form in which positiveNumber() tried
// to read it.
QString notPositive(const QString& caption, const QString& text)
{
    return QStringLiteral("Поле «%1»: нужно число больше 0, а не «%2»").arg(caption, text.trimmed());
}

QString summaryText(const quendril::SurveyResult& result)
{
    // The size of a cut list would understate the number of pairs, so the text then says "more
    // than" the limit.
    QString close = result.close.cut ? QStringLiteral("более %1").arg(quendril::kClosePairLimit)
                                     : QString::number(result.close.pairs.size());
    QString text = QStringLiteral("Близких пар: %1; вне карты: %2; ").arg(close).arg(result.offMap.size());
    const quendril::NeighbourhoodSpread spread = quendril::SpreadOf(result);
    if (!spread.any)
        return text + QStringLiteral("HW на карте нет");
    // A home world with no planets around it makes fewest 0, and the ratio would divide by it; a
    // dash stands there instead. With 2 and 5 planets the ratio is 2.5, written to two decimals.
    const QString ratio = spread.fewest > 0
                              ? fromCp1251(quendril::FormatTwoDecimals(static_cast<double>(spread.most) / spread.fewest))
                              : QStringLiteral("-");
    return text + QStringLiteral("планет в радиусе R у HW: от %1 до %2, отношение %3")
                      .arg(spread.fewest)
                      .arg(spread.most)
                      .arg(ratio);
}

} // namespace

// Panel5 and UndoStack have to exist before this call, because both are connected here.
void TForm1::createSurveyPane()
{
    SurveyDock = new QDockWidget(QStringLiteral("Проверка расстановки"), this);
    SurveyDock->setObjectName(QStringLiteral("SurveyDock"));
    Survey = new SurveyPane(SurveyDock);
    SurveyDock->setWidget(Survey);
    addDockWidget(Qt::RightDockWidgetArea, SurveyDock);
    // Hidden before visibilityChanged is connected, so this first hide does not reach the handler
    // below.
    SurveyDock->hide();
    connect(Survey, &SurveyPane::runRequested, this, [this] { guarded([this] { RunSurveyFromPane(); }); });
    connect(Survey, &SurveyPane::planetActivated, this,
            [this](const QByteArray& text) { guarded([&] { SurveyFindingDblClick(text); }); });
    // Bound to the map, which the window deletes before its dock.
    connect(SurveyDock, &QDockWidget::visibilityChanged, Panel5, [this](bool visible) {
        // A dock also reports a change of visibility when its tab is left or chosen. Losing sight
        // of the pane clears the map's overlay; regaining it finds the overlay empty and runs the
        // survey again, unless Survey1Click() is showing the pane and will run it itself.
        if (!visible)
            Panel5->setSurveyOverlay({});
        else if (!surveyShowing_ && Panel5->surveyOverlay().empty())
            guarded([this] { rerunSurvey(); });
    });
    // Every edit passes the history, undone and redone ones too. An opening
    // runs the survey itself once the map is made.
    connect(UndoStack, &QUndoStack::indexChanged, this, [this] {
        if (!opening_)
            guarded([this] { rerunSurvey(); });
    });
}

// Fills the fields once, shows the pane and runs the survey from the fields. surveyShowing_ is set
// around show() and raise() because these can trigger the visibility handler, which would
// otherwise run the survey a second time with the earlier settings.
void TForm1::Survey1Click()
{
    readSurveySettings();
    {
        // The run below draws the findings; showing the pane need not.
        quendril::FlagScope showing(surveyShowing_, true);
        SurveyDock->show();
        SurveyDock->raise();
    }
    RunSurveyFromPane();
}

// Remembered values win; otherwise the defaults of the open map.
void TForm1::readSurveySettings()
{
    // The fields are filled once per window. Later clicks leave the user's typing alone, and a map
    // of another size opened afterwards does not bring its own defaults.
    if (surveyInputsRead_)
        return;
    surveyInputsRead_ = true;
    const quendril::SurveySettings defaults = quendril::DefaultSurveySettings(LPlanets.SizeMap());
    const QString file = settingsFileForRead();
    // Remembered texts go into the fields unchecked; RunSurveyFromPane() judges them as it does
    // typed ones.
    Survey->setInputs(ReadIniString(file, kSurveySection, kMinDistanceKey, numberText(defaults.minDistance)),
                      ReadIniString(file, kSurveySection, kRadiusKey, numberText(defaults.radius)),
                      ReadIniString(file, kSurveySection, kJoinedEdgesKey, QStringLiteral("0")) ==
                          QLatin1String("1"));
}

// Checks the fields in order and shows the first problem found. A refusal returns before anything
// is stored, so surveySettings_, the settings file and the overlay keep what the last accepted run
// left there.
bool TForm1::RunSurveyFromPane()
{
    const std::optional<double> minDistance = positiveNumber(Survey->minDistanceText());
    if (!minDistance) {
        Survey->showProblem(notPositive(SurveyPane::minDistanceCaption(), Survey->minDistanceText()));
        return false;
    }
    const std::optional<double> radius = positiveNumber(Survey->radiusText());
    if (!radius) {
        Survey->showProblem(notPositive(SurveyPane::radiusCaption(), Survey->radiusText()));
        return false;
    }
    const quendril::SurveySettings settings{*minDistance, *radius, Survey->joinedEdges()};
    // Without planets there is no map to measure against, so this comes before the check that uses
    // SizeMap().
    if (LPlanets.Planets() <= 0) {
        Survey->showProblem(QStringLiteral("Отчет не открыт: проверять нечего"));
        return false;
    }
    // Both numbers are known to be positive and finite by now, which leaves joined edges on a map
    // without a size as the refusal to look for.
    if (quendril::CheckSurveySettings(settings, LPlanets.SizeMap()) == quendril::SurveyRefusal::JoinedEdges) {
        Survey->showProblem(QStringLiteral("«%1»: у карты нет размера").arg(SurveyPane::joinedEdgesCaption()));
        return false;
    }
    // Reruns use this copy and not the fields, so a half-typed number does not disturb the survey
    // while planets are being edited.
    surveySettings_ = settings;
    const QString file = settingsFileForWrite();
    // The texts are stored as typed, not as converted numbers, so the fields come back looking the
    // same.
    WriteIniString(file, kSurveySection, kMinDistanceKey, Survey->minDistanceText());
    WriteIniString(file, kSurveySection, kRadiusKey, Survey->radiusText());
    WriteIniString(file, kSurveySection, kJoinedEdgesKey, settings.joinedEdges ? QStringLiteral("1") : QStringLiteral("0"));
    showSurvey(settings);
    return true;
}

// Does nothing while the pane is out of sight, before a first accepted run has set
// surveySettings_, or without planets. Edits made with the pane hidden are caught up when it is
// shown again.
void TForm1::rerunSurvey()
{
    if (!SurveyDock->isVisible() || !surveySettings_ || LPlanets.Planets() <= 0)
        return;
    showSurvey(*surveySettings_);
}

// Turns the survey's table rows into planet numbers for the map's lines and circles, and into
// texts for the pane's list of pairs.
void TForm1::showSurvey(const quendril::SurveySettings& settings)
{
    const quendril::SurveyResult result = quendril::RunSurvey(LPlanets, LRaces, settings);
    // The planets' texts are taken now, the distances written when shown:
    // a long list costs little until it is read. Each row a pair names is
    // read once, in table order, the rows ahead fetched meanwhile.
    std::vector<std::int32_t> slotOf(static_cast<std::size_t>(std::max(LPlanets.RowCount(), 1)), -1); // -1: no pair
    // slotOf is indexed by table row. This pass marks the rows that pairs name with 0, and the
    // next replaces each mark by a position in texts. Pairs (4, 6) and (1, 6) give rows 1, 4 and 6
    // the slots 0, 1 and 2.
    for (const quendril::ClosePair& pair : result.close.pairs)
        slotOf[static_cast<std::size_t>(pair.first)] = slotOf[static_cast<std::size_t>(pair.second)] = 0;
    auto texts = std::make_shared<std::vector<std::string>>();
    std::vector<int> numbers;
    for (std::size_t row = 1; row < slotOf.size(); ++row) {
        // Near the end this asks for rows past the table's last one, so PrefetchRow() has to
        // accept them.
        LPlanets.PrefetchRow(static_cast<int>(row) + 16);
        if (slotOf[row] < 0)
            continue;
        // The size before the append is the index of the new entry. texts and numbers grow
        // together, so one slot serves both.
        slotOf[row] = static_cast<std::int32_t>(texts->size());
        texts->emplace_back(LPlanets.Cell(kNumber, static_cast<int>(row)));
        numbers.push_back(LPlanets.GetCellInt(kNumber, static_cast<int>(row)));
    }
    // Two indices and a distance per pair, so a planet that occurs in many pairs has its text held
    // once.
    struct Pair {
        std::int32_t a, b; // in texts
        double distance;
    };
    auto pairs = std::make_shared<std::vector<Pair>>();
    pairs->reserve(result.close.pairs.size());
    std::vector<std::pair<int, int>> lines;
    lines.reserve(result.close.pairs.size());
    for (const quendril::ClosePair& pair : result.close.pairs) {
        const std::int32_t a = slotOf[static_cast<std::size_t>(pair.first)];
        const std::int32_t b = slotOf[static_cast<std::size_t>(pair.second)];
        pairs->push_back({a, b, pair.distance});
        lines.push_back({numbers[static_cast<std::size_t>(a)], numbers[static_cast<std::size_t>(b)]});
    }
    std::vector<int> circles;
    for (const quendril::HomeWorldFinding& finding : result.homeWorlds)
        if (finding.placed)
            circles.push_back(LPlanets.GetCellInt(kNumber, finding.planetRow));
    Panel5->setSurveyOverlay(SurveyOverlay(std::move(lines), std::move(circles), settings.radius, LPlanets.SizeMap(),
                                           settings.joinedEdges));
    // The pane calls this after showSurvey() has returned. The lambda therefore shares ownership
    // of pairs and texts, and it reads nothing from LPlanets, whose rows may have changed by then.
    SurveyPane::LazyRows closeRows{static_cast<int>(pairs->size()), [pairs, texts](int i, int col) {
                                       const Pair& pair = (*pairs)[static_cast<std::size_t>(i)];
                                       if (col == 2)
                                           return quendril::FormatTwoDecimals(pair.distance);
                                       return (*texts)[static_cast<std::size_t>(col == 0 ? pair.a : pair.b)];
                                   }};
    Survey->showResult(quendril::SurveySections(result, LPlanets, LRaces, false), summaryText(result),
                       std::move(closeRows));
}

// Looks the planet up again by its number, because its row may have moved since the survey listed
// it.
void TForm1::SurveyFindingDblClick(const QByteArray& planetNumberText)
{
    TN1->setCurrentIndex(0);
    const int row = LPlanets.FindRow(quendril::kMatchEqual, kNumber,
                                     std::string_view(planetNumberText.constData(),
                                                      static_cast<std::size_t>(planetNumberText.size())));
    // Row 0 holds the captions, so a planet's row is at least 1; a number that is no longer in the
    // table ends here.
    if (row < 1)
        return;
    // Before the pulse, which grows the marker where it can be seen.
    Panel5->ensureMarkerVisible(LPlanets.GetCellInt(kNumber, row));
    SelectPlanetRow(row);
}
