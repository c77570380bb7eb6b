#pragma once

#include <string>

namespace quorbel {

// A name given by the script (a path, an action name) as a message quotes it:
// every byte as given, except that each NUL is written as the two characters
// "\0". The message then has no NUL in it, so it reads in full wherever it is
// shown as a C string (what(), printf's %s, Python's exception text). A name
// without a NUL comes back unchanged.
std::string NameForMessage(const std::string& name);

} // namespace quorbel
