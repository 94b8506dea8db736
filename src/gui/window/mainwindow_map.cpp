// The planet markers on Panel5 and their layout.
#include "mainwindow.h"

#include "currentrowhold.h"
#include "mapmodel.h"
#include "mappanel.h"
#include "markerpulse.h"
#include "reportformat.h"

#include <QLabel>

void TForm1::createMapModel()
{
    MapModel = std::make_unique<quendril::TMapModel>(LPlanets, LRaces, Panel5->markers());
    Panel5->setModel(MapModel.get());
    LPlanets.OnSelectCell = [this](int col, int row) { Panel5->LPlanetsSelectCell(col, row); };
    LPlanets.OnSelectRows = [this](int, const std::vector<int>& rows) { Panel5->LPlanetsSelectRows(rows); };
    LPlanets.OnCellSelected = [this] { Panel5->LPlanetsCellSelected(); };
    connect(Panel5, &MapPanel::statusTextChanged, LabelXY, &QLabel::setText);
}

bool& TForm1::SelectingFromMap()
{
    return MapModel->SelectingFromMap;
}

void TForm1::DestroyMarkers()
{
    MapModel->DestroyMarkers();
}

void TForm1::CreateMarkers()
{
    MapModel->CreateMarkers();
}

void TForm1::RefreshMap(bool unlessCurrent)
{
    // A hidden panel gets its resize event only when shown; its width is
    // already current.
    MapModel->PanelWidth = Panel5->width();
    // Each planet's race becomes current in turn; the view shows the last.
    CurrentRowHold racesHold(LRaces);
    if (unlessCurrent)
        MapModel->RefreshMapUnlessCurrent();
    else
        MapModel->RefreshMap();
}

void TForm1::SelectPlanetRow(int row)
{
    if (row != LPlanets.Row()) {
        LPlanets.SetRow(row);
        return;
    }
    // The setter would do nothing: outline, race and pulse as for a move.
    Panel5->LPlanetsSelectCell(LPlanets.Col(), row);
    const int number = LPlanets.GetCellInt(quendril::pcol::kNumber, row);
    if (number < 1 || number > LPlanets.Planets() || !Panel5->markers().Find(number))
        return;
    LRaces.SelectRace(LPlanets.GetCellStr(quendril::pcol::kRace, row));
    if (!SelectingFromMap())
        MarkerPulse::Run(Panel5, number);
}
