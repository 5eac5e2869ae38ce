// Everything of the Windows back end except the window and its events
// (win32_window.cpp).
#include "platform/win32/win32_platform.h"

#include <shellapi.h>

#include <cwctype>
#include <string>
#include <vector>

#include "app/failure.h"
#include "platform/win32/input_file.h"
#include "platform/win32/system_function.h"
#include "platform/win32/wic_picture.h"
#include "platform/win32/wide_text.h"
#include "settings/items.h"
#include "settings/splash_settings.h"

namespace splashlaunch {
namespace {

// ShellExecuteEx does not always set the last error; its older result code
// in hInstApp says the same things in other numbers.
DWORD shell_error(const SHELLEXECUTEINFOW& info) {
  DWORD error = GetLastError();
  if (error != ERROR_SUCCESS) return error;
  switch (reinterpret_cast<INT_PTR>(info.hInstApp)) {
    case SE_ERR_FNF:
      return ERROR_FILE_NOT_FOUND;
    case SE_ERR_PNF:
      return ERROR_PATH_NOT_FOUND;
    case SE_ERR_ACCESSDENIED:
      return ERROR_ACCESS_DENIED;
    case SE_ERR_OOM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case SE_ERR_SHARE:
      return ERROR_SHARING_VIOLATION;
    case SE_ERR_DLLNOTFOUND:
      return ERROR_DLL_NOT_FOUND;
    case SE_ERR_DDETIMEOUT:
    case SE_ERR_DDEFAIL:
    case SE_ERR_DDEBUSY:
      return ERROR_DDE_FAIL;
    default:
      return ERROR_NO_ASSOCIATION;
  }
}

void write_to_standard_error(const std::string& message) {
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (error == nullptr || error == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  DWORD written = 0;
  if (GetConsoleMode(error, &mode)) {
    std::wstring line = to_wide(message) + L"\r\n";
    WriteConsoleW(error, line.c_str(), static_cast<DWORD>(line.size()), &written, nullptr);
  } else {
    std::string line = message + "\n";
    WriteFile(error, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  }
}

}  // namespace

Win32Platform::Win32Platform(HINSTANCE instance) : instance_(instance) {}

Win32Platform::~Win32Platform() {
  if (window_ != nullptr) DestroyWindow(window_);
}

ProgramLocation Win32Platform::program_location() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      throw Failure("The program cannot find its own file: " + system_reason(GetLastError()));
    }
    if (length < buffer.size()) {
      buffer.resize(length);
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  std::wstring path(buffer.begin(), buffer.end());
  std::size_t slash = path.find_last_of(L"\\/");
  std::wstring folder = slash == std::wstring::npos ? L"" : path.substr(0, slash);
  std::wstring file = slash == std::wstring::npos ? path : path.substr(slash + 1);
  // "C:" alone would mean the current folder of drive C, not its root.
  if (folder.size() == 2 && folder[1] == L':') folder += L'\\';
  return {to_utf8(folder), launcher_name(to_utf8(file), true)};
}

OpenedFile Win32Platform::open_input_file(const std::string& path) const {
  return open_win32_input_file(path);
}

Platform::LegacyText Win32Platform::decode_legacy_text(std::string_view bytes) const {
  std::string code_page = "the ANSI code page (" + std::to_string(GetACP()) + ")";
  if (bytes.empty()) return {{}, code_page};
  int length =
      MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(),
                      length);
  return {to_utf8(wide), code_page};
}

double Win32Platform::twips_per_pixel() {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  static const auto get_dpi_for_window =
      system_function<GetDpiForWindowFunction>(L"user32.dll", "GetDpiForWindow");
  UINT dpi = 0;
  if (window_ != nullptr && get_dpi_for_window != nullptr) dpi = get_dpi_for_window(window_);
  if (dpi == 0) {
    HDC screen = GetDC(nullptr);
    dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(nullptr, screen);
  }
  if (dpi == 0) dpi = 96;
  return 1440.0 / dpi;
}

// The primary monitor's top-left corner is the origin of the desktop's
// coordinates, whatever the other monitors are.
ScreenRect Win32Platform::primary_display() {
  return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

Colour Win32Platform::system_colour(SystemColour which) {
  switch (which) {
    case SystemColour::window:
      return GetSysColor(COLOR_WINDOW);
    case SystemColour::window_text:
      return GetSysColor(COLOR_WINDOWTEXT);
    case SystemColour::button_text:
      break;
  }
  return GetSysColor(COLOR_BTNTEXT);
}

std::shared_ptr<const Picture> Win32Platform::load_picture(const std::string& path,
                                                           PictureBound bound) {
  return load_wic_picture(path, bound);
}

bool Win32Platform::program_file_exists(const std::string& path) {
  auto is_file = [](const std::wstring& name) {
    DWORD attributes = GetFileAttributesW(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  };
  const std::wstring wide = to_wide(path);
  if (is_file(wide)) return true;
  // CreateProcess adds ".exe" to a name without an extension.
  std::size_t name_start = wide.find_last_of(L"\\/");
  name_start = name_start == std::wstring::npos ? 0 : name_start + 1;
  return wide.find(L'.', name_start) == std::wstring::npos && is_file(wide + L".exe");
}

// "https:", "mailto:" and the like, which the shell hands to their
// programs; a drive letter is no scheme.
bool is_shell_address(const std::wstring& name) {
  std::size_t colon = name.find(L':');
  if (colon == std::wstring::npos || colon < 2) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    if (!iswalnum(name[i]) && name[i] != L'+' && name[i] != L'-' && name[i] != L'.') return false;
  }
  return true;
}

namespace {

int target_item() { return item_of(&SplashSettings::target_file); }
int program_item() { return item_of(&SplashSettings::shell_program); }

}  // namespace

void Win32Platform::check_open(const std::string& file) {
  std::wstring name = to_wide(file);
  if (name.empty() || is_shell_address(name)) return;
  if (GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES) return;
  DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
    throw Failure("Cannot open " + quoted(file) + ": " + system_reason(error), "target_missing",
                  target_item());
  }
}

// Whether CreateProcessW finds the program of `command_line`: a name with a
// folder as it is (".exe" added when it has no extension), one without in
// the program's folder, the system folders, the current folder and PATH.
// Unquoted, the name may end at any blank, as CreateProcessW tries them.
void Win32Platform::check_command_line(const std::string& command_line) {
  std::wstring line = to_wide(command_line);
  auto found = [this](const std::wstring& name) {
    if (name.empty()) return false;
    if (name.find_first_of(L"\\/:") != std::wstring::npos) {
      return program_file_exists(to_utf8(name));
    }
    wchar_t path[MAX_PATH];
    return SearchPathW(nullptr, name.c_str(), L".exe", MAX_PATH, path, nullptr) != 0;
  };
  bool there = false;
  if (!line.empty() && line[0] == L'"') {
    std::size_t end = line.find(L'"', 1);
    there = found(line.substr(1, end == std::wstring::npos ? end : end - 1));
  } else {
    std::size_t end = 0;
    do {
      end = line.find_first_of(L" \t", end + 1);
      there = found(line.substr(0, end));
    } while (!there && end != std::wstring::npos);
  }
  if (!there) {
    throw Failure(
        "Cannot start the command line " + quoted(command_line) +
            ", made from shell_program and target_file: " + system_reason(ERROR_FILE_NOT_FOUND),
        "program_missing", program_item());
  }
}

std::optional<std::string> Win32Platform::find_program(const std::string& name) {
  wchar_t path[MAX_PATH];
  DWORD length = SearchPathW(nullptr, to_wide(name).c_str(), L".exe", MAX_PATH, path, nullptr);
  if (length == 0 || length >= MAX_PATH) return std::nullopt;
  return to_utf8(std::wstring(path, length));
}

bool Win32Platform::claim_single_start(const std::string& settings_folder) {
  single_start_ = std::make_unique<SingleStart>(window_, settings_folder);
  return single_start_->claimed();
}

void Win32Platform::tell(const std::string& line) { write_to_standard_error(line); }

// Watching starts before the start, so that no window of the program is
// missed.
TargetWatch* Win32Platform::watch_for(const StartOptions& options) {
  watch_.reset();
  if (options.watched) watch_ = std::make_unique<TargetWatch>();
  return watch_.get();
}

void Win32Platform::shell_open(const std::string& file, const StartOptions& options) {
  TargetWatch* watch = watch_for(options);
  const std::wstring wide_file = to_wide(file);
  const std::wstring directory = to_wide(options.working_folder);
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof info;
  // The program ends right after this returns, so the open must be handed
  // over completely first. Windows' own dialogs stay: for a type without an
  // association it offers the choice of a program, as it does for any
  // other program's open.
  info.fMask = SEE_MASK_NOASYNC;
  info.hwnd = window_;
  info.lpVerb = L"open";
  info.lpFile = wide_file.c_str();
  info.lpParameters = nullptr;
  info.lpDirectory = directory.c_str();
  info.nShow = static_cast<int>(options.state);
  if (watch) {
    info.fMask |= SEE_MASK_NOCLOSEPROCESS;
    // Which process will show the file is not known before; whichever it
    // is may take the foreground from the splash.
    AllowSetForegroundWindow(ASFW_ANY);
  }
  SetLastError(ERROR_SUCCESS);
  if (!ShellExecuteExW(&info)) {
    DWORD error = shell_error(info);
    // Windows has told the user already, or the user chose to open nothing.
    seen_ = error == ERROR_CANCELLED ? Seen::cancelled : Seen::shown_by_windows;
    throw Failure("Cannot open " + quoted(file) + ": " + system_reason(error), "open_failed",
                  target_item());
  }
  // No process when the shell handed the file to a program running already.
  if (watch) watch->started(info.hProcess);
}

void Win32Platform::start_command_line(const std::string& command_line,
                                       const StartOptions& options) {
  // CreateProcessW may write into the command line, so it gets its own copy.
  std::wstring line = to_wide(command_line);
  const std::wstring directory = to_wide(options.working_folder);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(options.state);
  PROCESS_INFORMATION process = {};
  TargetWatch* watch = watch_for(options);
  // Held until it may take the foreground from the splash, which it may
  // only be allowed once its number is known.
  const DWORD flags = watch ? CREATE_SUSPENDED : 0;
  auto cannot_start = [&command_line](DWORD error) {
    return Failure("Cannot start the command line " + quoted(command_line) +
                       ", made from shell_program and target_file: " + system_reason(error),
                   "start_failed", program_item());
  };
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, flags, nullptr,
                      directory.empty() ? nullptr : directory.c_str(), &startup, &process)) {
    throw cannot_start(GetLastError());
  }
  if (watch) {
    AllowSetForegroundWindow(process.dwProcessId);
    if (ResumeThread(process.hThread) == static_cast<DWORD>(-1)) {
      DWORD error = GetLastError();
      TerminateProcess(process.hProcess, 1);
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
      throw cannot_start(error);
    }
    watch->started(process.hProcess);
  } else {
    CloseHandle(process.hProcess);
  }
  CloseHandle(process.hThread);
}

void Win32Platform::report_failure(const std::string& message) {
  Seen seen = seen_;
  seen_ = Seen::nothing;
  if (seen == Seen::cancelled) return;
  write_to_standard_error(message);
  if (seen == Seen::shown_by_windows) return;
  // Over the splash when it shows. A hidden or tool window as owner would
  // leave the box without a taskbar button, easy to lose behind other
  // windows, so then the box stands on its own.
  HWND owner = window_ != nullptr && IsWindowVisible(window_) ? window_ : nullptr;
  UINT style = MB_OK | MB_ICONERROR | MB_SETFOREGROUND | (owner == nullptr ? MB_TASKMODAL : 0);
  MessageBoxW(owner, to_wide(message).c_str(), L"splashlaunch", style);
}

}  // namespace splashlaunch
