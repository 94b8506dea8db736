#pragma once
// One report: its text as 8-bit lines and the values read from its header.
#include "filestamp.h"
#include "reportlines.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quendril {

// A file that exists but cannot be read or written. Not handled by the
// document: it ends the command and the application's top-level handler
// shows its text.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Takes bytes slice by slice, as they go to a file.
using ByteSink = std::function<void(std::string_view)>;

class TVexmorReport {
public:
    TVexmorReport();

    // The report text. CR LF, a lone LF and a lone CR each end a line;
    // TrailingLineBreak tells whether the text ended with a line end, so an
    // unedited file is written back byte for byte.
    ReportLines Lines;
    bool TrailingLineBreak = true;

    const std::string& FileNameReport() const { return fileNameReport_; }
    const std::string& GameName() const { return gameName_; }
    const std::string& RaceOwner() const { return raceOwner_; }
    bool ItsFullReport() const { return itsFullReport_; }
    std::int32_t NumTurn() const { return numTurn_; }
    std::int32_t SizeMap() const { return sizeMap_; }
    std::int32_t Races() const { return races_; }
    std::int32_t Planets() const { return planets_; }
    const std::string& VersionRep() const { return versionRep_; }
    const std::string& DateRep() const { return dateRep_; }

    bool LoadReport(const std::string& fileName);
    bool ParseHeader();
    static std::string ParseReportDate(const std::string& dateText);

    // Replace Lines with a file's text; throws FileError when it cannot be read.
    void LoadLinesFromFile(const std::string& fileName);
    // The whole list as the bytes written to disk.
    std::string TextBytes() const;
    // The same bytes in slices of about a mebibyte, so no copy of the whole text is made.
    void WriteText(const ByteSink& sink) const;
    // Replace Lines from bytes as a file holds them.
    void SetTextBytes(const std::string& bytes);

    // The file as LoadLinesFromFile last read it; a save onto it sets it anew.
    const FileStamp& LoadedStamp() const { return loadedStamp_; }
    void SetLoadedStamp(const FileStamp& stamp) { loadedStamp_ = stamp; }

    // Hooks the window sets: let pending events run once per header line
    // fetched, and show the busy cursor over the document.
    std::function<void()> OnProcessEvents;
    std::function<void(bool busy)> OnBusy;

private:
    void ResetHeader();
    void ParseTitleLine(const std::string& line);
    void ParseVersionLine(const std::string& line);
    void ParseSizeLine(const std::string& line);

    std::string fileNameReport_;
    std::string gameName_;
    std::string raceOwner_;
    bool itsFullReport_ = false;
    std::int32_t numTurn_ = -1;
    std::int32_t sizeMap_ = -1;
    std::int32_t races_ = -1;
    std::int32_t planets_ = -1;
    std::string versionRep_;
    std::string dateRep_;
    FileStamp loadedStamp_;
};

// True when the name is an existing file (a folder is not).
bool FileExists(const std::string& fileName);

} // namespace quendril
