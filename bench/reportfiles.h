#pragma once
// Generated reports on disk, one per planet count, written on first use into
// a private temporary folder that goes away with the object.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace quendril {

class ReportFiles {
public:
    ReportFiles();
    ~ReportFiles();
    ReportFiles(const ReportFiles&) = delete;
    ReportFiles& operator=(const ReportFiles&) = delete;

    // The same counts and seeds in every suite, so their figures compare.
    static int RacesFor(int planets);
    static unsigned SeedFor(int planets);

    // Exits the program when the file cannot be written: no figure would mean anything.
    const std::string& Path(int planets);
    std::uintmax_t Bytes(int planets);
    // A path in the private folder for files a benchmark writes itself.
    std::string Scratch(const std::string& name) const;

private:
    std::string folder_;
    std::map<int, std::string> paths_;
};

// The one set of generated reports a benchmark program shares.
ReportFiles& Files();

// The floor every figure is set against, the least any reader pays: read the
// file and split it into lines and words. Returns the number of words.
std::size_t ReadAndSplit(const std::string& path);

} // namespace quendril
