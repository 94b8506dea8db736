/*
 * Run sets a marker to a multiple of its stored width, waits while the event loop runs, and
 * repeats with smaller multiples. The running pointer refers to the record on the outermost Run's
 * stack. A Run or Stop that arrives from inside that wait only rewrites the record, and the loop
 * reads its flags once the wait is over.
 */
#include "markerpulse.h"

#include "mappanel.h"
#include "platform.h"

#include <QPointer>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

namespace {

std::int32_t Times(std::int64_t factor, std::int32_t width)
{
    std::int64_t product = factor * width;
    // Clamped, so ten times 300000000 gives 2147483647 instead of overflowing.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(product, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

} // namespace

void MarkerPulse::WaitMs(qint32 ms)
{
    Platform& platform = Platform::instance();
    const quint32 start = platform.tickCount();
    // The unsigned difference survives a wrap of the counter: from 4294967290 to 10 counts as 16
    // ms.
    while (static_cast<qint64>(static_cast<quint32>(platform.tickCount() - start)) < ms)
        platform.processEvents();
}

namespace {

// The pulse that runs now. A newer one does not nest inside it: it takes
// the running loop over, so the older marker stops at once.
struct Running {
    QPointer<MapPanel> panel;
    qint32 number = 0;
    std::int32_t width = 0;
    bool restart = false;
    bool stopped = false;
};
Running* running = nullptr;

const quendril::Marker* Find(const Running& pulse)
{
    return pulse.panel ? pulse.panel->markers().FindByName(quendril::MarkerSet::NameOf(pulse.number)) : nullptr;
}

void SetSide(const Running& pulse, std::int32_t side)
{
    if (!Find(pulse))
        return;
    pulse.panel->markers().SetWidth(pulse.number, side);
    if (Find(pulse))
        pulse.panel->markers().SetHeight(pulse.number, side);
}

// Marker gone: false.
bool Begin(Running& pulse, MapPanel* panel, qint32 number)
{
    pulse.panel = panel;
    pulse.number = number;
    const quendril::Marker* start = Find(pulse);
    if (!start)
        return false;
    pulse.width = start->width;
    return true;
}

} // namespace

void MarkerPulse::Stop()
{
    if (!running || running->stopped)
        return;
    SetSide(*running, running->width);
    running->stopped = true;
}

void MarkerPulse::Run(MapPanel* panel, qint32 number)
{
    if (running) {
        Stop();
        // Stop has just set this flag; left set, the loop would return instead of taking up the
        // new marker.
        running->stopped = false;
        running->restart = true;
        if (!Begin(*running, panel, number))
            running->stopped = true;
        return;
    }
    Running pulse;
    if (!Begin(pulse, panel, number))
        return;
    running = &pulse;
    // Clears the pointer on every return, since pulse dies with this call.
    struct Release {
        ~Release() { running = nullptr; }
    } release;
    // The factors are 10, 8, 6, 4 and 2; SetSide then restores the width itself.
    for (int k = 5; k >= 1; --k) {
        if (!Find(pulse))
            return;
        pulse.panel->markers().SetWidth(pulse.number, Times(2 * k, pulse.width));
        if (!Find(pulse))
            return;
        pulse.panel->markers().SetHeight(pulse.number, Times(2 * k, pulse.width));
        WaitMs(kStepMs);
        Platform::instance().processEvents();
        if (pulse.stopped)
            return;
        // The loop's decrement turns 6 into 5, so the new marker starts at full size.
        if (std::exchange(pulse.restart, false))
            k = 6;
    }
    SetSide(pulse, pulse.width);
}
