#pragma once
// A private temporary folder for the whole test process, removed when it
// ends. Names inside it cannot meet a file left by another run, whoever ran it.
#include "systemapi.h"

#include <filesystem>
#include <string>

namespace quendril::test {

inline const std::filesystem::path& ProcessTempDir()
{
    static const struct Folder {
        std::filesystem::path path = FsPath(MakePrivateTempFolder("quendril-test-"));
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } folder;
    return folder.path;
}

} // namespace quendril::test

// For a test of the POSIX user and permission model, which Windows does not have.
#ifdef _WIN32
#define QUENDRIL_POSIX_ONLY(what) GTEST_SKIP() << "needs the POSIX " what ", which Windows does not have"
#else
#define QUENDRIL_POSIX_ONLY(what) static_cast<void>(0)
#endif
