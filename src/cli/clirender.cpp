/*
 * Lays out an opened report's map and saves it as a PNG; a failed save writes one line to err and
 * returns false.
 */
#include "clirender.h"

#include "clireport.h"
#include "mapmodel.h"
#include "mappicture.h"
#include "markerset.h"

#include <QImage>
#include <ostream>

namespace quendril::cli {

bool RenderMap(OpenedReport& opened, const std::string& pngPath, int width, std::ostream& err)
{
    MarkerSet markers;
    TMapModel map(opened.planets, opened.races, markers);
    // The layout must use the same width as the picture drawn below.
    map.PanelWidth = width;
    map.CreateMarkers();
    map.RefreshMap();

    const QImage image = MapImage(width, markers, nullptr, nullptr);
    if (!image.save(QString::fromStdString(pngPath), "PNG")) {
        err << "quendril-cli: cannot write the picture \"" << pngPath << "\"\n";
        return false;
    }
    return true;
}

} // namespace quendril::cli
