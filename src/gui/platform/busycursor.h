#pragma once
// The hourglass over one control while the core works (header scan, races
// load, sort): a hook for the core's OnBusy.
#include <functional>

class QWidget;

std::function<void(bool busy)> busyCursorHook(QWidget* control);
