/*
 * Turns the words after the command into settings, opens the report, runs the survey and prints
 * its sections. Faults in the words are found before the report is opened, apart from --wrap,
 * whose check needs the loaded map size. They go back through usageProblem, while a refused report
 * is told on err by Open itself.
 */
#include "clisurvey.h"

#include "clireport.h"
#include "numbers.h"
#include "survey.h"
#include "surveytext.h"

#include <cmath>
#include <optional>
#include <ostream>

namespace quendril::cli {

namespace {

constexpr int kOk = 0;
constexpr int kRefused = 1;
constexpr int kUsage = 2;

// An empty optional means the option was not given, so its default can wait until the map size is
// known.
struct SurveyArgs {
    std::string report;
    std::optional<double> minDistance;
    std::optional<double> radius;
    bool wrap = false;
};

// A positive real number by the real-number conversion, or the problem.
std::optional<double> PositiveValue(const std::string& option, const std::string* text, std::string& problem)
{
    if (!text) {
        problem = option + " needs a value";
        return std::nullopt;
    }
    const std::optional<double> value = StrToDouble(*text);
    // A NaN would pass the last test, since comparing it gives false, and infinity is above 0;
    // isfinite is what keeps both out.
    if (!value || !std::isfinite(*value) || *value <= 0) {
        problem = option + " takes a number above 0, not \"" + *text + "\"";
        return std::nullopt;
    }
    return value;
}

std::optional<SurveyArgs> ParseArgs(const std::vector<std::string>& args, std::string& problem)
{
    SurveyArgs parsed;
    bool haveReport = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The next word is taken as the value whatever it looks like: "--radius --wrap" fails
        // because "--wrap" is not a number.
        const std::string* next = i + 1 < args.size() ? &args[i + 1] : nullptr;
        if (arg == "--min-distance" || arg == "--radius") {
            std::optional<double> value = PositiveValue(arg, next, problem);
            if (!value)
                return std::nullopt;
            (arg == "--radius" ? parsed.radius : parsed.minDistance) = value;
            // Steps over the value, which would otherwise be read as the REPORT. A repeated option
            // overwrites the earlier value.
            ++i;
        } else if (arg == "--wrap") {
            parsed.wrap = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" is too short to get here and is taken as the REPORT.
            problem = "survey has no option \"" + arg + "\"";
            return std::nullopt;
        } else if (haveReport) {
            problem = "survey takes one REPORT";
            return std::nullopt;
        } else {
            parsed.report = arg;
            haveReport = true;
        }
    }
    if (!haveReport) {
        problem = "survey takes one REPORT";
        return std::nullopt;
    }
    return parsed;
}

void PrintSection(const SurveySection& section, std::ostream& out)
{
    out << section.header << '\n';
    auto line = [&out](const std::vector<std::string>& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i)
            out << (i > 0 ? "\t" : "") << Utf8(cells[i]);
        out << '\n';
    };
    line(section.captions);
    for (const std::vector<std::string>& row : section.rows)
        line(row);
}

} // namespace

int Survey(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, std::string& usageProblem)
{
    const std::optional<SurveyArgs> parsed = ParseArgs(args, usageProblem);
    if (!parsed)
        return kUsage;
    OpenedReport& opened = RunReport();
    // usageProblem stays empty on this way out, so the caller returns the status without printing
    // the usage text.
    if (!opened.Open(parsed->report, err))
        return kRefused;
    const std::int32_t sizeMap = opened.planets.SizeMap();
    if (parsed->wrap && sizeMap <= 0) {
        usageProblem = "--wrap needs a map size above 0; this report's is " + std::to_string(sizeMap);
        return kUsage;
    }
    SurveySettings settings = DefaultSurveySettings(sizeMap);
    // Each given value replaces only its own default: with a map size of 200 and --radius 15, the
    // minimum distance stays at the 2 that the usage text promises.
    settings.minDistance = parsed->minDistance.value_or(settings.minDistance);
    settings.radius = parsed->radius.value_or(settings.radius);
    settings.joinedEdges = parsed->wrap;
    const SurveyResult result = RunSurvey(opened.planets, opened.races, settings);
    for (const SurveySection& section : SurveySections(result, opened.planets, opened.races))
        PrintSection(section, out);
    return kOk;
}

} // namespace quendril::cli
