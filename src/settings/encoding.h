// Text encodings of the settings file.
#pragma once

#include <string>
#include <string_view>

namespace splashlaunch {

bool is_valid_utf8(std::string_view bytes);
std::string windows_1252_to_utf8(std::string_view bytes);

}  // namespace splashlaunch
