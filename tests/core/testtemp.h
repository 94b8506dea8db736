#pragma once
// A private temporary folder for the whole test process, removed when it
// ends. Names inside it cannot meet a file left by another run, whoever ran it.
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace quendril::test {

inline const std::filesystem::path& ProcessTempDir()
{
    static const struct Folder {
        std::filesystem::path path;
        Folder()
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "quendril-test-XXXXXX").string();
            if (!::mkdtemp(pattern.data()))
                throw std::runtime_error("cannot make a temporary folder");
            path = pattern;
        }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } folder;
    return folder.path;
}

} // namespace quendril::test
