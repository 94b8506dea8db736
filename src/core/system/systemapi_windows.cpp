/*
 * Does its work through the wide Windows calls while callers pass and receive UTF-8: names go
 * through Widened on the way in and Utf8OfWide on the way out. File queries report failure by
 * value, and MakePrivateTempFolder throws with the system's wording from WindowsErrorText.
 * UseByteStandardStreams changes state of the whole process, the stream modes and the console's
 * code page, and arranges for the code page to be put back at exit.
 */
#include "systemapi.h"

#include <clocale>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <locale.h>
#include <stdexcept>
#include <windows.h>
#include <shellapi.h>

namespace quendril {

std::wstring Widened(const std::string& utf8)
{
    // The conversion call treats a length of 0 as an error, so empty text is answered here.
    if (utf8.empty())
        return {};
    // The first call only measures, the second fills. The length is passed explicitly, so no
    // terminator is counted: the two bytes of an e with an acute accent give a size of 1.
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

std::string Utf8OfWide(const std::wstring& wide)
{
    if (wide.empty())
        return {};
    // Measured and then filled, as in Widened: a single accented e gives a size of 2 here.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size, nullptr,
                          nullptr);
    return utf8;
}

std::string WindowsErrorText(unsigned long code)
{
    wchar_t* text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address in
    // the pointer, hence the cast of &text and the LocalFree below. IGNORE_INSERTS leaves marks
    // such as %1 alone, since no arguments are given for them.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length ? std::wstring(text, length) : L"Windows error " + std::to_wstring(code);
    if (text)
        ::LocalFree(text);
    // System messages usually end in a full stop and a line break; both go, so the text can close
    // a longer message.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ' ||
                                message.back() == L'.'))
        message.pop_back();
    return Utf8OfWide(message);
}

std::filesystem::path FsPath(const std::string& name) { return Widened(name); }

std::string Utf8Name(const std::filesystem::path& path) { return Utf8OfWide(path.wstring()); }

FileKind KindOfFile(const std::string& name)
{
    const DWORD attributes = ::GetFileAttributesW(Widened(name).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        // Translates the Windows code into errno, so a caller can tell a file that is absent from
        // one it may not see. A code outside these few, such as a sharing violation, becomes EIO.
        errno = error == ERROR_ACCESS_DENIED ? EACCES
              : error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ? ENOENT
                                                                                                               : EIO;
        return FileKind::Missing;
    }
    // Tested first, because whatever carries neither the folder nor the device flag counts as
    // Regular.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return FileKind::Folder;
    return attributes & FILE_ATTRIBUTE_DEVICE ? FileKind::Other : FileKind::Regular;
}

int OpenForReadingError(const std::string& name)
{
    const int fd = ::_wopen(Widened(name).c_str(), _O_RDONLY | _O_BINARY);
    if (fd < 0)
        return errno;
    ::_close(fd);
    return 0;
}

bool FileSizeAndTime(const std::string& name, std::uint64_t& size, std::int64_t& modifiedNs)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(Widened(name).c_str(), GetFileExInfoStandard, &data))
        return false;
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 give 4294967301.
    size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    const std::uint64_t ticks = (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                data.ftLastWriteTime.dwLowDateTime;
    modifiedNs = static_cast<std::int64_t>(ticks) * 100; // 100 ns since 1601
    return true;
}

std::string MakePrivateTempFolder(const std::string& prefix)
{
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    // On success the length leaves out the terminator; a buffer too small yields the size needed,
    // which is above MAX_PATH. The path ends in a backslash, so the prefix can follow it directly.
    if (length == 0 || length > MAX_PATH)
        throw std::runtime_error("cannot find the temporary folder: " + WindowsErrorText(::GetLastError()));
    const std::wstring base = std::wstring(folder, length) + Widened(prefix);
    static const wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    // The process id sits in the upper half, so two processes that get here in the same tick start
    // from different seeds.
    unsigned long long seed = ::GetTickCount64() ^ (static_cast<unsigned long long>(::GetCurrentProcessId()) << 32);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::wstring name = base;
        for (int i = 0; i < 6; ++i) {
            // The product wraps modulo 2 to the 64th, which is well defined for unsigned values.
            // The letter comes from the upper bits, because the low bits of such a generator
            // repeat in short cycles. The remainder 0 to 35 indexes the 36 characters.
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            name += kLetters[(seed >> 33) % 36];
        }
        // The user's own temporary folder already keeps other users out; the
        // new folder inherits that.
        if (::CreateDirectoryW(name.c_str(), nullptr))
            return Utf8OfWide(name);
        // Only a clash with an existing name is worth another try, and since the seed carries on,
        // that try gets new letters. Another error ends the loop at once.
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    throw std::runtime_error("cannot make a temporary folder: " + WindowsErrorText(::GetLastError()));
}

std::vector<std::string> ProgramArguments(int, char**)
{
    int count = 0;
    // The parameters are ignored because argv comes in the process's code page, which may lack
    // some characters; the command line is split again from its UTF-16 form. The array and its
    // strings are one allocation, freed by one LocalFree. On failure the list is empty, and index
    // 0, the program's name, is skipped.
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; wide && i < count; ++i)
        args.push_back(Utf8OfWide(wide[i]));
    if (wide)
        ::LocalFree(wide);
    return args;
}

void UseByteStandardStreams()
{
    // In text mode the runtime would write each line feed as a carriage return and line feed, and
    // take Ctrl-Z in the input as its end.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // Static, so that the exit handler, a plain function without captures, can still reach it. It
    // is 0 when there is no console, and then nothing is changed.
    static const UINT consoleCodePage = ::GetConsoleOutputCP();
    if (consoleCodePage != 0 && consoleCodePage != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8))
        std::atexit([] { ::SetConsoleOutputCP(consoleCodePage); });
}

long double StrtoldInCLocale(const char* text, char** end)
{
#ifdef __MINGW32__
    // MinGW's own conversion keeps the 80-bit long double that Linux has, but
    // reads the locale's decimal point and has no form with a locale: the text
    // is cut where the C locale stops, at the locale's point, and its '.'
    // becomes that point.
    const std::string point = std::localeconv()->decimal_point;
    // With the locale's point already a '.', the text can be parsed in place and end needs no
    // correction.
    if (point.empty() || point == ".")
        return ::__mingw_strtold(text, end);
    std::string local(text);
    // With a comma as point, "1.5,7" is cut to "1.5" and then becomes "1,5". Without the cut,
    // "1,5" would be read as one and a half, where the C locale stops after the 1.
    local = local.substr(0, local.find(point));
    const std::size_t dot = local.find('.');
    if (dot != std::string::npos)
        local.replace(dot, 1, point);
    char* localEnd = nullptr;
    const long double value = ::__mingw_strtold(local.c_str(), &localEnd);
    // Maps the stop position back to the caller's text. With a point of two bytes, "1.5" grows to
    // four bytes; used is 4, past the dot at 1, so it drops to 3.
    std::size_t used = static_cast<std::size_t>(localEnd - local.c_str());
    if (dot != std::string::npos && used > dot)
        used -= point.size() - 1;
    if (end)
        *end = const_cast<char*>(text) + used;
    return value;
#else
    // Created once on the first call and kept for the life of the process.
    static const _locale_t cLocale = ::_create_locale(LC_ALL, "C");
    return ::_strtold_l(text, end, cLocale);
#endif
}

} // namespace quendril
