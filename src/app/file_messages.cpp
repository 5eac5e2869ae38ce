/*
 * Turns a file fault or an oversized pixel count into a full sentence for the user. The caller's
 * role supplies the nouns, and the fault picks the ending, blaming either the file itself or the
 * folder it lies in.
 */
#include "app/file_messages.h"

#include "app/failure.h"

namespace splashlaunch {

namespace {

// Cuts at the last slash of either kind: "a/b.txt" gives "a", a bare "b.txt" gives ".", and
// "/b.txt" keeps its root as "/".
std::string folder_of(const std::string& path) {
  std::size_t cut = path.find_last_of("/\\");
  if (cut == std::string::npos) return ".";
  return cut == 0 ? path.substr(0, 1) : path.substr(0, cut);
}

// "about 1.2 billion", "about 250 million": a pixel count as a reader takes
// it in.
std::string rough_count(long long n) {
  // Adding half a tenth before dividing rounds to the nearest tenth: 1,250,000,000 becomes 13
  // tenths, "1.3 billion". A zero tenth is dropped, so 2,000,000,000 reads "2 billion".
  if (n >= 1'000'000'000LL) {
    long long tenths = (n + 50'000'000LL) / 100'000'000LL;
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10) text.append(".").append(std::to_string(tenths % 10));
    return text.append(" billion");
  }
  return std::to_string((n + 500'000) / 1'000'000) + " million";
}

}  // namespace

std::string file_problem_message(FileRole role, const std::string& path,
                                 const FileProblem& problem) {
  // Appended piece by piece: GCC 12 warns falsely about one long sum here.
  std::string file = "The ";
  file.append(role.file).append(" ").append(quoted(path));
  std::string folder = "The ";
  folder.append(role.folder).append(" ").append(quoted(folder_of(path)));
  // Used only after a folder fault, to say what the folder's trouble means for the file.
  std::string so = ", so its ";
  so.append(role.file).append(" ").append(quoted(path)).append(" cannot be read.");
  switch (problem.fault) {
    case FileFault::not_found:
      return file + " does not exist.";
    case FileFault::folder_not_found:
      return folder + " does not exist" + so;
    case FileFault::folder_not_folder:
      return folder + " is not a folder: a name on its path is a file" + so;
    case FileFault::folder_not_searchable:
      return folder + " may not be searched (permission denied)" + so;
    case FileFault::permission_denied:
      return file + " cannot be opened: permission to read it is denied.";
    case FileFault::symlink_loop:
      return file + " cannot be opened: its path runs through a loop of symbolic links.";
    case FileFault::name_too_long:
      return file + " cannot be opened: its name is longer than the system allows.";
    case FileFault::is_folder:
      return file + " is a folder, not a file.";
    case FileFault::is_named_pipe:
      return file + " is a named pipe, not a file.";
    case FileFault::is_device:
      return file + " is a device, not a file.";
    case FileFault::is_socket:
      return file + " is a socket, not a file.";
    case FileFault::not_regular:
      return file + " is not a plain file.";
    // Leaves the switch for the general sentence below, the only one that quotes the platform's
    // own reason.
    case FileFault::other:
      break;
  }
  return file + " cannot be opened: " + problem.reason + ".";
}

std::string too_many_pixels_message(const std::string& path, long long own_width,
                                    long long own_height, long long pixels) {
  // Names the picture's own size as well as the pixels to be read, since the two counts can
  // differ.
  return "The splash picture " + quoted(path) + " could not be read: at " +
         std::to_string(own_width) + " x " + std::to_string(own_height) +
         " pixels it is too large to show in time (showing it means reading " +
         rough_count(pixels) + " pixels, and at most " + rough_count(max_pixels_read) +
         " are read, so that the splash appears within about a second).";
}

}  // namespace splashlaunch
