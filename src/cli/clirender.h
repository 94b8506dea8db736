#pragma once
// The map picture of the command-line tool, drawn by the window's own marker painter.
#include <iosfwd>
#include <string>

namespace quendril::cli {

struct OpenedReport;

// Lays out the markers on a black W x W map as the window's refresh does and
// writes the picture as PNG; false (with a message on err) when it fails.
bool RenderMap(OpenedReport& opened, const std::string& pngPath, int width, std::ostream& err);

} // namespace quendril::cli
