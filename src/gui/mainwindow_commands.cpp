// The race and planet commands, and the About box.
#include "mainwindow.h"

#include "aboutbox.h"

void TForm1::N9Click()
{
}

void TForm1::HW1Click()
{
}

void TForm1::LabelHWDblClick()
{
}

void TForm1::PopInd1Click()
{
}

void TForm1::N13Click()
{
}

void TForm1::N11Click()
{
    if (aboutBox_)
        aboutBox_->ShowAbout();
}
