#include "filestamp.h"

#include "systemapi.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace quendril {

namespace {

std::size_t Hash(std::string_view bytes) { return std::hash<std::string_view>{}(bytes); }

} // namespace

FileStamp StampOf(const std::string& path, std::string_view bytes)
{
    FileStamp stamp;
    stamp.known = FileSizeAndTime(path, stamp.size, stamp.modifiedNs);
    stamp.contentHash = Hash(bytes);
    return stamp;
}

bool ChangedOnDisk(const std::string& path, const FileStamp& stamp)
{
    if (!stamp.known)
        return false;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    if (!FileSizeAndTime(path, size, modifiedNs))
        return true;
    if (size != stamp.size || modifiedNs != stamp.modifiedNs)
        return true;
    // Same size and time: a program may have kept the time; the bytes tell.
    std::ifstream in(FsPath(path), std::ios::binary);
    if (!in)
        return true;
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(size));
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    if (static_cast<std::uint64_t>(in.gcount()) != size || in.peek() != std::char_traits<char>::eof())
        return true;
    return Hash(bytes) != stamp.contentHash;
}

bool SameFile(const std::string& first, const std::string& second)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::equivalent(FsPath(first), FsPath(second), error))
        return true;
    const fs::path a = fs::weakly_canonical(fs::absolute(FsPath(first), error), error);
    const fs::path b = fs::weakly_canonical(fs::absolute(FsPath(second), error), error);
    return !a.empty() && a == b;
}

} // namespace quendril
