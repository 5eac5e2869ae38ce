/*
 * Opens a path for reading and turns a failure into a FileProblem that says what is wrong with the
 * path. open_win32_input_file gets a raw handle or a problem from open_regular_file and hands the
 * handle to a Win32InputFile, which closes it when destroyed. A failure while reading is kept in
 * that object, apart from the problems of opening.
 */
#include "platform/win32/input_file.h"

#include <memory>

#include "platform/win32/wide_text.h"

namespace splashlaunch {

namespace {

// "C:\a.txt" is cut to "C:", which would mean the current folder of that drive, so the backslash
// is put back. A bare name lies in ".".
std::wstring folder_of(const std::wstring& path) {
  std::size_t cut = path.find_last_of(L"\\/");
  if (cut == std::wstring::npos) return L".";
  std::wstring folder = path.substr(0, cut);
  if (folder.size() == 2 && folder[1] == L':') folder += L'\\';
  return folder;
}

bool is_folder(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// No Windows file system takes a name of more than 255 UTF-16 units
// between separators; the system then says only "not found" or "invalid".
bool has_too_long_name(const std::wstring& path) {
  std::size_t start = 0;
  for (;;) {
    std::size_t end = path.find_first_of(L"\\/", start);
    std::size_t length = (end == std::wstring::npos ? path.size() : end) - start;
    // A name of 255 units passes, one of 256 does not. Doubled separators only give a name of
    // length 0.
    if (length > 255) return true;
    if (end == std::wstring::npos) return false;
    start = end + 1;
  }
}

FileProblem error_problem(DWORD error, const std::wstring& path) {
  if ((error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
       error == ERROR_INVALID_NAME) &&
      has_too_long_name(path)) {
    return {FileFault::name_too_long, {}};
  }
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return {FileFault::not_found, {}};
    case ERROR_PATH_NOT_FOUND: {
      // Also what a file standing where a folder should be gives.
      DWORD folder = GetFileAttributesW(folder_of(path).c_str());
      // For "a.txt\b.txt", where a.txt is a file, the parent exists without the directory
      // attribute. Only the immediate parent is looked at.
      if (folder != INVALID_FILE_ATTRIBUTES && !(folder & FILE_ATTRIBUTE_DIRECTORY)) {
        return {FileFault::folder_not_folder, {}};
      }
      return {FileFault::folder_not_found, {}};
    }
    case ERROR_DIRECTORY:
      return {FileFault::folder_not_folder, {}};
    case ERROR_ACCESS_DENIED:
      // A folder cannot be opened as a file; Windows says only "denied".
      if (is_folder(path)) return {FileFault::is_folder, {}};
      return {FileFault::permission_denied, {}};
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
      return {FileFault::name_too_long, {}};
    case ERROR_CANT_RESOLVE_FILENAME:
      return {FileFault::symlink_loop, {}};
    default:
      return {FileFault::other, system_reason(error)};
  }
}

}  // namespace

std::variant<HANDLE, FileProblem> open_regular_file(const std::string& path) {
  const std::wstring wide = to_wide(path);
  if (is_folder(wide)) return FileProblem{FileFault::is_folder, {}};
  // Others may keep the file open, even for writing, as an editor does.
  HANDLE file = CreateFileW(
      wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  // The error is fetched before anything else, since error_problem makes system calls that may
  // overwrite it.
  if (file == INVALID_HANDLE_VALUE) return error_problem(GetLastError(), wide);
  // CreateFileW opens pipes and devices too, and the handle tells which it got. No object owns it
  // yet, so it is closed here.
  DWORD type = GetFileType(file);
  if (type != FILE_TYPE_DISK) {
    CloseHandle(file);
    return FileProblem{type == FILE_TYPE_PIPE   ? FileFault::is_named_pipe
                       : type == FILE_TYPE_CHAR ? FileFault::is_device
                                                : FileFault::not_regular,
                       {}};
  }
  return file;
}

Win32InputFile::~Win32InputFile() { CloseHandle(file_); }

// Returns 0 both at the end of the file and on failure; read_error() tells them apart. After a
// failure each later call returns 0 without reading.
std::size_t Win32InputFile::read(char* buffer, std::size_t size) {
  if (!error_.empty()) return 0;
  DWORD got = 0;
  // ReadFile counts in 32 bits: a size of 4 GiB would be cast to 0 and look like the end of the
  // file. A larger request just gets at most 1 GiB.
  DWORD wanted = size > 1u << 30 ? 1u << 30 : static_cast<DWORD>(size);
  if (!ReadFile(file_, buffer, wanted, &got, nullptr)) {
    error_ = system_reason(GetLastError());
    return 0;
  }
  return got;
}

OpenedFile open_win32_input_file(const std::string& path) {
  std::variant<HANDLE, FileProblem> opened = open_regular_file(path);
  if (const FileProblem* problem = std::get_if<FileProblem>(&opened)) return *problem;
  return std::make_unique<Win32InputFile>(std::get<HANDLE>(opened));
}

}  // namespace splashlaunch
