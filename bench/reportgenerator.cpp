/*
 * Builds a whole report in memory from one seeded random stream. GenerateReport first draws a
 * Universe, which fixes the race names, the owner of each planet and the printing order, and then
 * writes header, status table and planet sections from it through the same Writer. Since the
 * Writer holds both the random state and the output, adding, dropping or moving a single draw
 * changes what follows it for a given seed.
 */
#include "reportgenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

namespace quendril {

namespace {

// Windows-1251 syllables: Ка, Ро, Ми, Зу, Ле, Тан, Вер, Шо.
const char* const kCyrillic[] = {"\xCA\xE0", "\xD0\xEE", "\xCC\xE8", "\xC7\xF3",
                                 "\xCB\xE5", "\xD2\xE0\xED", "\xC2\xE5\xF0", "\xD8\xEE"};
const char* const kLatin[] = {"Kr", "Zo", "Tha", "Ve", "Mor", "Ix", "Qua", "Dun"};
const char* const kProduction[] = {"Capital", "Materials", "Research", "Drive", "Weapons", "Shields", "Cargo"};
const char* const kSeparators[] = {" ", "  ", "\t", " \t ", "   ", "\t\t"};

// Couples the random stream with the text built so far. Line draws its own separators, so even the
// spacing uses up random numbers.
class Writer {
public:
    explicit Writer(unsigned seed) : random_(seed) {}

    // The remainder is taken by hand because the standard fixes the output of mt19937 but not that
    // of its distributions, which may differ between libraries. For n of 0 the answer is 0 and
    // nothing is drawn.
    unsigned Below(unsigned n) { return n == 0 ? 0 : static_cast<unsigned>(random_() % n); }

    // The index at the end keeps names apart even when the syllables agree. Latin index 9 starts
    // with syllable 1, "Zo"; a draw of 3 adds syllable (1 + 3) % 8 = 4, giving "ZoMor9".
    std::string Name(unsigned index, bool cyrillic)
    {
        const char* const* syllables = cyrillic ? kCyrillic : kLatin;
        std::string name = syllables[index % 8];
        name += syllables[(index / 8 + Below(8)) % 8];
        return name + std::to_string(index);
    }

    std::string Fixed(double value)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f", value);
        return text;
    }

    // Words joined by a random run of blanks and tabs, sometimes indented.
    void Line(const std::vector<std::string>& words)
    {
        // About one line in four is indented.
        if (Below(4) == 0)
            out_ += kSeparators[Below(6)];
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (i > 0)
                out_ += kSeparators[Below(6)];
            out_ += words[i];
        }
        out_ += "\r\n";
    }
    void Text(const std::string& line) { out_ += line + "\r\n"; }
    // Moves the text out, so it has to be the last call on the writer.
    std::string Take() { return std::move(out_); }

private:
    std::mt19937 random_;
    std::string out_;
};

// Negative, so that they cannot clash with a race index: an owner of 0 or more is a race.
enum Owner : int { kUninhabited = -1, kUnidentified = -2 };

struct Universe {
    int sizeMap = 0;
    std::vector<std::string> races; // races[0] is the report's own race
    std::vector<int> owner;         // by planet number - 1: a race index or an Owner
    std::vector<int> order;         // planet numbers in the order they are printed
};

Universe MakeUniverse(int planets, int races, Writer& w)
{
    Universe u;
    // The side grows with the square root of the planet count, so that larger maps are not much
    // more crowded: 1000 planets give 732, 10000 give 2100.
    u.sizeMap = 100 + static_cast<int>(20 * std::sqrt(static_cast<double>(planets)));
    // Even indexes get Cyrillic names, so the report's own race, index 0, is Cyrillic for any
    // seed.
    for (int r = 0; r < races; ++r)
        u.races.push_back(w.Name(static_cast<unsigned>(r), r % 2 == 0));
    u.owner.resize(static_cast<std::size_t>(planets));
    for (int n = 0; n < planets; ++n) {
        // 0 to 3 means a race, 4 to 6 uninhabited, 7 to 9 unidentified: about 40, 30 and 30
        // percent. A second draw picks the race. With few planets a race may end up with none.
        unsigned kind = w.Below(10);
        u.owner[static_cast<std::size_t>(n)] =
            kind < 4 ? static_cast<int>(w.Below(static_cast<unsigned>(races))) : (kind < 7 ? kUninhabited : kUnidentified);
    }
    u.order.resize(static_cast<std::size_t>(planets));
    std::iota(u.order.begin(), u.order.end(), 1);
    // Our own Fisher-Yates: std::shuffle's draws differ between standard
    // libraries, and the same seed must give the same file everywhere.
    for (std::size_t i = u.order.size(); i > 1; --i)
        std::swap(u.order[i - 1], u.order[w.Below(static_cast<unsigned>(i))]);
    return u;
}

void WriteHeader(const Universe& u, int planets, Writer& w)
{
    w.Text(u.races[0] + " Report for Vexmor Galaxy7 Turn 12 Mon Mar 05 12:00:00 2001");
    w.Text("Vexmor version 2.1-beta");
    w.Text("Size: " + std::to_string(u.sizeMap) + " Planets: " + std::to_string(planets) +
           " Players: " + std::to_string(u.races.size()));
    w.Text("");
    w.Text("Message of the turn: the game master wishes everybody luck.");
    w.Text("\t Orders are due on Friday.");
    w.Text("");
}

void WriteStatus(const Universe& u, Writer& w)
{
    // Counted from the owners, so the planet column agrees with the sections written later.
    std::vector<int> counts(u.races.size(), 0);
    for (int owner : u.owner)
        if (owner >= 0)
            ++counts[static_cast<std::size_t>(owner)];
    w.Text("\t\tStatus of Players (total " + std::to_string(u.races.size()) + ")");
    w.Text("");
    w.Line({"N", "D", "W", "S", "C", "P", "I", "#", "R", "V"});
    for (std::size_t r = 0; r < u.races.size(); ++r) {
        // The draws sit inside braces, where C++ evaluates from left to right. As plain function
        // arguments their order would be unspecified, and the same seed could give different
        // files. PlanetWords relies on this too.
        w.Line({u.races[r], w.Fixed(1 + w.Below(900) / 100.0), w.Fixed(1 + w.Below(500) / 100.0),
                w.Fixed(1 + w.Below(300) / 100.0), w.Fixed(1 + w.Below(200) / 100.0),
                w.Fixed(w.Below(10000000) / 100.0), w.Fixed(w.Below(5000000) / 100.0),
                std::to_string(counts[r]), w.Below(3) == 0 ? "War" : "Peace", r == 0 ? "-" : u.races[0],
                w.Below(2) == 0 ? "online" : "away"});
    }
    w.Text("");
}

std::vector<std::string> PlanetWords(const Universe& u, int number, Writer& w)
{
    // Planet numbers start at 1, the owner list at 0.
    int owner = u.owner[static_cast<std::size_t>(number - 1)];
    // Drawn in hundredths below the map size: for a size of 732 the range is 0.00 to 731.99.
    auto coordinate = [&] { return w.Fixed(w.Below(static_cast<unsigned>(u.sizeMap) * 100) / 100.0); };
    std::vector<std::string> words = {std::to_string(number), coordinate(), coordinate()};
    // The words must match the section's heading in number and order: 3 for unidentified planets,
    // 8 for uninhabited ones and 13 for those of a race. A new column has to be added in both
    // places.
    if (owner == kUnidentified)
        return words;
    words.push_back(w.Name(static_cast<unsigned>(number), w.Below(2) == 0));
    words.push_back(w.Fixed(w.Below(250000) / 100.0));
    if (owner == kUninhabited) {
        words.insert(words.end(), {w.Fixed(w.Below(1000) / 100.0), w.Fixed(w.Below(500) / 100.0),
                                   w.Fixed(w.Below(500) / 100.0)});
        return words;
    }
    words.insert(words.end(), {w.Fixed(w.Below(250000) / 100.0), w.Fixed(w.Below(250000) / 100.0),
                               w.Fixed(w.Below(1000) / 100.0), kProduction[w.Below(7)],
                               w.Fixed(w.Below(10000) / 100.0), w.Fixed(w.Below(10000) / 100.0),
                               w.Fixed(w.Below(10000) / 100.0), std::to_string(w.Below(5))});
    return words;
}

// Goes through all planets in their shuffled order and prints those of one owner, so a report
// costs planets times sections.
void WriteSection(const Universe& u, int owner, const std::string& title,
                  const std::vector<std::string>& heading, Writer& w)
{
    bool any = false;
    for (int number : u.order) {
        if (u.owner[static_cast<std::size_t>(number - 1)] != owner)
            continue;
        // Title and heading wait for the first match, so an owner without planets leaves no empty
        // section.
        if (!any) {
            w.Text(title);
            w.Text("");
            w.Line(heading);
            any = true;
        }
        w.Line(PlanetWords(u, number, w));
    }
    if (any)
        w.Text("");
}

} // namespace

std::string GenerateReport(int planets, int races, unsigned seed)
{
    // Below 1 there would be no race 0 to name in the header, so both counts are raised to 1.
    planets = std::max(planets, 1);
    races = std::max(races, 1);
    Writer w(seed);
    Universe u = MakeUniverse(planets, races, w);
    // These steps draw from the same stream, so their order is part of what a seed means.
    WriteHeader(u, planets, w);
    WriteStatus(u, w);
    const std::vector<std::string> raceHeading = {"#", "X", "Y", "N", "S", "P", "I", "R", "P", "$", "M", "C", "L"};
    WriteSection(u, 0, "Your Planets", raceHeading, w);
    // Starts at 1 because race 0 has its planets under "Your Planets".
    for (int r = 1; r < races; ++r)
        WriteSection(u, r, "\t" + u.races[static_cast<std::size_t>(r)] + "  Planets", raceHeading, w);
    WriteSection(u, kUninhabited, "Uninhabited Planets", {"#", "X", "Y", "N", "S", "R", "$", "M"}, w);
    WriteSection(u, kUnidentified, "Unidentified Planets", {"#", "X", "Y"}, w);
    w.Text("Your Groups");
    w.Text("");
    w.Line({"G", "#", "T", "D", "W", "S", "C"});
    w.Line({"1", "10", "Scout", "1.00", "0", "0", "0"});
    w.Text("");
    return w.Take();
}

} // namespace quendril
