// The header parse and the line split on arbitrary bytes.
#include "fuzzcheck.h"
#include "vexmorreport.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace quendril;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    static const std::string path = "/tmp/quendril-fuzz-header-" + std::to_string(::getpid()) + ".rep";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    TVexmorReport report;
    bool accepted = report.LoadReport(path);
    if (accepted) {
        FUZZ_CHECK(!report.GameName().empty());
        FUZZ_CHECK(report.NumTurn() >= 0 && report.SizeMap() > 0 && report.Planets() > 0 && report.Races() > 0);
    } else {
        FUZZ_CHECK(report.GameName().empty() && report.RaceOwner().empty() && report.NumTurn() == -1);
    }
    for (std::string_view line : report.Lines)
        FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
    // Writing the lines and reading them back gives the same lines.
    std::string written = report.TextBytes();
    TVexmorReport again;
    again.SetTextBytes(written);
    FUZZ_CHECK(again.Lines == report.Lines);
    FUZZ_CHECK(again.TextBytes() == written);
    // A text with CR LF line ends only comes back byte for byte.
    if (bytes.find('\r') == std::string::npos && bytes.find('\n') == std::string::npos)
        FUZZ_CHECK(written == bytes);
    return 0;
}
