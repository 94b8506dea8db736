// The race and planet commands, and the About box.
#include "mainwindow.h"

#include "aboutbox.h"
#include "badchars.h"
#include "colortext.h"
#include "cp1251.h"
#include "editrecord.h"
#include "mappanel.h"
#include "planetcommands.h"
#include "reportformat.h"
#include "textutils.h"

#include <QLabel>
#include <algorithm>

using quendril::pcol::kNumber;
using quendril::pcol::kSize;
using quendril::rcol::kColor;
using quendril::rcol::kName;

namespace {

// For a text with a character Windows-1251 lacks, which is no number either.
QString notANumber(QString text)
{
    // Strips plain spaces from both ends; tabs and other white space stay in the quoted text.
    while (text.startsWith(QLatin1Char(' ')))
        text.remove(0, 1);
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    // The message for an empty text ends in its closing quote. That quote is cut off, the text is
    // put in as Unicode because it cannot pass through Windows-1251, and the quote is added again.
    return fromCp1251(quendril::NotANumberMessage("")).chopped(1) + text + QLatin1Char('"');
}

} // namespace

// Gathers the new colour cell and the marker looks it changes into one edit, so a single undo
// takes back both. A cancelled dialog changes nothing.
void TForm1::N9Click()
{
    const std::optional<QColor> chosen = Platform::instance().chooseColor(this, CD1);
    if (!chosen)
        return;
    CD1 = *chosen;
    const quendril::Color color = quendril::MakeColor(CD1.red(), CD1.green(), CD1.blue());
    quendril::Edit edit;
    edit.kind = quendril::EditKind::RaceColour;
    edit.race = LRaces.GetCellStr(kName, LRaces.Row());
    // Taken before the refresh recolours the markers; record compares these looks with those found
    // afterwards.
    const quendril::MarkerLooks looks = quendril::LooksOf(Panel5->markers());
    edit.cells.push_back(quendril::SetCellRecorded(LRaces, quendril::EditGrid::Races, kColor, LRaces.Row(),
                                                   quendril::ColorToText(color)));
    // Moves the edit away, so it may run just once on any path: in the catch block before
    // rethrowing, or after a refresh that succeeded.
    auto record = [&] {
        quendril::AddLookChanges(edit, looks, Panel5->markers());
        pushEdit(std::move(edit));
    };
    // A colour text elsewhere that names no colour stops the refresh: what
    // it recoloured up to there is still one step.
    try {
        RefreshMap();
    } catch (...) {
        record();
        throw;
    }
    record();
}

void TForm1::HW1Click()
{
    // Hidden before the search, so a race without a home world does not keep the label of the one
    // before.
    LabelHW->hide();
    const int row = quendril::FindHomeWorldRow(LPlanets, LRaces.GetCellStr(kName, LRaces.Row()));
    if (row < 1)
        return;
    LPlanets.SetRow(row);
    // The pulse lets any event run: the row and the markers are read afresh.
    placeHomeWorldLabel(LPlanets.GetCellInt(kNumber, LPlanets.Row()));
}

void TForm1::placeHomeWorldLabel(int planetNumber)
{
    // The number comes from a table cell, so it is checked against 1 to Planets() before a marker
    // is looked up.
    if (planetNumber < 1 || planetNumber > LPlanets.Planets())
        return;
    const quendril::Marker* marker = Panel5->markers().Find(planetNumber);
    if (!marker)
        return;
    // Ten pixels right of the marker's left edge and ten above its top: a marker at 200, 80 puts
    // the label at 210, 70.
    LabelHW->move(marker->left + 10, marker->top - 10);
    LabelHW->show();
    LabelHW->setText(QStringLiteral("HW ") + fromCp1251(LRaces.GetCellStr(kName, LRaces.Row())));
    // The label's width follows the race name, so it is fitted after the text is set.
    LabelHW->adjustSize();
}

void TForm1::LabelHWDblClick()
{
    LabelHW->hide();
}

void TForm1::PopInd1Click()
{
    // The rows shown selected: the group's, or else the current one.
    std::vector<int> rows = groupRows();
    if (rows.empty())
        rows.push_back(LPlanets.Row());
    // This row supplies the size offered in the box and the number passed to SetPlanetSizes. With
    // rows 3, 7 and 9 in the group, current row 7 is used itself, while current row 5 lies outside
    // and gives way to the group's first.
    const int row = std::find(rows.begin(), rows.end(), LPlanets.Row()) != rows.end() ? LPlanets.Row() : rows.front();
    if (row <= 0)
        return;
    const QString size = fromCp1251(quendril::TrimmedSpaces(LPlanets.Cell(kSize, row)));
    const std::optional<QString> edited = Platform::instance().inputText(
        this, QStringLiteral("Размер планеты"), QStringLiteral("Введите"), size);
    if (!edited)
        return;
    const std::optional<std::string> bytes = toCp1251(*edited);
    if (!bytes) {
        Platform::instance().showMessage(this, notANumber(*edited));
        return;
    }
    quendril::Edit edit;
    // A returned message means refusal and is shown; the edit goes on the history only when there
    // is none.
    if (const std::optional<std::string> message =
            quendril::SetPlanetSizes(LPlanets, rows, *bytes, LPlanets.GetCellInt(kNumber, row), edit))
        Platform::instance().showMessage(this, fromCp1251(*message));
    else
        pushEdit(std::move(edit));
}

void TForm1::N13Click()
{
    if (!SyncReportText())
        return;
    // The scan calls back with a line and position, and the user's answer to the question is
    // returned to it. The closing message is left out only when there was nothing to scan.
    const quendril::BadCharScan scan =
        quendril::ScanBadChars(GRep.Lines, [this](std::size_t lineNumber, std::size_t position) {
            return Platform::instance().confirm(this, fromCp1251(quendril::BadCharMessage(lineNumber, position)));
        });
    if (scan != quendril::BadCharScan::NothingToScan)
        Platform::instance().showMessage(this, fromCp1251(quendril::kMsgBadCharsDone));
}

void TForm1::N11Click()
{
    if (aboutBox_)
        aboutBox_->ShowAbout();
}
