#pragma once
// The recovery file: the edits that were not saved when the window closed,
// with the report file they start from, so that they can be replayed on the
// same report the next time it is opened.
#include "edit.h"
#include "filestamp.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quendril {

struct Recovery {
    std::string reportPath;  // the report as the window opened it
    std::string fingerprint; // of the report's bytes the first edit applies to
    std::int32_t panelWidth = 0;
    std::vector<Edit> edits; // in the order they are replayed
};

std::string RecoveryBytes(const Recovery& recovery);
// nullopt for anything that is not a whole recovery file of this version.
std::optional<Recovery> ParseRecovery(std::string_view bytes);

// The length and a 64-bit hash of the bytes, as text: two files with the same
// fingerprint hold, for any change a person or a program makes, the same bytes.
std::string BytesFingerprint(std::string_view bytes);
// The same, from bytes hashed as they were written.
std::string Fingerprint(const ContentHasher& content);
// The fingerprint of a file's bytes; throws FileError when it cannot be read.
std::string FileFingerprint(const std::string& path);

} // namespace quendril
