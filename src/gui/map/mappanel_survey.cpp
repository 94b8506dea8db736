// The survey's findings on the map.
#include "mappanel.h"

#include "mapmodel.h"

void MapPanel::setSurveyOverlay(SurveyOverlay overlay)
{
    if (survey_.empty() && overlay.empty())
        return;
    overlay.notePlaces(markers_);
    const double scale = model_ ? model_->Scale() : 0;
    // After a drop only the pairs of the dropped planet change: repainting
    // them alone keeps a rerun on a large map quick.
    const std::optional<std::vector<QRect>> changed = SurveyOverlay::changed(survey_, overlay, markers_, scale);
    survey_ = std::move(overlay);
    if (!changed) {
        update();
        return;
    }
    for (const QRect& rect : *changed)
        update(rect);
}
