#pragma once

#include <string>

namespace quorbel {

// True when path names a regular file (after following links) that the file
// system can be asked to open as named. A path with an embedded NUL would be
// cut short by every C file API and name another file; devices, FIFOs and
// directories would be read forever, block, or fail half way. Callers treat
// false exactly like a file that cannot be opened, and touch nothing.
bool IsOpenableRegularFile(const std::string& path);

} // namespace quorbel
