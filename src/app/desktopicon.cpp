/*
 * Fits the program picture into squares of several sizes and gathers them in one QIcon.
 */
#include "desktopicon.h"

#include "programicon.h"

#include <QPainter>
#include <QPixmap>

QImage drawDesktopIcon(int side)
{
    QImage icon(side, side, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    const qreal scale = qreal(side) / kProgramIconHeight;
    // Moved before scaling, so the margin is in icon pixels: half the width left over.
    painter.translate((side - kProgramIconWidth * scale) / 2, 0);
    painter.scale(scale, scale);
    paintProgramIcon(painter);
    return icon;
}

QIcon desktopIconSet()
{
    QIcon icon;
    for (int side : kDesktopIconSizes)
        icon.addPixmap(QPixmap::fromImage(drawDesktopIcon(side)));
    return icon;
}
