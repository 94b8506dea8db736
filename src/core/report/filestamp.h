#pragma once
// What a file was when it was read, so a later save can tell whether another
// program changed it in the meantime.
#include <cstdint>
#include <string>
#include <string_view>

namespace quendril {

struct FileStamp {
    bool known = false; // false: nothing was read, nothing to compare
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::size_t contentHash = 0;
};

// The stamp of the file at path, whose content is bytes (as just read or written).
FileStamp StampOf(const std::string& path, std::string_view bytes);

// True when the file's size, modification time or content is not what the
// stamp says, or it is gone or cannot be read. An unknown stamp never differs.
bool ChangedOnDisk(const std::string& path, const FileStamp& stamp);

// True when both names lead to the same file, or to the same place when it
// does not exist.
bool SameFile(const std::string& first, const std::string& second);

} // namespace quendril
