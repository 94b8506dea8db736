// The map's size: the "+", "-" and "*" keys and the two commands that square the map.
#include "mainwindow.h"

#include "mappanel.h"
#include "mapview.h"
#include "splitpane.h"

#include <QTabWidget>
#include <algorithm>

namespace {

int bounded(int side)
{
    return std::clamp(side, TForm1::kMinPaneSide, TForm1::kMaxPaneSide);
}

} // namespace

void TForm1::setMapWidth(int width)
{
    Panel6->setLeadExtent(bounded(width));
    MapScroll->followPane();
}

void TForm1::setUpperPaneHeight(int height)
{
    Page0->setLeadExtent(bounded(height));
    MapScroll->followPane();
}

int TForm1::upperPaneHeight() const
{
    return Page0->leadExtent();
}

// A zoomed map keeps its zoom: W and the pane it scrolls in both change.
void TForm1::widenMap(int pixels)
{
    const bool fitted = MapScroll->fitted();
    const int side = Panel5->width();
    setMapWidth(MapScroll->fittedSide() + pixels);
    if (!fitted)
        MapScroll->setSideKeepingLayout(side + pixels);
}

bool TForm1::IsMapKey(const QString& text)
{
    return text == QLatin1String("+") || text == QLatin1String("-") || text == QLatin1String("*");
}

bool TForm1::FormKeyPress(const QString& text)
{
    if (text == QLatin1String("+")) {
        widenMap(1);
        setUpperPaneHeight(upperPaneHeight() + 1);
    } else if (text == QLatin1String("-")) {
        widenMap(-1);
        setUpperPaneHeight(upperPaneHeight() - 1);
    } else if (text == QLatin1String("*")) {
        RefreshMap();
    } else {
        return false;
    }
    return true;
}

void TForm1::N6Click()
{
    RefreshMap();
}

// The notebook's client area is all of it, the tabs included.
void TForm1::N3Click()
{
    const int limit = TN1->contentsRect().height() - 100;
    if (MapScroll->fittedSide() < limit) {
        setUpperPaneHeight(MapScroll->fittedSide());
    } else {
        setUpperPaneHeight(limit);
        setMapWidth(upperPaneHeight());
    }
    MapScroll->resetZoom();
    RefreshMap();
}

void TForm1::N4Click()
{
    const int limit = TN1->contentsRect().width() - 100;
    if (MapScroll->height() < limit) {
        setMapWidth(upperPaneHeight());
    } else {
        setMapWidth(limit);
        setUpperPaneHeight(MapScroll->fittedSide());
    }
    MapScroll->resetZoom();
    RefreshMap();
}
