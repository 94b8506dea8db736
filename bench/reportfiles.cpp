/*
 * Keeps generated reports in a temporary folder and measures the plain cost of reading one. Path
 * generates and writes a report the first time a planet count is asked for and afterwards returns
 * the remembered path; Bytes goes through it, so it too can create the file. Files shares one such
 * set across the program, and its folder is removed when the program exits normally.
 */
#include "reportfiles.h"

#include "reportgenerator.h"
#include "textutils.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace quendril {

namespace {

// perror reads errno, so call this straight after the failure. std::exit still destroys static
// objects, which lets the set held by Files remove its folder.
[[noreturn]] void Fail(const std::string& what)
{
    std::perror(what.c_str());
    std::exit(1);
}

} // namespace

ReportFiles::ReportFiles()
{
    // mkdtemp replaces the six X in place, so the string must be writable and afterwards holds the
    // real folder name.
    std::string pattern = (std::filesystem::temp_directory_path() / "quendril-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        Fail(pattern);
    folder_ = pattern;
}

ReportFiles::~ReportFiles()
{
    // With an error code, remove_all reports a failed removal there and does not throw out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

// 1000 planets give 5 races, 100000 give 25.
int ReportFiles::RacesFor(int planets) { return 5 + planets / 5000; }

unsigned ReportFiles::SeedFor(int planets) { return 20010305u + static_cast<unsigned>(planets); }

const std::string& ReportFiles::Path(int planets)
{
    auto found = paths_.find(planets);
    if (found != paths_.end())
        return found->second;
    const std::string path = Scratch("report-" + std::to_string(planets) + ".rep");
    const std::string bytes = GenerateReport(planets, RacesFor(planets), SeedFor(planets));
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        Fail(path);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose stands first so that the file is closed even after a short write. It also flushes, so
    // its result counts as part of the write.
    if (std::fclose(out) != 0 || !written)
        Fail(path);
    // References into a std::map stay valid when later counts are added, so callers may keep this
    // one.
    return paths_.emplace(planets, path).first->second;
}

std::uintmax_t ReportFiles::Bytes(int planets) { return std::filesystem::file_size(Path(planets)); }

std::string ReportFiles::Scratch(const std::string& name) const
{
    return (std::filesystem::path(folder_) / name).string();
}

namespace {

std::string ReadBytes(const std::string& path)
{
    std::string bytes;
    if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
        std::fseek(in, 0, SEEK_END);
        // ftell returns -1 on failure, which is taken as size 0. The second resize cuts the string
        // to what was really read.
        bytes.resize(static_cast<std::size_t>(std::max(std::ftell(in), 0L)));
        std::fseek(in, 0, SEEK_SET);
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
        std::fclose(in);
    }
    return bytes;
}

} // namespace

std::size_t ReadAndSplit(const std::string& path)
{
    const std::string bytes = ReadBytes(path);
    std::string_view text(bytes);
    std::size_t words = 0;
    while (!text.empty()) {
        std::size_t end = text.find_first_of("\r\n");
        words += SplitWords(WordDelims(), text.substr(0, end)).size();
        if (end == std::string_view::npos)
            break;
        // CR LF counts as one line end: in "ab\r\ncd" end is 2 and becomes 4, leaving "cd". A lone
        // CR or LF moves on by one.
        end += (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
        text.remove_prefix(end);
    }
    return words;
}

ReportFiles& Files()
{
    static ReportFiles files;
    return files;
}

} // namespace quendril
