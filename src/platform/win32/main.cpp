// The Windows program's entry.
#include <objbase.h>
#include <windows.h>

#include "app/program.h"
#include "platform/win32/system_function.h"
#include "platform/win32/win32_platform.h"

namespace {

// A library loaded later by name (by COM, WIC or the shell) comes from the
// system folder only, never from the folder the program was downloaded or
// copied into beside someone's planted DLL. Windows 7 without its update
// lacks the call; it then keeps the safer-search default it already has.
void load_libraries_from_system_folder_only() {
  using Function = BOOL(WINAPI*)(DWORD);
  auto set_default_dll_directories =
      splashlaunch::system_function<Function>(L"kernel32.dll", "SetDefaultDllDirectories");
  if (set_default_dll_directories != nullptr) {
    set_default_dll_directories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  load_libraries_from_system_folder_only();
  // Apartment-threaded: the shell's open may need COM, and WIC is made here.
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  int status = 0;
  {
    splashlaunch::Win32Platform platform(instance);
    status = splashlaunch::run_program(platform);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return status;
}
