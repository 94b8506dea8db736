// The planet markers on Panel5 and their layout.
#include "mainwindow.h"

void TForm1::DestroyMarkers()
{
}

void TForm1::CreateMarkers()
{
}

void TForm1::RefreshMap()
{
}
