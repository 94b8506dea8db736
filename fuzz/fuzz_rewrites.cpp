// The record of rewritten lines on any bytes. Lines cut from the input come
// back exactly from their other side, either way and reversed; and raw bytes
// read as records are either refused or walked without reading past them.
#include "fuzzcheck.h"
#include "linerewrites.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace quendril;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // Pairs of lines: a NUL ends each side, so the sides can share words.
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t at = 0;
    while (at < input.size() && pairs.size() < 64) {
        std::string sides[2];
        for (std::string& side : sides) {
            const std::size_t end = std::min(input.find('\0', at), input.size());
            side = std::string(input.substr(at, end - at));
            at = std::min(end + 1, input.size());
        }
        pairs.emplace_back(std::move(sides[0]), std::move(sides[1]));
    }
    LineRewrites rewrites;
    for (const auto& [before, after] : pairs)
        rewrites.Add(before, after);
    FUZZ_CHECK(rewrites.Count() == pairs.size());
    std::string other;
    for (int pass = 0; pass < 3; ++pass) {
        const LineRewrites record = pass == 2 ? rewrites.Reversed() : rewrites;
        LineRewrites::Cursor cursor(record);
        for (const auto& [before, after] : pairs) {
            // Pass 0 reads from the after side, 1 from the before side, 2 the
            // reversed record from the before side, which it names after.
            const bool fromAfter = pass == 0 || pass == 2;
            const std::string& from = pass == 1 ? before : pass == 0 ? after : before;
            const std::string& expected = pass == 1 ? after : pass == 0 ? before : after;
            FUZZ_CHECK(cursor.Next(from, fromAfter, other));
            FUZZ_CHECK(other == expected);
        }
    }
    const std::optional<LineRewrites> read = LineRewrites::FromBytes(rewrites.Bytes(), rewrites.Count(), false);
    FUZZ_CHECK(read && *read == rewrites);

    // The input itself as records: whatever they say, reading stays inside.
    for (std::size_t count = 0; count < 4; ++count) {
        if (const std::optional<LineRewrites> raw = LineRewrites::FromBytes(std::string(input), count, false)) {
            LineRewrites::Cursor cursor(*raw);
            for (std::size_t i = 0; i < count; ++i)
                cursor.Next(pairs.empty() ? std::string() : pairs[0].first, i % 2 == 0, other);
        }
    }
    return 0;
}
