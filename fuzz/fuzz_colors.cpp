// Colour texts: any text either names a colour or fails with the system's
// message, and every colour's own text reads back as that colour.
#include "colortext.h"
#include "fuzzcheck.h"

#include <cstring>
#include <string>

using namespace quendril;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        Color color = TextToColor(text);
        (void)color;
    } catch (const ColorTextError& error) {
        // what() is a C string: a NUL in the text ends the message there.
        std::string message = "'" + text + "' is not a valid integer value";
        FUZZ_CHECK(std::string(error.what()) == message.substr(0, message.find('\0')));
    }
    if (size >= 3) {
        Color color = MakeColor(data[0], data[1], data[2]);
        std::string own = ColorToText(color);
        FUZZ_CHECK(TextToColor(own) == color);
    }
    return 0;
}
