/*
 * Checks and reads files by name through FsPath, telling a missing or unreadable file by the
 * return value.
 */
#include "systemapi.h"

#include <cerrno>
#include <fstream>

namespace quendril {

bool IsRegularFile(const std::string& name)
{
    std::error_code error;
    return !name.empty() && std::filesystem::is_regular_file(FsPath(name), error);
}

ReadResult ReadWholeFile(const std::string& name, std::string& bytes)
{
    bytes.clear();
    std::ifstream in(FsPath(name), std::ios::binary);
    if (!in)
        return ReadResult::CannotOpen;
    // One sized read: a large report arrives in one piece instead of byte by byte.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        in.seekg(0, std::ios::beg);
        in.read(bytes.data(), size);
        // Fewer bytes than the measured size may arrive; the cut drops the unfilled tail.
        bytes.resize(static_cast<std::size_t>(in.gcount()));
    }
    // tellg gives -1 on failure, hence the size test; EIO stands in when errno holds no reason.
    if (in.bad() || size < 0) {
        if (errno == 0)
            errno = EIO;
        return ReadResult::ReadError;
    }
    return ReadResult::Read;
}

} // namespace quendril
