/*
 * Copies a name byte by byte, writing each NUL as a backslash and a zero.
 */
#include "GL-Core/NameForMessage.h"

namespace quorbel {

std::string NameForMessage(const std::string& name)
{
    std::string shown;
    // Each NUL adds one byte past this reserve.
    shown.reserve(name.size());
    for (const char byte : name) {
        if (byte == '\0')
            shown += "\\0";
        else
            shown += byte;
    }
    return shown;
}

} // namespace quorbel
