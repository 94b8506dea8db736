#pragma once
// The About box picture as a square desktop icon.
#include <QIcon>
#include <QImage>

// side x side pixels: the picture drawn at the full height, centred between
// transparent sides.
QImage drawDesktopIcon(int side);

// The sizes the icon theme gets, and the window icon made of them.
inline constexpr int kDesktopIconSizes[] = {16, 32, 48, 64, 128, 256};
QIcon desktopIconSet();
