// Functions of newer Windows versions, looked up at run time so the program
// still starts on the oldest supported one.
#pragma once

#include <windows.h>

namespace splashlaunch {

// The function `name` of the already loaded system DLL `module`, or null.
template <class Function>
Function system_function(const wchar_t* module, const char* name) {
  HMODULE handle = GetModuleHandleW(module);
  if (handle == nullptr) return nullptr;
  FARPROC address = GetProcAddress(handle, name);
  // Through the generic function type, which is the documented way to say
  // that the signature is known to match.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

}  // namespace splashlaunch
