#pragma once
// Saving a file so that a failed save never harms the file already there.
#include <string>

namespace quendril {

// Writes the bytes to a new file beside the target, flushes it to the disk and
// only then renames it over the target, which keeps its permission bits (a new
// file gets 0666 less the umask). A symbolic link is followed, so the link
// stays and its target is replaced. On any failure the new file is removed,
// the old target is left untouched and FileError says why, with the system's
// error text. A directory or another special file is never replaced.
void SaveFileSafely(const std::string& path, const std::string& bytes);

} // namespace quendril
