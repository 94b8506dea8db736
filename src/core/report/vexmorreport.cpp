/*
 * Loads a report's text into Lines and reads the game's values from its first three lines that are
 * not blank: title, version and size. LoadReport notes the file name and ParseHeader does the
 * work. The line parsers leave a number at its reset value when its marker or digits are missing,
 * and a final check then rejects the header, though the text stays loaded. WriteText turns the
 * lines back into bytes, and TextBytes collects what it sends.
 */
#include "vexmorreport.h"

#include "numbers.h"
#include "reportformat.h"
#include "scopes.h"
#include "systemapi.h"
#include "textutils.h"

#include <cerrno>
#include <cstring>

namespace quendril {

namespace {

// The text after the first occurrence of marker, or nullopt-like empty flag.
bool TextAfter(const std::string& line, const char* marker, std::string& rest)
{
    // rest is left alone when the marker is missing, so callers must look at the result first.
    std::size_t at = line.find(marker);
    if (at == std::string::npos)
        return false;
    rest = line.substr(at + std::strlen(marker));
    return true;
}

// Word 1 of text (after TrimSpaces) converted to an integer, when it converts.
bool FirstWordInt(std::string text, std::int32_t& value)
{
    TrimSpaces(text);
    std::string word;
    if (!GetWordN(WordDelims(), text, 1, word))
        return false;
    TrimChars(WordDelims(), word);
    std::optional<std::int32_t> number = StrToInt32(word);
    if (!number)
        return false;
    // Set only on success, so a header number that does not convert keeps its -1.
    value = *number;
    return true;
}

} // namespace

bool FileExists(const std::string& fileName) { return IsRegularFile(fileName); }

TVexmorReport::TVexmorReport() = default;

void TVexmorReport::ResetHeader()
{
    gameName_.clear();
    raceOwner_.clear();
    versionRep_.clear();
    dateRep_.clear();
    // -1 means not read. A turn of 0 is valid, so 0 could not serve as the mark.
    numTurn_ = sizeMap_ = races_ = planets_ = -1;
    itsFullReport_ = false;
}

bool TVexmorReport::LoadReport(const std::string& fileName)
{
    // A missing file leaves the present report, its name and its text as they are.
    if (!FileExists(fileName))
        return false;
    fileNameReport_ = fileName;
    return ParseHeader();
}

bool TVexmorReport::ParseHeader()
{
    ResetHeader();
    // If the file has gone since LoadReport, the reset values fail the check below and Lines keeps
    // its text.
    if (FileExists(fileNameReport_)) {
        BusyScope busy(OnBusy);
        LoadLinesFromFile(fileNameReport_);
        int headerLine = 0;
        for (std::size_t i = 0; i < Lines.size() && headerLine < 3; ++i) {
            if (OnProcessEvents)
                OnProcessEvents();
            if (i >= Lines.size()) // an event may have replaced the text
                break;
            std::string line = TrimmedChars(WordDelims(), Lines[i]);
            if (line.empty())
                continue;
            ++headerLine;
            if (headerLine == 1)
                ParseTitleLine(line);
            else if (headerLine == 2)
                ParseVersionLine(line);
            else
                ParseSizeLine(line);
        }
    }
    // Owner, version and date may be missing without the header being rejected.
    bool valid = !gameName_.empty() && numTurn_ >= 0 && sizeMap_ > 0 && races_ > 0 && planets_ > 0;
    if (!valid) {
        // A rejected header keeps the full-report mark its title line gave.
        const bool fullReport = itsFullReport_;
        ResetHeader();
        itsFullReport_ = fullReport;
    }
    return valid;
}

void TVexmorReport::ParseTitleLine(const std::string& line)
{
    std::string rest;
    if (!TextAfter(line, header::kTitle, rest))
        return;
    // Only a title without the full-report mark names an owner, as the first word of the line.
    if (line.find(header::kFullReport) != std::string::npos) {
        itsFullReport_ = true;
    } else {
        std::string owner;
        GetWordN(WordDelims(), line, 1, owner);
        TrimChars(WordDelims(), owner);
        if (!owner.empty())
            raceOwner_ = owner;
    }
    TrimSpaces(rest);
    std::string game;
    // Without a game name the turn is not read either, and the header is rejected.
    if (!GetWordN(WordDelims(), rest, 1, game))
        return;
    TrimChars(WordDelims(), game);
    if (!game.empty())
        gameName_ = game;

    std::string afterTurn;
    if (!TextAfter(line, header::kTurn, afterTurn))
        return;
    TrimSpaces(afterTurn);
    std::string word;
    if (GetWordN(WordDelims(), afterTurn, 1, word)) {
        if (std::optional<std::int32_t> turn = StrToInt32(word))
            numTurn_ = *turn;
    }
    std::string dateText;
    // The turn number is word 1. In "12 Tue Mar 4 noon 2003" words 3, 4 and 6 are "Mar", "4" and
    // "2003", the order ParseReportDate expects.
    for (unsigned n : {3u, 4u, 6u}) {
        GetWordN(WordDelims(), afterTurn, n, word);
        dateText += ' ';
        dateText += word;
    }
    TrimSpaces(dateText);
    dateRep_ = ParseReportDate(dateText);
}

void TVexmorReport::ParseVersionLine(const std::string& line)
{
    std::string rest;
    if (!TextAfter(line, header::kVersion, rest))
        return;
    TrimChars(WordDelims(), rest);
    std::string version;
    GetWordN(VersionDelims(), rest, 1, version);
    TrimChars(WordDelims(), version);
    versionRep_ = version;
}

void TVexmorReport::ParseSizeLine(const std::string& line)
{
    std::string rest;
    if (!TextAfter(line, header::kSize, rest))
        return;
    // Size, planets and players are read in this order, and the first missing marker ends the
    // parse. Without the planets marker the races stay at -1 too, even if the line gives them.
    FirstWordInt(rest, sizeMap_);
    if (!TextAfter(line, header::kPlanets, rest))
        return;
    FirstWordInt(rest, planets_);
    if (!TextAfter(line, header::kPlayers, rest))
        return;
    FirstWordInt(rest, races_);
}

std::string TVexmorReport::ParseReportDate(const std::string& dateText)
{
    static const char* const kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                            "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    std::string text = TrimmedSpaces(dateText);
    std::string word;
    std::uint16_t month = 0;
    if (GetWordN(WordDelims(), text, 1, word)) {
        TrimChars(WordDelims(), word);
        UpCaseRus(word);
        for (int m = 0; m < 12; ++m) {
            // The index starts at 0, so "MAR" at index 2 becomes month 3. An unknown name leaves
            // 0, which is refused below.
            if (word == kMonths[m])
                month = static_cast<std::uint16_t>(m + 1);
        }
    }
    auto wordNumber = [&](unsigned n) -> std::uint16_t {
        std::string w;
        if (!GetWordN(WordDelims(), text, n, w))
            return 0;
        TrimChars(WordDelims(), w);
        std::optional<std::int32_t> value = StrToInt32(w);
        // Only the low 16 bits are kept: 2003 stays 2003, while 65536 becomes 0 and counts as
        // missing.
        return value ? static_cast<std::uint16_t>(static_cast<std::uint32_t>(*value) & 0xFFFFu) : 0;
    };
    std::uint16_t day = wordNumber(2);
    std::uint16_t year = wordNumber(3);
    // An empty result means the text held no usable date.
    if (day == 0 || month == 0 || year == 0)
        return {};
    std::string result;
    FormatDateDMY(year, month, day, result);
    return result;
}

void TVexmorReport::LoadLinesFromFile(const std::string& fileName)
{
    std::string bytes;
    const ReadResult read = ReadWholeFile(fileName, bytes);
    // Both errors are thrown before the stamp or Lines change, so the previous text survives a
    // failed read.
    if (read == ReadResult::CannotOpen)
        throw FileError("Cannot open file \"" + fileName + "\". " + std::strerror(errno));
    if (read == ReadResult::ReadError)
        throw FileError("Read error on file \"" + fileName + "\". " + std::strerror(errno));
    // The stamp is made from the bytes, so it must come before they are moved into Lines.
    loadedStamp_ = StampOf(fileName, bytes);
    TrailingLineBreak = Lines.AssignText(std::move(bytes));
}

void TVexmorReport::SetTextBytes(const std::string& bytes)
{
    // AssignText is given a copy of its own, so the caller's bytes stay intact. The loaded stamp
    // does not change, as no file was read.
    TrailingLineBreak = Lines.AssignText(std::string(bytes));
}

std::string TVexmorReport::TextBytes() const
{
    std::string bytes;
    // Room for a CR LF after each line, so the string need not grow while the slices arrive.
    bytes.reserve(Lines.TextSize() + 2 * Lines.size());
    WriteText([&](std::string_view chunk) { bytes += chunk; });
    return bytes;
}

void TVexmorReport::WriteText(const ByteSink& sink) const
{
    constexpr std::size_t kChunk = 1 << 20;
    std::string chunk;
    // A slice can fill up to kChunk and then still take one CR LF, hence the two extra bytes.
    chunk.reserve(kChunk + 2);
    const std::size_t count = Lines.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view line = Lines[i];
        // Sends what has gathered before a line that would overflow the slice. This also keeps the
        // order for a very long line, which bypasses chunk and must not overtake earlier text.
        if (chunk.size() + line.size() > kChunk && !chunk.empty()) {
            sink(chunk);
            chunk.clear();
        }
        if (line.size() > kChunk)
            sink(line); // a line longer than a slice goes as it is
        else
            chunk += line;
        // The last line gets a line end only if the text had one. A list without lines sends
        // nothing at all.
        if (i + 1 < count || TrailingLineBreak)
            chunk += "\r\n";
    }
    if (!chunk.empty())
        sink(chunk);
}

} // namespace quendril
