// Writing planet edits into the report, and saving it.
#include "mainwindow.h"

void TForm1::N8Click()
{
}

void TForm1::N7Click()
{
}
