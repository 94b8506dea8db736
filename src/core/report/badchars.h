#pragma once
// The bad-character check of the report text: slashes, backslashes and the
// Cyrillic letters А to я, which the game server does not accept.
#include <cstddef>
#include "reportlines.h"

#include <functional>
#include <string>
#include <vector>

namespace quendril {

// "/", "\" and bytes C0 to FF; Ё and ё (A8, B8) are allowed.
bool IsBadChar(char c);

enum class BadCharScan {
    NothingToScan, // no lines: the check shows nothing at all
    Completed,
    Cancelled,
};

// Calls onFinding for each bad character in order, with the line number
// (from 1, blank lines counted) and the position (from 1, after the line's
// leading blanks; tabs count); onFinding returns false to stop the scan.
BadCharScan ScanBadChars(const ReportLines& lines,
                         const std::function<bool(std::size_t lineNumber, std::size_t position)>& onFinding);

// One finding of the check, with where the caret goes to show it.
struct BadCharFinding {
    std::size_t lineNumber; // from 1, as the check counts
    std::size_t position;   // from 1, after the line's leading blanks
    std::size_t column;     // from 0, in the line as it stands
    char character;
};

// Every finding of the check, in its order.
std::vector<BadCharFinding> ListBadChars(const ReportLines& lines);

// "Найдено : СтрокаN=" line "  СимволN=" position, in Windows-1251.
std::string BadCharMessage(std::size_t lineNumber, std::size_t position);

// "Готово !", shown after the scan whether it completed or was cancelled.
inline constexpr const char* kMsgBadCharsDone = "\xC3\xEE\xF2\xEE\xE2\xEE !";

} // namespace quendril
