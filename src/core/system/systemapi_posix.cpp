/*
 * Answers questions about files, folders, arguments and number parsing straight through POSIX
 * calls, passing names on as the bytes they are. Failures come back as values (Missing, an errno
 * number or false), except in MakePrivateTempFolder, which throws. The functions share no state.
 */
#include "systemapi.h"

#include <cerrno>
#include <fcntl.h>
#include <locale.h>
#include <stdexcept>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quendril {

std::filesystem::path FsPath(const std::string& name) { return name; }

std::string Utf8Name(const std::filesystem::path& path) { return path.string(); }

FileKind KindOfFile(const std::string& name)
{
    struct stat info {};
    // stat follows symbolic links, so a link is judged by its target and a dangling one counts as
    // Missing, like any other failure here.
    if (::stat(name.c_str(), &info) != 0)
        return FileKind::Missing;
    if (S_ISREG(info.st_mode))
        return FileKind::Regular;
    if (S_ISDIR(info.st_mode))
        return FileKind::Folder;
    if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))
        return FileKind::Pipe;
    return FileKind::Other;
}

int OpenForReadingError(const std::string& name)
{
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

bool FileSizeAndTime(const std::string& name, std::uint64_t& size, std::int64_t& modifiedNs)
{
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0)
        return false;
    size = static_cast<std::uint64_t>(info.st_size);
    modifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return true;
}

std::string MakePrivateTempFolder(const std::string& prefix)
{
    // mkdtemp overwrites the six X's in place, so it needs this writable string, which then holds
    // the finished name. The folder is created with access for its owner only.
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder in " + pattern);
    return pattern;
}

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    // With argc at 0, argv + 1 would lie past argv + argc, hence the test.
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

void UseByteStandardStreams() {}

long double StrtoldInCLocale(const char* text, char** end)
{
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return ::strtold_l(text, end, cLocale);
}

} // namespace quendril
