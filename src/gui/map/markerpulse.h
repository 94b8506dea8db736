#pragma once
// The pulse of a marker whose planet became the current row: it grows to ten
// times its width and shrinks back in five steps while the event loop keeps
// running. Anything may happen meanwhile, even a new opening that destroys
// every marker, so the marker is looked up by name before every change.
// One pulse at a time: a newer one ends the running one at once (its marker
// back to its own size) and pulses its own marker in full.
#include <QtGlobal>

class MapPanel;

class MarkerPulse {
public:
    static constexpr qint32 kStepMs = 55;

    static void Run(MapPanel* panel, qint32 number);
    // Ends the running pulse now, its marker back to its size.
    static void Stop();
    // Busy wait that hands control to the event loop until ms have passed.
    static void WaitMs(qint32 ms);
};
