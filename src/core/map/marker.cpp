/*
 * Reads an absent hint as one shared empty string, so a reference is always returned.
 */
#include "marker.h"

#include <ostream>

namespace quendril {

const std::string& HintText::str() const
{
    static const std::string kEmpty;
    return text_ ? *text_ : kEmpty;
}

std::ostream& operator<<(std::ostream& out, const HintText& hint) { return out << hint.str(); }

} // namespace quendril
