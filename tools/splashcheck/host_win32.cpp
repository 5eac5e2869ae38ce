// The checker on Windows: the Win32 back end's files, code page and WIC
// pictures, and programs and file types looked up as CreateProcess and the
// shell look them up.
#include <windows.h>

#include <objbase.h>
#include <shellapi.h>
#include <shlwapi.h>
#include <wrl/client.h>

#include <cstdlib>
#include <cwctype>

#include "app/failure.h"
#include "host.h"
#include "launch/launch.h"
#include "platform/win32/system_function.h"
#include "platform/win32/wic_picture.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_platform.h"

using Microsoft::WRL::ComPtr;

namespace splashlaunch::check {

namespace fs = std::filesystem;

namespace {

UINT console_output_code_page = 0;

void restore_console_code_page() {
  if (console_output_code_page != 0) SetConsoleOutputCP(console_output_code_page);
}

std::wstring folder_of(UINT(WINAPI* get)(LPWSTR, UINT)) {
  wchar_t buffer[MAX_PATH];
  UINT length = get(buffer, MAX_PATH);
  return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(buffer, length);
}

std::wstring environment(const wchar_t* name) {
  DWORD length = GetEnvironmentVariableW(name, nullptr, 0);
  if (length == 0) return {};
  std::wstring value(length, L'\0');
  length = GetEnvironmentVariableW(name, value.data(), length);
  value.resize(length);
  return value;
}

std::wstring lower(std::wstring s) {
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(c));
  return s;
}

// What the shell's App Paths key registers for `name` (with ".exe" added
// when it has no extension), the user's own first.
std::optional<std::wstring> app_path(std::wstring name) {
  if (name.find(L'.') == std::wstring::npos) name += L".exe";
  std::wstring key = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + name;
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    wchar_t value[MAX_PATH];
    DWORD size = sizeof value;
    // An expandable value comes back expanded, as a plain one.
    if (RegGetValueW(root, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size) ==
        ERROR_SUCCESS) {
      return std::wstring(value);
    }
  }
  return std::nullopt;
}

}  // namespace

void start_host() {
  // As the launcher does: a library loaded later by name comes from the
  // system folder only.
  using Function = BOOL(WINAPI*)(DWORD);
  auto set_default_dll_directories =
      system_function<Function>(L"kernel32.dll", "SetDefaultDllDirectories");
  if (set_default_dll_directories != nullptr) {
    set_default_dll_directories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  }
  // WIC and the shell's association queries are COM. The checker ends by
  // returning from main; COM is left to the process's end.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  // The report is UTF-8; a console shows it as such only when told, and is
  // given back its own code page at the end.
  UINT code_page = GetConsoleOutputCP();
  if (code_page != 0 && code_page != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
    console_output_code_page = code_page;
    std::atexit(restore_console_code_page);
  }
}

std::vector<std::string> host_arguments(int, char**) {
  // main's narrow arguments are in the ANSI code page, which cannot hold
  // every name; the wide command line can.
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(to_utf8(wide[i]));
  LocalFree(wide);
  return arguments;
}

Platform& host_platform() {
  static Win32Platform host(GetModuleHandleW(nullptr));
  return host;
}

std::shared_ptr<const Picture> host_picture(int width, int height,
                                            const std::vector<std::uint32_t>& rgb) {
  std::vector<std::uint32_t> bgra(rgb.size());
  for (std::size_t i = 0; i < rgb.size(); ++i) bgra[i] = 0xFF000000u | rgb[i];
  ComPtr<IWICBitmap> bitmap;
  HRESULT hr = wic_factory()->CreateBitmapFromMemory(
      static_cast<UINT>(width), static_cast<UINT>(height), GUID_WICPixelFormat32bppPBGRA,
      static_cast<UINT>(width) * 4, static_cast<UINT>(bgra.size() * 4),
      reinterpret_cast<BYTE*>(bgra.data()), &bitmap);
  if (FAILED(hr)) {
    throw Failure("No memory for a " + std::to_string(width) + " x " + std::to_string(height) +
                  " picture: " + system_reason(static_cast<DWORD>(hr)));
  }
  return std::make_shared<WicPicture>(width, height, bitmap);
}

const char* host_picture_kinds() {
  return "a JPEG, PNG, BMP or GIF picture, whatever its name says (Windows reads it by its "
         "content)";
}

fs::path to_path(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string path_text(const fs::path& path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::vector<std::string> command_line_argv(const std::string& command_line) {
  return split_command_line(command_line);
}

bool is_address(const std::string& name) { return is_shell_address(to_wide(name)); }

bool is_bare_program_name(const std::string& name) {
  return name.find_first_of("\\/:") == std::string::npos;
}

// CreateProcess looks for a name without a folder in the launcher's own
// folder, the folder it is started from, the system folders and PATH, in
// that order, adding ".exe" when the name has no extension.
ProgramSearch find_bare_program(const std::string& name, const std::string& launcher_folder,
                                const std::string& current) {
  std::wstring windows = folder_of(GetWindowsDirectoryW);
  std::wstring list = to_wide(launcher_folder) + L";" + to_wide(current) + L";" +
                      folder_of(GetSystemDirectoryW) + L";" + windows + L"\\System;" + windows +
                      L";" + environment(L"PATH");
  ProgramSearch search;
  search.searched =
      "the launcher's folder, the folder it is started from, the system folders and PATH (where "
      "CreateProcess looks)";
  const std::wstring wide = to_wide(name);
  wchar_t found[MAX_PATH];
  DWORD length = SearchPathW(list.c_str(), wide.c_str(), L".exe", MAX_PATH, found, nullptr);
  if (length > 0 && length < MAX_PATH) {
    search.found = to_utf8(found);
    return search;
  }
  if (std::optional<std::wstring> registered = app_path(wide)) {
    search.hint = "The shell knows it from App Paths as " + quoted(to_utf8(*registered)) +
                  ", but a command line is started by CreateProcess, which does not look "
                  "there: write that path in shell_program.";
  }
  return search;
}

std::optional<std::string> program_file(const std::string& path) {
  auto is_file = [](const std::wstring& name) {
    DWORD attributes = GetFileAttributesW(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  };
  std::wstring wide = to_wide(path);
  if (is_file(wide)) return path;
  std::size_t name_start = wide.find_last_of(L"\\/");
  name_start = name_start == std::wstring::npos ? 0 : name_start + 1;
  if (wide.find(L'.', name_start) == std::wstring::npos && is_file(wide + L".exe")) {
    return path + ".exe";
  }
  return std::nullopt;
}

std::optional<std::pair<std::string, std::string>> not_startable(const std::string& path) {
  std::wstring wide = to_wide(path);
  DWORD kind = 0;
  if (GetBinaryTypeW(wide.c_str(), &kind)) return std::nullopt;
  // Batch files are started through the command interpreter.
  std::wstring extension = lower(wide.substr(std::min(wide.find_last_of(L'.'), wide.size())));
  if (extension == L".bat" || extension == L".cmd") return std::nullopt;
  return std::make_pair(std::string("is not a program Windows can start"),
                        std::string("Name a program (.exe) or a batch file (.bat, .cmd)."));
}

std::optional<OpenerProblem> opener_problem() { return std::nullopt; }

// The shell opens a file with the "open" command of its type; without one,
// Windows asks the user which program to use, and nothing opens unless one
// is chosen.
std::optional<OpenerProblem> association_problem(const std::string& file, const std::string& name) {
  std::wstring wide = to_wide(file);
  std::size_t name_start = wide.find_last_of(L"\\/");
  name_start = name_start == std::wstring::npos ? 0 : name_start + 1;
  std::size_t dot = wide.find_last_of(L'.');
  std::wstring extension = dot == std::wstring::npos || dot < name_start ? L"" : wide.substr(dot);
  if (!extension.empty()) {
    DWORD length = 0;
    HRESULT hr = AssocQueryStringW(ASSOCF_INIT_IGNOREUNKNOWN | ASSOCF_NOTRUNCATE, ASSOCSTR_COMMAND,
                                   extension.c_str(), L"open", nullptr, &length);
    if (hr == S_OK || hr == S_FALSE) return std::nullopt;
  }
  std::string type = extension.empty() ? std::string("a file without an extension")
                                       : "of type " + to_utf8(extension);
  return OpenerProblem{
      "no_application",
      quoted(name) + " is " + type +
          ", and no program is set here to open it (the shell's association names no \"open\" "
          "command for it). Windows then asks which program to use, and nothing opens unless "
          "one is chosen.",
      "Choose a program for " + (extension.empty() ? std::string("the file") : to_utf8(extension)) +
          " files (Open with, Always), or launch the file \"with shell\" with a program."};
}

const char* opener_words() { return "open the file with its program (the shell's \"open\")"; }

const char* window_state_note() { return ""; }

}  // namespace splashlaunch::check
