// What both forms of the safe save share (savefile_posix.cpp, savefile_windows.cpp).
#include "savefile.h"

namespace quendril {

WriteProtectedError::WriteProtectedError(const std::string& path)
    : FileError("Cannot save file \"" + path + "\": it is write-protected"), path_(path)
{
}

void SaveFileSafely(const std::string& path, const std::string& bytes)
{
    SaveFileSafely(path, [&](const ByteSink& sink) { sink(bytes); });
}

const char* TempFileInfix() { return ".quendril-save-"; }

} // namespace quendril
