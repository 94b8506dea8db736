/*
 * Records a file's size, time and content hash, and later tells whether the file still matches
 * them. Content passes through ContentHasher in eight-byte words; bytes that do not fill a word
 * wait for the next Add, and Finish folds in that rest and the total length. ChangedOnDisk
 * compares size and time first and reads the whole file only when both agree.
 */
#include "filestamp.h"

#include "systemapi.h"
#include "vexmorreport.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace quendril {

namespace {

std::uint64_t Mixed(std::uint64_t hash, std::uint64_t word)
{
    word *= 0x87c37b91114253d5ULL;
    word = (word << 31) | (word >> 33);
    word *= 0x4cf5ad432745937fULL;
    hash ^= word;
    return ((hash << 27) | (hash >> 37)) * 5 + 0x52dce729;
}

} // namespace

void ContentHasher::Add(std::string_view bytes)
{
    if (bytes.empty()) // an empty view may have no data at all to copy from
        return;
    length_ += bytes.size();
    // With the slices "abc" and "defghijk", three bytes wait, five more complete the word
    // "abcdefgh", and "ijk" waits in turn.
    if (pendingSize_ > 0) {
        const std::size_t take = std::min(bytes.size(), sizeof(pending_) - pendingSize_);
        std::memcpy(pending_ + pendingSize_, bytes.data(), take);
        pendingSize_ += take;
        bytes.remove_prefix(take);
        if (pendingSize_ < sizeof(pending_))
            return;
        std::uint64_t word;
        std::memcpy(&word, pending_, sizeof(word));
        hash_ = Mixed(hash_, word);
        pendingSize_ = 0;
    }
    while (bytes.size() >= sizeof(pending_)) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data(), sizeof(word));
        hash_ = Mixed(hash_, word);
        bytes.remove_prefix(sizeof(word));
    }
    std::memcpy(pending_, bytes.data(), bytes.size());
    pendingSize_ = bytes.size();
}

std::uint64_t ContentHasher::Finish() const
{
    // Works on local copies, so Add may go on after a Finish. Add leaves at most seven bytes
    // pending, and the unused bytes of the word stay zero.
    std::uint64_t word = 0;
    std::memcpy(&word, pending_, pendingSize_);
    std::uint64_t h = Mixed(hash_, word ^ (static_cast<std::uint64_t>(pendingSize_) << 56)) ^ length_;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

ContentHasher HashOfFile(const std::string& path)
{
    std::ifstream in(FsPath(path), std::ios::binary);
    if (!in)
        throw FileError("Cannot open file \"" + path + "\"");
    ContentHasher content;
    std::string buffer(1 << 20, '\0');
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // The last read usually falls short and sets the fail state, yet gcount still gives the
        // bytes it delivered.
        content.Add(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())));
    }
    if (in.bad())
        throw FileError("Cannot read file \"" + path + "\"");
    return content;
}

FileStamp StampOf(const std::string& path, const ContentHasher& content)
{
    FileStamp stamp;
    stamp.known = FileSizeAndTime(path, stamp.size, stamp.modifiedNs);
    stamp.contentHash = content.Finish();
    return stamp;
}

FileStamp StampOf(const std::string& path, std::string_view bytes)
{
    ContentHasher content;
    content.Add(bytes);
    return StampOf(path, content);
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
    try {
        const ContentHasher content = HashOfFile(path);
        // The length also catches a file that grew or shrank between the size query and the read.
        return content.Length() != size || content.Finish() != stamp.contentHash;
    } catch (const FileError&) {
        return true;
    }
}

bool SameFile(const std::string& first, const std::string& second)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::equivalent(FsPath(first), FsPath(second), error))
        return true;
    // equivalent cannot match files that do not exist, so the names are compared as absolute
    // canonical paths, which weakly_canonical can build even when the last parts are missing.
    const fs::path a = fs::weakly_canonical(fs::absolute(FsPath(first), error), error);
    const fs::path b = fs::weakly_canonical(fs::absolute(FsPath(second), error), error);
    // A failed conversion leaves an empty path, and two failures must not count as the same file.
    return !a.empty() && a == b;
}

} // namespace quendril
