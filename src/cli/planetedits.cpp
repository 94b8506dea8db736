/*
 * Reads planned planet changes from a stream, checks them against the planets table and hands each
 * good one to a callback; a separate function writes one change into the table. Raw bytes come in
 * through a bounded line reader, the caption line fixes the column order once, and each later line
 * is parsed by that order. Changes ahead of a faulty line have been handed over by the time the
 * fault is found, so a caller that wants all or nothing must be able to drop them.
 */
#include "planetedits.h"

#include "codepage.h"
#include "listplanets.h"
#include "numbers.h"
#include "reportformat.h"
#include "textutils.h"
#include "writeback.h"

#include <algorithm>
#include <istream>
#include <map>
#include <vector>

namespace quendril::cli {

namespace {

enum class Field { Number, X, Y, Size };

// An empty line gives one empty field, and a TAB at the end gives an empty last field.
std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t tab = line.find('\t', start);
        // For the last field tab is npos, which substr takes as "to the end". After a final TAB
        // start equals the line's size, which substr still allows.
        fields.push_back(TrimmedSpaces(line.substr(start, tab == std::string::npos ? tab : tab - start)));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

// columns must come in empty, since it is both the result and the list of captions seen so far.
// Names match exactly, so "x" fails, as does an empty or repeated caption; after a failure columns
// may be partly filled.
bool ParseCaptions(const std::string& line, std::vector<Field>& columns)
{
    static const std::map<std::string, Field> names = {
        {"#", Field::Number}, {"X", Field::X}, {"Y", Field::Y}, {"Size", Field::Size}};
    bool hasNumber = false;
    for (const std::string& caption : SplitTabs(line)) {
        auto found = names.find(caption);
        if (found == names.end())
            return false;
        for (Field seen : columns) {
            if (seen == found->second)
                return false;
        }
        columns.push_back(found->second);
        hasNumber = hasNumber || found->second == Field::Number;
    }
    return hasNumber;
}

std::string LineLabel(int lineNumber) { return "line " + std::to_string(lineNumber) + ": "; }

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsUtf8(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = byte(i);
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF; // bounds of the second byte
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // C0 and C1 are left out because they could start only overlong forms.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // After E0 a second byte below A0 would be overlong; after ED one above 9F would make
            // a surrogate, as ED A0 80 would be U+D800.
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            // After F0 a second byte below 90 would be overlong; after F4 one above 8F goes too
            // far, as F4 90 80 80 would be U+110000.
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // The length is tested first, which keeps the byte reads here and in the loop below inside
        // the text.
        if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high)
            return false;
        for (std::size_t k = 2; k < length; ++k) {
            if ((byte(i + k) >> 6) != 0x2)
                return false;
        }
        i += length;
    }
    return true;
}

enum class LineRead { Line, End, TooLong, TooBig, Failed };

// One line without its LF (and CR), never more than the bounds allow: at
// most one byte past the line bound is taken, so an endless line ends at once.
LineRead ReadBoundedLine(std::istream& in, std::string& line, std::uint64_t& total)
{
    line.resize(kMaxEditsLineBytes + 2); // the bound, a CR, and the terminating zero
    // get stores at most one character less than the size given, here 4097, and leaves the LF in
    // the stream. That is room for a line of 4096 bytes and its CR.
    in.get(line.data(), static_cast<std::streamsize>(line.size()), '\n');
    const auto got = static_cast<std::size_t>(in.gcount());
    line.resize(got);
    if (in.bad())
        return LineRead::Failed;
    // The failbit has to go, or peek would report the end of the input after an empty line. The
    // eofbit stays, so a real end is still seen.
    in.clear(in.rdstate() & ~std::ios::failbit); // an empty line extracts nothing
    total += got;
    const int next = in.peek();
    bool ended = false;
    if (next == '\n') {
        in.ignore();
        ++total;
        ended = true;
    }
    if (total > kMaxEditsFileBytes)
        return LineRead::TooBig;
    if (!ended && next != std::char_traits<char>::eof())
        return LineRead::TooLong; // the buffer filled before the line ended
    // No bytes and no LF is the end of the input; a last line without an LF has bytes and still
    // counts as a line.
    if (!ended && got == 0)
        return in.bad() ? LineRead::Failed : LineRead::End;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // 4097 bytes followed by an LF get this far: if the last one was a CR, 4096 remain and the
    // line is good, otherwise it is too long.
    return line.size() > kMaxEditsLineBytes ? LineRead::TooLong : LineRead::Line;
}

// The fault of a read that did not give a line, or empty.
std::string ReadFault(LineRead read)
{
    switch (read) {
    case LineRead::TooLong:
        return "longer than " + std::to_string(kMaxEditsLineBytes) + " bytes";
    case LineRead::TooBig:
        // The shift turns bytes into MiB: 67108864 gives 64.
        return "the file goes on past " + std::to_string(kMaxEditsFileBytes >> 20) + " MiB (" +
               std::to_string(kMaxEditsFileBytes) + " bytes)";
    case LineRead::Failed:
        return "the file cannot be read";
    case LineRead::Line:
    case LineRead::End:
        break;
    }
    return {};
}

// Checks one line against the captions and the table.
bool ParseEditLine(const std::string& line, const std::vector<Field>& columns, const TListPlanets& planets,
                   PlanetEdit& edit, std::string& fault)
{
    std::vector<std::string> fields = SplitTabs(line);
    // Fewer fields than captions are allowed; the columns left out stay unchanged, like those with
    // an empty field.
    if (fields.size() > columns.size()) {
        fault = "more fields than captions";
        return false;
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string& text = fields[i];
        if (columns[i] == Field::Number) {
            std::optional<std::int32_t> number = StrToInt32(text);
            edit.row = number ? FindPlanetRow(planets, *number) : -1;
            // Row 0 holds the captions, so it is no more a planet than -1 is.
            if (edit.row <= 0) {
                fault = "no planet numbered " + QuotedForMessage(text);
                return false;
            }
            continue;
        }
        if (text.empty())
            continue;
        std::optional<double> value = StrToDouble(text);
        if (!value) {
            fault = QuotedForMessage(text) + " is not a number";
            return false;
        }
        std::string formatted = FormatTwoDecimals(*value);
        (columns[i] == Field::X ? edit.x : columns[i] == Field::Y ? edit.y : edit.size) = formatted;
    }
    // Catches a line that ends before its "#" column: with the captions X and #, the line "5"
    // arrives here with row still 0.
    if (edit.row <= 0) {
        fault = "no planet number";
        return false;
    }
    return true;
}

} // namespace

std::string QuotedForMessage(std::string_view text)
{
    // Judged on the whole text, since a cut piece could end inside a character and fail the test.
    const bool utf8 = IsUtf8(text);
    std::size_t cut = std::min(text.size(), kQuotedBytes);
    if (utf8) {
        // text[cut] is the first byte to be dropped. If a two-byte character fills bytes 39 and
        // 40, cut goes from 40 to 39 and the whole character is left out.
        while (cut < text.size() && cut > 0 && (static_cast<unsigned char>(text[cut]) >> 6) == 0x2)
            --cut; // not inside a character
    }
    const std::string_view kept = text.substr(0, cut);
    std::string shown = utf8 ? std::string(kept) : Cp1251ToUtf8(kept);
    if (cut < text.size())
        shown += "\u2026 (" + std::to_string(text.size()) + " bytes)";
    return "\"" + shown + "\"";
}

bool ReadPlanetEdits(std::istream& in, const TListPlanets& planets,
                     const std::function<void(const PlanetEdit&)>& onEdit, std::string& error)
{
    std::string line;
    std::uint64_t total = 0;
    LineRead read = ReadBoundedLine(in, line, total);
    if (read != LineRead::Line && read != LineRead::End) {
        error = LineLabel(1) + ReadFault(read);
        return false;
    }
    // Has to go before the captions are parsed, or the mark would stick to the first one and make
    // it unknown.
    if (line.rfind("\xEF\xBB\xBF", 0) == 0)
        line.erase(0, 3);
    std::vector<Field> columns;
    if (read == LineRead::End || !ParseCaptions(line, columns)) {
        error = LineLabel(1) + "the caption line must name columns among #, X, Y and Size, with #";
        if (read == LineRead::Line)
            error += "; it is " + QuotedForMessage(line);
        return false;
    }
    for (int lineNumber = 2;; ++lineNumber) {
        read = ReadBoundedLine(in, line, total);
        if (read == LineRead::End)
            return true;
        if (read != LineRead::Line) {
            error = LineLabel(lineNumber) + ReadFault(read);
            return false;
        }
        if (TrimmedChars(WordDelims(), line).empty())
            continue;
        PlanetEdit edit;
        std::string fault;
        if (!ParseEditLine(line, columns, planets, edit, fault)) {
            error = LineLabel(lineNumber) + fault;
            return false;
        }
        // The callback may change the very table that planets refers to; the next line is then
        // checked against the changed table.
        onEdit(edit);
    }
}

void ApplyPlanetEdit(const PlanetEdit& edit, TListPlanets& planets)
{
    if (edit.x)
        planets.SetCell(pcol::kX, edit.row, *edit.x);
    if (edit.y)
        planets.SetCell(pcol::kY, edit.row, *edit.y);
    if (edit.size) {
        // A size goes into all three columns, so what kPop and kInd held before is overwritten.
        for (int col : {pcol::kSize, pcol::kPop, pcol::kInd})
            planets.SetCell(col, edit.row, *edit.size);
    }
}

} // namespace quendril::cli
