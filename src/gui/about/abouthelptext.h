#pragma once
#include <QString>

// The help shown in the About box, one line per paragraph line, joined by "\n".
QString aboutHelpText();
