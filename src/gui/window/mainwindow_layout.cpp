// The map's size: the "+", "-" and "*" keys and the two commands that square the map.
#include "mainwindow.h"

#include "mappanel.h"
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
}

void TForm1::setUpperPaneHeight(int height)
{
    Page0->setLeadExtent(bounded(height));
}

int TForm1::upperPaneHeight() const
{
    return Page0->leadExtent();
}

bool TForm1::IsMapKey(const QString& text)
{
    return text == QLatin1String("+") || text == QLatin1String("-") || text == QLatin1String("*");
}

bool TForm1::FormKeyPress(const QString& text)
{
    if (text == QLatin1String("+")) {
        setMapWidth(Panel5->width() + 1);
        setUpperPaneHeight(upperPaneHeight() + 1);
    } else if (text == QLatin1String("-")) {
        setMapWidth(Panel5->width() - 1);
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
    if (Panel5->width() < limit) {
        setUpperPaneHeight(Panel5->width());
    } else {
        setUpperPaneHeight(limit);
        setMapWidth(upperPaneHeight());
    }
    RefreshMap();
}

void TForm1::N4Click()
{
    const int limit = TN1->contentsRect().width() - 100;
    if (Panel5->height() < limit) {
        setMapWidth(upperPaneHeight());
    } else {
        setMapWidth(limit);
        setUpperPaneHeight(Panel5->width());
    }
    RefreshMap();
}
