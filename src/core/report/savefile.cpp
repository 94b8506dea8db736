#include "savefile.h"

#include "vexmorreport.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quendril {

namespace {

[[noreturn]] void Fail(const std::string& path, const char* reason)
{
    throw FileError("Cannot save file \"" + path + "\": " + reason);
}

[[noreturn]] void FailErrno(const std::string& path, int error)
{
    Fail(path, std::strerror(error));
}

std::string FolderOf(const std::string& path)
{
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

// A link is saved through, so the link itself stays a link.
std::string ResolvedTarget(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr)
        return path; // a dangling link is replaced by the file
    return resolved;
}

mode_t NewFileMode()
{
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

TargetInfo InspectTarget(const std::string& target, const std::string& shownPath)
{
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) {
        if (errno != ENOENT)
            FailErrno(shownPath, errno);
        return {NewFileMode(), false, 0, 0};
    }
    if (S_ISDIR(info.st_mode))
        FailErrno(shownPath, EISDIR);
    if (!S_ISREG(info.st_mode))
        Fail(shownPath, "Not a regular file");
    return {static_cast<mode_t>(info.st_mode & 07777), true, info.st_uid, info.st_gid};
}

// The new file beside the target; removed again unless it was renamed.
class TempFile {
public:
    TempFile(const std::string& target, const std::string& shownPath) : shownPath_(shownPath)
    {
        std::string pattern = FolderOf(target) + "/." + NameOf(target) + ".XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        fd_ = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd_ < 0)
            FailErrno(shownPath_, errno);
        name_ = name.data();
    }
    ~TempFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!renamed_)
            ::unlink(name_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    void SetMode(const TargetInfo& target)
    {
        if (target.exists) {
            // Only root may give the file back to another owner; anyone else
            // keeps their own. Before fchmod, which chown would partly undo.
            [[maybe_unused]] const int kept = ::fchown(fd_, target.owner, target.group);
        }
        if (::fchmod(fd_, target.mode) != 0)
            FailErrno(shownPath_, errno);
    }

    void Write(const std::string& bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t written = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0)
                FailErrno(shownPath_, errno);
            if (written == 0)
                Fail(shownPath_, "Short write");
            done += static_cast<std::size_t>(written);
        }
    }

    void Close()
    {
        if (::fsync(fd_) != 0)
            FailErrno(shownPath_, errno);
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            FailErrno(shownPath_, errno);
    }

    void RenameTo(const std::string& target)
    {
        if (::rename(name_.c_str(), target.c_str()) != 0)
            FailErrno(shownPath_, errno);
        renamed_ = true;
    }

private:
    std::string shownPath_;
    std::string name_;
    int fd_ = -1;
    bool renamed_ = false;
};

// Makes the rename itself survive a crash; the data is already safe.
void SyncFolder(const std::string& target)
{
    const int fd = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

void SaveFileSafely(const std::string& path, const std::string& bytes)
{
    if (path.empty() || path.back() == '/')
        FailErrno(path, path.empty() ? ENOENT : EISDIR);
    const std::string target = ResolvedTarget(path);
    const TargetInfo info = InspectTarget(target, path);
    TempFile temp(target, path);
    temp.SetMode(info);
    temp.Write(bytes);
    temp.Close();
    temp.RenameTo(target);
    SyncFolder(target);
}

} // namespace quendril
