// The survey's findings on the map.
#include "mappanel.h"

void MapPanel::setSurveyOverlay(SurveyOverlay overlay)
{
    if (survey_.empty() && overlay.empty())
        return;
    survey_ = std::move(overlay);
    update();
}
