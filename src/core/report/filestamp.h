#pragma once
// What a file was when it was read, so a later save can tell whether another
// program changed it in the meantime.
#include <cstdint>
#include <string>
#include <string_view>

namespace quendril {

// A 64-bit hash of bytes fed in any slices: the same bytes give the same
// value however they were cut, so a save can hash what it writes as it goes.
class ContentHasher {
public:
    void Add(std::string_view bytes);
    std::uint64_t Finish() const;
    std::uint64_t Length() const { return length_; }

private:
    std::uint64_t hash_ = 0x9e3779b97f4a7c15ULL;
    std::uint64_t length_ = 0;
    unsigned char pending_[8] = {};
    std::size_t pendingSize_ = 0;
};

// The hash of the whole file at path, read a mebibyte at a time. Throws
// FileError when it cannot be opened or read.
ContentHasher HashOfFile(const std::string& path);

struct FileStamp {
    bool known = false; // false: nothing was read, nothing to compare
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::uint64_t contentHash = 0;
};

// The stamp of the file at path, whose content is bytes (as just read or written).
FileStamp StampOf(const std::string& path, std::string_view bytes);
// The same, from the hash of the content as it was written.
FileStamp StampOf(const std::string& path, const ContentHasher& content);

// True when the file's size, modification time or content is not what the
// stamp says, or it is gone or cannot be read. An unknown stamp never differs.
bool ChangedOnDisk(const std::string& path, const FileStamp& stamp);

// True when both names lead to the same file, or to the same place when it
// does not exist.
bool SameFile(const std::string& first, const std::string& second);

} // namespace quendril
