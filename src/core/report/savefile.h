#pragma once
// Saving a file so that a failed save never harms the file already there.
#include "vexmorreport.h"

#include <functional>
#include <string>

namespace quendril {

// The target exists and the user may not write it; it was left as it was.
class WriteProtectedError : public FileError {
public:
    explicit WriteProtectedError(const std::string& path);
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Writes the bytes to a new file beside the target, flushes it to the disk and
// only then renames it over the target. The new file first takes the old one's
// owner, group, permission bits, access control list and extended attributes
// (a new file gets 0666 less the umask); when one of them cannot be kept the
// save fails. A symbolic link is followed, so the link stays and its target is
// replaced. On any failure the new file is removed, the old target is left
// untouched and FileError says why, with the system's error text. A directory
// or another special file is never replaced; a file the user may not write
// gives WriteProtectedError. Temporary files an earlier, interrupted save of
// the same target left behind are removed first.
void SaveFileSafely(const std::string& path, const std::string& bytes);
// The same, with the bytes handed to the sink slice by slice by writeBytes,
// so the whole content need never be in memory at once. An exception from
// writeBytes fails the save like a failed write.
void SaveFileSafely(const std::string& path, const std::function<void(const ByteSink& sink)>& writeBytes);

// The name pattern of the temporary files for a target's file name: a dot,
// the name, TempFileInfix(), then six letters or digits.
const char* TempFileInfix();

} // namespace quendril
