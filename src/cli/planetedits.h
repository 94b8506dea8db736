#pragma once
// A file of planned planet edits: a caption line naming columns among "#",
// "X", "Y", "Size" (TAB-separated, "#" required), then one line per planet.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace quendril {
class TListPlanets;
}

namespace quendril::cli {

// The bounds of an edits file: a planet's line is some twenty bytes, so these
// leave room for any universe while /dev/zero or a stray binary file ends at once.
inline constexpr std::size_t kMaxEditsLineBytes = 4096;
inline constexpr std::uint64_t kMaxEditsFileBytes = std::uint64_t{64} << 20;

struct PlanetEdit {
    int row = 0;                     // planets table row
    std::optional<std::string> x, y; // two-decimal texts
    std::optional<std::string> size;
};

// Reads the file line by line within the bounds above and checks each line
// against the table; each good line goes to onEdit as it is read. On the
// first fault it stops and returns false, with error naming the line. A
// UTF-8 byte-order mark before the caption line is passed over.
bool ReadPlanetEdits(std::istream& in, const TListPlanets& planets,
                     const std::function<void(const PlanetEdit&)>& onEdit, std::string& error);
void ApplyPlanetEdit(const PlanetEdit& edit, TListPlanets& planets);

// Text of the file quoted for a message: at most kQuotedBytes of it, as UTF-8
// (bytes that are not UTF-8 are read as Windows-1251).
inline constexpr std::size_t kQuotedBytes = 40;
std::string QuotedForMessage(std::string_view text);

} // namespace quendril::cli
