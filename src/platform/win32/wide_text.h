// Text at the Win32 boundary: the core speaks UTF-8, the W functions speak
// UTF-16, and the system explains its error codes in its own words.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace splashlaunch {

std::wstring to_wide(std::string_view utf8);
std::string to_utf8(std::wstring_view wide);

// The system's own sentence for an error code (GetLastError or an HRESULT),
// without the trailing line break; the number when the system has none.
std::string system_reason(DWORD code);

}  // namespace splashlaunch
