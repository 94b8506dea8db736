#include "clirender.h"

#include "clireport.h"
#include "mapmodel.h"
#include "markerpainter.h"
#include "markerset.h"

#include <QImage>
#include <QPainter>
#include <ostream>

namespace quendril::cli {

bool RenderMap(OpenedReport& opened, const std::string& pngPath, int width, std::ostream& err)
{
    MarkerSet markers;
    TMapModel map(opened.planets, opened.races, markers);
    map.PanelWidth = width;
    map.CreateMarkers();
    map.RefreshMap();

    QImage image(width, width, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        MarkerPainter(painter).drawAll(markers, image.rect());
    }
    if (!image.save(QString::fromStdString(pngPath), "PNG")) {
        err << "quendril-cli: cannot write the picture \"" << pngPath << "\"\n";
        return false;
    }
    return true;
}

} // namespace quendril::cli
