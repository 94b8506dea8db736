#include "markerpulse.h"

#include "mappanel.h"
#include "platform.h"

#include <QPointer>

#include <algorithm>
#include <limits>
#include <string>

namespace {

std::int32_t Times(std::int64_t factor, std::int32_t width)
{
    std::int64_t product = factor * width;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(product, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

} // namespace

void MarkerPulse::WaitMs(qint32 ms)
{
    Platform& platform = Platform::instance();
    const quint32 start = platform.tickCount();
    while (static_cast<qint64>(static_cast<quint32>(platform.tickCount() - start)) < ms)
        platform.processEvents();
}

void MarkerPulse::Run(MapPanel* panel, qint32 number)
{
    QPointer<MapPanel> alive(panel);
    const std::string name = quendril::MarkerSet::NameOf(number);
    auto marker = [&]() -> const quendril::Marker* {
        return alive ? alive->markers().FindByName(name) : nullptr;
    };
    const quendril::Marker* start = marker();
    if (!start)
        return;
    const std::int32_t w = start->width;
    for (int k = 5; k >= 1; --k) {
        if (!marker())
            return;
        alive->markers().SetWidth(number, Times(2 * k, w));
        if (!marker())
            return;
        alive->markers().SetHeight(number, Times(2 * k, w));
        WaitMs(kStepMs);
        Platform::instance().processEvents();
    }
    if (!marker())
        return;
    alive->markers().SetWidth(number, w);
    if (marker())
        alive->markers().SetHeight(number, w);
}
