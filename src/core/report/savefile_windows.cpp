/*
 * Saves a file by writing a hidden temporary file in the target's folder and moving it over the
 * target once complete. SaveFileSafely resolves a link, inspects the target and removes leftovers
 * of earlier runs, then takes TempFile through Write, Close and MoveTo. The handle has to be
 * closed before the move, because it was opened without sharing. TempPrefix serves both the
 * creation of these files and the search for old ones. Messages show the path as the caller gave
 * it, while system calls get the wide form.
 */
#include "savefile.h"

#include "systemapi.h"
#include "vexmorreport.h"

#include <vector>
#include <windows.h>

namespace quendril {

namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& reason)
{
    throw FileError("Cannot save file \"" + path + "\": " + reason);
}

// To be called straight after the call that failed, since a later system call may overwrite the
// error code.
[[noreturn]] void FailLastError(const std::string& path) { Fail(path, WindowsErrorText(::GetLastError())); }

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

std::wstring FolderOf(const std::wstring& path)
{
    // The separator stays on the folder: "C:\a\b.rep" gives "C:\a\". "C:b.rep", which is relative
    // to the drive's current folder, gives "C:", and a bare name gives ".".
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return path.size() >= 2 && path[1] == L':' ? path.substr(0, 2) : std::wstring(L".");
    return path.substr(0, slash + 1);
}

std::wstring NameOf(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    // Takes the drive off a name such as "C:b.rep", which has no separator to split at.
    return name.size() >= 2 && name[1] == L':' ? name.substr(2) : name;
}

// A link is saved through, so the link itself stays a link.
std::wstring ResolvedTarget(const std::wstring& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    // Only a reparse point can lead elsewhere. A path whose attributes cannot be read goes back as
    // given, for InspectTarget to judge.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return path;
    // Opening the path follows the link. Access 0 is enough to ask for the final name, and full
    // sharing avoids conflicts with programs that have the file open. The backup flag lets a
    // folder be opened too, so that InspectTarget can refuse it.
    const HANDLE file = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return path; // a dangling link is replaced by the file
    std::wstring resolved(MAX_PATH, L'\0');
    DWORD length = ::GetFinalPathNameByHandleW(file, resolved.data(), static_cast<DWORD>(resolved.size()), 0);
    // On success the length leaves out the closing zero; when the buffer is too small it is the
    // size needed. A length that does not fit therefore calls for a second try with a larger
    // buffer.
    if (length >= resolved.size()) {
        resolved.resize(length + 1);
        length = ::GetFinalPathNameByHandleW(file, resolved.data(), static_cast<DWORD>(resolved.size()), 0);
    }
    ::CloseHandle(file);
    // Zero means the call failed; a length that still does not fit means the name grew between the
    // two calls.
    if (length == 0 || length >= resolved.size())
        return path;
    resolved.resize(length);
    return resolved;
}

struct TargetInfo {
    bool exists;
    DWORD attributes;
};

TargetInfo InspectTarget(const std::wstring& target, const std::string& shownPath)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &data)) {
        const DWORD error = ::GetLastError();
        // Only a missing file in an existing folder is a new save. A missing folder has an error
        // code of its own and is reported here.
        if (error == ERROR_FILE_NOT_FOUND)
            return {false, FILE_ATTRIBUTE_NORMAL};
        Fail(shownPath, WindowsErrorText(error));
    }
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        Fail(shownPath, "Is a directory");
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE)
        Fail(shownPath, "Not a regular file");
    // Refused before a temporary file is created, with its own exception type so that a caller can
    // tell it from other failures.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        throw WriteProtectedError(shownPath);
    // What the system sets by itself on a file is not carried over by hand.
    const DWORD kept = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                       FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_OFFLINE;
    const DWORD attributes = data.dwFileAttributes & kept;
    // FILE_ATTRIBUTE_NORMAL is valid only by itself, so it is used just when none of the kept
    // attributes is set.
    return {true, attributes ? attributes : FILE_ATTRIBUTE_NORMAL};
}

std::wstring TempPrefix(const std::wstring& target)
{
    std::wstring folder = FolderOf(target);
    // In effect this adds a separator to "." only. After a drive's colon it would turn "C:", the
    // current folder of the drive, into its root.
    if (!folder.empty() && !IsSeparator(folder.back()) && folder.back() != L':')
        folder += L'\\';
    return folder + L"." + NameOf(target) + Widened(TempFileInfix());
}

// Temporary files older than this run are no save of this run.
const FILETIME kProgramStart = [] {
    // The same form in which a file search gives write times, so CompareFileTime can take both as
    // they are.
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    return now;
}();

bool IsTempLetter(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
}

// What a killed save of this target left: nothing else is touched.
void RemoveStaleTemps(const std::wstring& target)
{
    const std::wstring prefix = TempPrefix(target);
    // Taken from the prefix rather than the target, so it includes the separator TempPrefix may
    // have added and a found name can be appended directly.
    const std::wstring folder = FolderOf(prefix);
    // Six is the number of letters TempFile appends; both must change together.
    const std::size_t nameLength = NameOf(prefix).size() + 6;
    WIN32_FIND_DATAW found{};
    // The pattern already asks for the prefix, so the loop tests only length, kind, age and the
    // last six characters.
    const HANDLE search = ::FindFirstFileW((prefix + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    // Deleting waits until the search is closed, so the folder does not change while it is being
    // listed.
    std::vector<std::wstring> stale;
    do {
        const std::wstring name = found.cFileName;
        bool ours = name.size() == nameLength && !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                    ::CompareFileTime(&found.ftLastWriteTime, &kProgramStart) < 0;
        for (std::size_t i = nameLength - 6; ours && i < name.size(); ++i)
            ours = IsTempLetter(name[i]);
        if (ours)
            stale.push_back(folder + name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    for (const std::wstring& name : stale)
        ::DeleteFileW(name.c_str());
}

// The new file beside the target; removed again unless it was moved.
class TempFile {
public:
    TempFile(const std::wstring& target, const std::string& shownPath) : shownPath_(shownPath)
    {
        const std::wstring base = TempPrefix(target);
        static const wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        // Tick count, process id and object address make it likely that two saves start with
        // different names. A clash does no harm, as CREATE_NEW detects it.
        unsigned long long seed = ::GetTickCount64() ^ (static_cast<unsigned long long>(::GetCurrentProcessId()) << 32) ^
                                  reinterpret_cast<unsigned long long>(this);
        for (int attempt = 0; attempt < 100; ++attempt) {
            name_ = base;
            for (int i = 0; i < 6; ++i) {
                seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
                // The upper bits are used because the low bits of such a generator repeat in short
                // cycles.
                name_ += kLetters[(seed >> 33) % 62];
            }
            // CREATE_NEW fails on a taken name instead of opening that file, and share mode 0
            // keeps other programs out during the save.
            file_ = ::CreateFileW(name_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED, nullptr);
            if (file_ != INVALID_HANDLE_VALUE)
                return;
            // Only a taken name is worth another try. Other errors end the loop at once, with the
            // code still in place for the message.
            if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS)
                break;
        }
        FailLastError(shownPath_);
    }
    ~TempFile()
    {
        if (file_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(file_);
        if (!moved_)
            ::DeleteFileW(name_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    void Write(std::string_view bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            // WriteFile takes a 32-bit length, so large blocks go in pieces of at most 1 GiB: 2.5
            // GiB needs at least three calls.
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
            DWORD written = 0;
            if (!::WriteFile(file_, bytes.data() + done, chunk, &written, nullptr))
                FailLastError(shownPath_);
            if (written == 0)
                Fail(shownPath_, "Short write");
            done += written;
        }
    }

    void Close()
    {
        if (!::FlushFileBuffers(file_))
            FailLastError(shownPath_);
        const HANDLE file = file_;
        // Cleared first, so the destructor does not close the handle again if CloseHandle fails.
        file_ = INVALID_HANDLE_VALUE;
        if (!::CloseHandle(file))
            FailLastError(shownPath_);
    }

    // The old file's attributes go with the new one, whichever call moves it.
    void MoveTo(const std::wstring& target, const TargetInfo& info)
    {
        // The temporary file was created hidden; without this step an ordinary target would end up
        // hidden as well.
        if (!::SetFileAttributesW(name_.c_str(), info.attributes))
            FailLastError(shownPath_);
        // Replacing keeps the old file's access rights, creation time and streams.
        if (info.exists && ::ReplaceFileW(target.c_str(), name_.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                          nullptr, nullptr)) {
            // The temporary name is gone from here on, so the destructor has nothing to delete.
            moved_ = true;
            ::SetFileAttributesW(target.c_str(), info.attributes);
            return;
        }
        // Reached for a new file and also when replacing failed. MOVEFILE_WRITE_THROUGH makes the
        // call wait until the move has reached the disk.
        if (!::MoveFileExW(name_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            FailLastError(shownPath_);
        moved_ = true;
    }

private:
    std::string shownPath_;
    std::wstring name_;
    HANDLE file_ = INVALID_HANDLE_VALUE;
    bool moved_ = false;
};

} // namespace

void SaveFileSafely(const std::string& path, const std::function<void(const ByteSink& sink)>& writeBytes)
{
    if (path.empty())
        Fail(path, "No such file or directory");
    if (path.back() == '/' || path.back() == '\\')
        Fail(path, "Is a directory");
    const std::wstring target = ResolvedTarget(Widened(path));
    const TargetInfo info = InspectTarget(target, path);
    RemoveStaleTemps(target);
    TempFile temp(target, path);
    // If writeBytes throws, temp deletes its file on the way out and the target has not been
    // touched.
    writeBytes([&](std::string_view bytes) { temp.Write(bytes); });
    temp.Close();
    temp.MoveTo(target, info);
}

} // namespace quendril
