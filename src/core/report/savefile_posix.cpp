/*
 * Saves a file by writing the new content to a temporary file in the target's own folder and
 * renaming it over the target, so a failure before the rename leaves the old file in place.
 * SaveFileSafely follows a link to the real file, inspects it and clears leftovers of earlier
 * runs. TempFile then takes over owner, mode and attributes, receives the bytes, is flushed and
 * closed, and is renamed, in that order. When one of its steps throws, its destructor removes the
 * temporary file.
 */
#include "savefile.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace quendril {

namespace {

// Temporary files older than this run are no save of this run.
const std::chrono::system_clock::time_point kProgramStart = std::chrono::system_clock::now();

// Linux shows a file's access ACL under this attribute name. It is singled out only to word
// messages; copying treats it like the other attributes.
constexpr const char* kAclName = "system.posix_acl_access";

[[noreturn]] void Fail(const std::string& path, const std::string& reason)
{
    throw FileError("Cannot save file \"" + path + "\": " + reason);
}

// The error number is a parameter, so the caller reads errno before another call can change it.
[[noreturn]] void FailErrno(const std::string& path, int error)
{
    Fail(path, std::strerror(error));
}

// An attribute that could not be carried over: the old file stays.
[[noreturn]] void FailToKeep(const std::string& path, const std::string& what, int error)
{
    Fail(path, "cannot keep its " + what + " (" + std::strerror(error) + "); the file was left as it was");
}

std::string AttributeLabel(const std::string& name)
{
    return name == kAclName ? std::string("access control list") : "extended attribute \"" + name + "\"";
}

std::string FolderOf(const std::string& path)
{
    // "/home/a.rep" gives "/home", "/a.rep" gives "/" and a bare "a.rep" gives ".", so the result
    // can be opened as a folder in each case.
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// For "a.rep" this starts with ".a.rep": the dot hides the file from plain listings and the name
// ties it to one target. Creation and clean-up both build on it and must agree.
std::string TempPrefix(const std::string& target) { return "." + NameOf(target) + TempFileInfix(); }

// A link is saved through, so the link itself stays a link.
std::string ResolvedTarget(const std::string& path)
{
    struct stat info {};
    // lstat looks at the link itself. A path that cannot be inspected comes back as given, and
    // InspectTarget decides whether it is a new file or an error.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr)
        return path; // a dangling link is replaced by the file
    // The temporary file has to lie beside the real file, not beside the link, because rename
    // works only within one file system.
    return resolved;
}

mode_t NewFileMode()
{
    // The mask can be read only by setting it, so it is set to 0 and put back at once. A mask of
    // 022 gives a new file the mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

struct TargetInfo {
    mode_t mode;
    bool exists;
    uid_t owner;
    gid_t group;
};

// shownPath is the path the caller gave and goes into messages; target may be the file a link led
// to.
TargetInfo InspectTarget(const std::string& target, const std::string& shownPath)
{
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) {
        // A missing file is a new save. A missing folder gives ENOENT too and comes to light when
        // the temporary file is created.
        if (errno != ENOENT)
            FailErrno(shownPath, errno);
        return {NewFileMode(), false, 0, 0};
    }
    if (S_ISDIR(info.st_mode))
        FailErrno(shownPath, EISDIR);
    // Renaming over a device or pipe would put a plain file in its place.
    if (!S_ISREG(info.st_mode))
        Fail(shownPath, "Not a regular file");
    // The same test a shell's write makes: the rename alone would need only
    // the folder's write permission.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EPERM))
        throw WriteProtectedError(shownPath);
    // 07777 drops the file type and keeps the permission, set-ID and sticky bits: 0100644 becomes
    // 0644.
    return {static_cast<mode_t>(info.st_mode & 07777), true, info.st_uid, info.st_gid};
}

bool IsTempLetter(char c)
{
    // Plain ranges rather than isalnum, so the locale plays no part.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsOwnStaleTemp(const std::string& folder, const std::string& entry, const std::string& prefix)
{
    // Six is the number of X in TempFile's pattern, and the two must change together. The exact
    // length spares longer names that merely begin with the prefix.
    if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < entry.size(); ++i) {
        if (!IsTempLetter(entry[i]))
            return false;
    }
    struct stat info {};
    // lstat keeps a link with a matching name from being followed or removed. Another user's file
    // is spared as well.
    if (::lstat((folder + "/" + entry).c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    const auto modified = std::chrono::system_clock::from_time_t(info.st_mtim.tv_sec) +
                          std::chrono::duration_cast<std::chrono::system_clock::duration>(
                              std::chrono::nanoseconds(info.st_mtim.tv_nsec));
    // A file written since this process started may belong to a save still going on, so it stays.
    return modified < kProgramStart;
}

// What a killed save of this target left: nothing else is touched.
void RemoveStaleTemps(const std::string& target)
{
    const std::string folder = FolderOf(target);
    const std::string prefix = TempPrefix(target);
    // Clean-up must not stop a save: a folder that cannot be listed is passed over, and so is a
    // failed unlink below.
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    // Names are collected first and deleted after closedir, so the folder does not change under
    // readdir.
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        if (IsOwnStaleTemp(folder, entry->d_name, prefix))
            stale.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    for (const std::string& name : stale)
        ::unlink((folder + "/" + name).c_str());
}

// Extended attribute names of a file (ACLs among them), or of an open file.
std::vector<std::string> AttributeNames(const char* path, int fd)
{
    // Size and content come from two calls, and the list may grow between them; ERANGE then starts
    // over with a fresh size.
    for (;;) {
        const ssize_t size = path ? ::listxattr(path, nullptr, 0) : ::flistxattr(fd, nullptr, 0);
        if (size <= 0)
            return {}; // none, or a file system without them
        std::vector<char> list(static_cast<std::size_t>(size));
        const ssize_t got = path ? ::listxattr(path, list.data(), list.size()) : ::flistxattr(fd, list.data(), list.size());
        if (got < 0 && errno == ERANGE)
            continue;
        std::vector<std::string> names;
        // The list holds names that each end in a zero byte. For "user.a" and "user.bc", at goes
        // from 0 to 7 to 15. If the second call failed, got is -1 and no name is added.
        for (ssize_t at = 0; at < got;) {
            names.emplace_back(list.data() + at);
            at += static_cast<ssize_t>(names.back().size()) + 1;
        }
        return names;
    }
}

bool AttributeValue(const char* path, int fd, const std::string& name, std::string& value)
{
    for (;;) {
        const ssize_t size = path ? ::getxattr(path, name.c_str(), nullptr, 0) : ::fgetxattr(fd, name.c_str(), nullptr, 0);
        // errno still holds the cause here, and KeepAttributes reports it.
        if (size < 0)
            return false;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = path ? ::getxattr(path, name.c_str(), value.data(), value.size())
                                 : ::fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return false;
        // The value may have shrunk since its size was asked for, so the string is cut to what was
        // read.
        value.resize(static_cast<std::size_t>(got));
        return true;
    }
}

// The new file beside the target; removed again unless it was renamed.
class TempFile {
public:
    TempFile(const std::string& target, const std::string& shownPath) : shownPath_(shownPath)
    {
        std::string pattern = FolderOf(target) + "/" + TempPrefix(target) + "XXXXXX";
        // mkostemp writes the chosen letters over the X characters, so it needs a writable copy
        // ending in zero.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        // The file starts with mode 0600, private to its owner until TakeOver sets the final mode.
        // O_CLOEXEC keeps the descriptor out of programs started meanwhile.
        fd_ = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd_ < 0)
            FailErrno(shownPath_, errno);
        name_ = name.data();
    }
    // Also runs when writeBytes throws, which is how an abandoned save cleans up after itself.
    ~TempFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!renamed_)
            ::unlink(name_.c_str());
    }
    // A copy would close the descriptor and unlink the name a second time.
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // Owner and group before the mode, which chown would partly undo; the
    // ACL last, since setting it also sets the group bits as its mask.
    void TakeOver(const TargetInfo& target, const std::string& targetPath)
    {
        if (target.exists)
            KeepOwner(target);
        // Needed for a new target too, which would otherwise keep the 0600 of mkostemp.
        if (::fchmod(fd_, target.mode) != 0)
            FailErrno(shownPath_, errno);
        if (target.exists)
            KeepAttributes(targetPath);
    }

    void Write(std::string_view bytes)
    {
        std::size_t done = 0;
        // write may take fewer bytes than offered: if 4 of 10 are taken, done becomes 4 and the
        // next call offers the other 6.
        while (done < bytes.size()) {
            const ssize_t written = ::write(fd_, bytes.data() + done, bytes.size() - done);
            // A signal arrived before a byte was written, so the same bytes are offered again.
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0)
                FailErrno(shownPath_, errno);
            // Without this a write that makes no progress would loop forever.
            if (written == 0)
                Fail(shownPath_, "Short write");
            done += static_cast<std::size_t>(written);
        }
    }

    void Close()
    {
        // The data must reach the disk before the rename, or a crash could leave the target's name
        // on incomplete content.
        if (::fsync(fd_) != 0)
            FailErrno(shownPath_, errno);
        const int fd = fd_;
        // Cleared before close is called, so that the destructor does not close the same number
        // again after a failure; by then it may belong to another file.
        fd_ = -1;
        if (::close(fd) != 0)
            FailErrno(shownPath_, errno);
    }

    void RenameTo(const std::string& target)
    {
        // rename swaps the files in one step: a program opening the target finds the old content
        // or the new, not a mixture.
        if (::rename(name_.c_str(), target.c_str()) != 0)
            FailErrno(shownPath_, errno);
        renamed_ = true;
    }

private:
    void KeepOwner(const TargetInfo& target)
    {
        struct stat own {};
        if (::fstat(fd_, &own) != 0)
            FailErrno(shownPath_, errno);
        // Changing the owner usually needs privileges, so fchown is called only when something
        // differs. A refusal ends the save.
        if ((own.st_uid != target.owner || own.st_gid != target.group) && ::fchown(fd_, target.owner, target.group) != 0)
            FailToKeep(shownPath_, "owner and group", errno);
    }

    void KeepAttributes(const std::string& targetPath)
    {
        const std::vector<std::string> wanted = AttributeNames(targetPath.c_str(), -1);
        std::string value, present;
        for (const std::string& name : wanted) {
            if (!AttributeValue(targetPath.c_str(), -1, name, value))
                FailToKeep(shownPath_, AttributeLabel(name), errno);
            // A label the system gave the new file already may be one only it may set.
            if (AttributeValue(nullptr, fd_, name, present) && present == value)
                continue;
            // Flag 0 creates the attribute or replaces its value, whichever applies.
            if (::fsetxattr(fd_, name.c_str(), value.data(), value.size(), 0) != 0)
                FailToKeep(shownPath_, AttributeLabel(name), errno);
        }
        // A folder's default ACL gives the new file one the old did not have.
        for (const std::string& name : AttributeNames(nullptr, fd_)) {
            bool kept = false;
            for (const std::string& w : wanted)
                kept = kept || w == name;
            if (!kept && ::fremovexattr(fd_, name.c_str()) != 0)
                FailToKeep(shownPath_, AttributeLabel(name), errno);
        }
    }

    std::string shownPath_;
    std::string name_;
    int fd_ = -1;
    bool renamed_ = false;
};

// Makes the rename itself survive a crash; the data is already safe.
void SyncFolder(const std::string& target)
{
    // Errors are passed over here because the rename has already taken place.
    const int fd = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

void SaveFileSafely(const std::string& path, const std::function<void(const ByteSink& sink)>& writeBytes)
{
    if (path.empty() || path.back() == '/')
        FailErrno(path, path.empty() ? ENOENT : EISDIR);
    const std::string target = ResolvedTarget(path);
    const TargetInfo info = InspectTarget(target, path);
    RemoveStaleTemps(target);
    TempFile temp(target, path);
    // Done before writing, so an attribute that cannot be kept ends the save before writeBytes has
    // done its work.
    temp.TakeOver(info, target);
    writeBytes([&](std::string_view bytes) { temp.Write(bytes); });
    temp.Close();
    temp.RenameTo(target);
    SyncFolder(target);
}

} // namespace quendril
