#include "GL-Core/AssetFile.h"

#include <filesystem>
#include <exception>
#include <system_error>

namespace quorbel {

bool IsOpenableRegularFile(const std::string& path)
{
    if (path.empty() || path.find('\0') != std::string::npos)
        return false;
    std::error_code error;
    // A name the platform cannot convert to its native form throws rather than
    // reporting through the error code.
    try {
        return std::filesystem::is_regular_file(std::filesystem::status(std::filesystem::path(path), error));
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace quorbel
