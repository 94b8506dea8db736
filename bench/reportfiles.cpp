#include "reportfiles.h"

#include "reportgenerator.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace quendril {

namespace {

[[noreturn]] void Fail(const std::string& what)
{
    std::perror(what.c_str());
    std::exit(1);
}

} // namespace

ReportFiles::ReportFiles()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quendril-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        Fail(pattern);
    folder_ = pattern;
}

ReportFiles::~ReportFiles()
{
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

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
    if (std::fclose(out) != 0 || !written)
        Fail(path);
    return paths_.emplace(planets, path).first->second;
}

std::uintmax_t ReportFiles::Bytes(int planets) { return std::filesystem::file_size(Path(planets)); }

std::string ReportFiles::Scratch(const std::string& name) const
{
    return (std::filesystem::path(folder_) / name).string();
}

ReportFiles& Files()
{
    static ReportFiles files;
    return files;
}

} // namespace quendril
