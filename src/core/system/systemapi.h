#pragma once
// What the core asks of the operating system besides the safe save (savefile.h):
// file names, reading, temporary folders, the program's arguments and standard
// streams, numbers read in the C locale. Each has a POSIX and a Windows form
// (systemapi_posix.cpp, systemapi_windows.cpp). Names are UTF-8 everywhere in
// the program; the Windows form widens them at every system call, so a folder
// with a Cyrillic name works there too.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quendril {

// The name as std::filesystem and the file streams take it.
std::filesystem::path FsPath(const std::string& name);
std::string Utf8Name(const std::filesystem::path& path);

// True when the name is an existing file (a folder is not); links are followed.
bool IsRegularFile(const std::string& name);

enum class FileKind { Missing, Regular, Folder, Pipe, Other };
// What the name leads to, links followed; Missing with errno set when it
// cannot be examined. A pipe or a socket is a Pipe, a device Other.
FileKind KindOfFile(const std::string& name);

// 0 when the file opens for reading, else the errno that says why not.
int OpenForReadingError(const std::string& name);
// The size and the modification time (nanoseconds since an epoch of the
// system's own) of an existing file; false when it cannot be examined.
bool FileSizeAndTime(const std::string& name, std::uint64_t& size, std::int64_t& modifiedNs);

enum class ReadResult { Read, CannotOpen, ReadError };
// The whole file in one sized read; on failure errno says why.
ReadResult ReadWholeFile(const std::string& name, std::string& bytes);

// A new empty folder in the system's temporary folder that only this user may
// enter, named prefix and six random characters. Throws std::runtime_error.
std::string MakePrivateTempFolder(const std::string& prefix);

// The arguments after the program's name, in UTF-8 (on Windows taken from the
// wide command line, since argv there is in the ANSI code page).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Standard input and output carry bytes as they are: no CR LF translation on
// Windows, and a console there shows UTF-8.
void UseByteStandardStreams();

// strtold as in the C locale, whatever locale the program has set.
long double StrtoldInCLocale(const char* text, char** end);

#ifdef _WIN32
std::wstring Widened(const std::string& utf8);
std::string Utf8OfWide(const std::wstring& wide);
// The system's text for a GetLastError() code, in UTF-8.
std::string WindowsErrorText(unsigned long code);
#endif

} // namespace quendril
