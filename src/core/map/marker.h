#pragma once
// One planet marker: a disc on the map panel named "sP" + number.
#include "colortext.h"
#include "pixelrect.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace quendril {

// A marker's hint text as a value. It takes a pointer's room until it holds
// text: the markers of a million planets make their hints only when shown.
class HintText {
public:
    HintText() = default;
    HintText(std::string text) { *this = std::move(text); }
    HintText(const char* text) : HintText(std::string(text)) {}
    HintText(const HintText& other) : text_(other.text_ ? std::make_unique<std::string>(*other.text_) : nullptr) {}
    HintText(HintText&&) noexcept = default;
    HintText& operator=(const HintText& other)
    {
        if (this != &other)
            *this = HintText(other);
        return *this;
    }
    HintText& operator=(HintText&&) noexcept = default;
    HintText& operator=(std::string text)
    {
        if (text.empty())
            text_.reset();
        else if (text_)
            *text_ = std::move(text);
        else
            text_ = std::make_unique<std::string>(std::move(text));
        return *this;
    }

    const std::string& str() const;
    operator const std::string&() const { return str(); }
    bool empty() const { return !text_; }
    void clear() { text_.reset(); }

    friend bool operator==(const HintText& a, std::string_view b) { return std::string_view(a.str()) == b; }
    friend std::string operator+(std::string a, const HintText& b) { return a += b.str(); }
    friend std::ostream& operator<<(std::ostream& out, const HintText& hint);

private:
    std::unique_ptr<std::string> text_; // null when empty
};

struct Marker {
    std::int32_t number = 0;
    // No place and no size until the first refresh: an unplaced marker is
    // neither drawn nor hit.
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    Color fill = kSilver;
    Color outlineColor = kSilver;
    std::int32_t outlineWidth = 1;
    HintText hint;

    PixelRect bounds() const { return {left, top, width, height}; }
};

} // namespace quendril
