// The words for a file that cannot be opened, and for a picture too costly
// to decode. Back ends say what failed; these say it to the user, the same
// on every system.
#pragma once

#include <string>

#include "platform/platform.h"

namespace splashlaunch {

// What a file is to the user: "settings file", "splash picture".
struct FileRole {
  const char* file;
  const char* folder;  // the folder it lies in: "settings folder"
};

inline constexpr FileRole settings_file_role{"settings file", "settings folder"};
inline constexpr FileRole picture_file_role{"splash picture", "settings folder"};
inline constexpr FileRole options_file_role{"options file", "settings folder"};

// The whole message for `path`, which could not be opened.
std::string file_problem_message(FileRole role, const std::string& path,
                                 const FileProblem& problem);

// The most pixels a picture loader reads while decoding one picture (8000
// x 8000), so that any picture that is accepted is on screen within about
// a second: the slowest way of reading one (an interlaced PNG, held whole
// and then shrunk) gets through 60 to 80 million pixels a second on a small
// machine of today (bench/picture_memory.sh), and a camera's photo of 60
// million pixels still shows. A decoder reads every pixel of each row it
// goes through, and it goes through all of a picture's rows when the
// picture is stretched or interlaced (progressive), and down to the last
// row that can be seen when it is shown at its own size. Memory is bounded
// apart from this.
inline constexpr long long max_pixels_read = 64'000'000;

// Pixels read for a picture `width` wide when `rows` of its rows are gone
// through.
inline long long pixels_read(long long width, long long rows) { return width * rows; }

// The message for a picture of own_width x own_height that would need
// `pixels` pixels read to be shown, more than max_pixels_read.
std::string too_many_pixels_message(const std::string& path, long long own_width,
                                    long long own_height, long long pixels);

}  // namespace splashlaunch
