#pragma once
// Synthetic reports of any size for benchmarks and tools: a player's report
// as the server prints it, in Windows-1251 bytes with CR LF line ends.
#include <string>

namespace quendril {

// A header the document accepts; a "Status of Players" block; a "Your"
// section, one section per other race, "Uninhabited" and "Unidentified"
// sections; planets 1 to planets, each once, in shuffled order. Names are
// Cyrillic and Latin; words are separated by mixed blanks and tabs. The same
// arguments always give the same bytes. planets and races are at least 1.
std::string GenerateReport(int planets, int races, unsigned seed);

} // namespace quendril
