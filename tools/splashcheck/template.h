// A new launcher folder, ready to try: the settings, a placeholder picture
// and a readme to open, all made in memory before anything is written.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "jpeg_writer.h"
#include "options.h"
#include "settings/setting_value.h"

namespace splashlaunch::check {

// The launcher a new folder is for.
struct NewLauncher {
  std::string folder;                  // absolute, UTF-8
  std::string name;                    // its file's name as given: "manual" or "manual.exe"
  std::string stem;                    // the name it finds its settings by: "manual"
  std::string content_folder() const;  // folder/"manual content"
  std::string path(const std::string& leaf) const;  // folder/leaf
};

// From DIR/NAME; a NAME that no launcher can have is a UsageError.
NewLauncher new_launcher(const std::string& program);

// The values of the used items, by item number, as the options ask.
// `caption_lines` is what the text bar is sized for.
std::map<int, SettingValue> template_values(const NewFolderOptions& options,
                                            const NewLauncher& launcher, int caption_lines = 1);

// The whole settings file: one label and one value a line, the labels those
// of the examples, CR LF line ends; UTF-8 with a byte-order mark when any
// text is not ASCII, which every reader of the file takes as UTF-8.
std::string template_settings(const std::string& title, const std::map<int, SettingValue>& values);

// splashlaunch.ini with every key of the reader's table commented out at
// its default, each under a line saying what it does and what it takes, so
// that taking away the "; " before a key is all a change needs. ASCII,
// CR LF line ends.
std::string template_options();

// The text bar's lines that the caption in `settings` needs, laid out and
// measured as the launcher would, on the default screen.
int caption_lines_needed(const std::string& settings, const NewLauncher& launcher);

// What the launcher opens by default: what the folder is and what to change.
std::string template_readme(const NewFolderOptions& options, const NewLauncher& launcher);

// A calm vertical gradient with the picture's size written across it.
RgbImage placeholder_picture(int width, int height);

struct PlannedFile {
  std::string path;       // absolute, UTF-8
  std::string bytes;      // the content, unless copied
  std::string copy_from;  // a file to copy instead (the launcher program)
  std::string about;      // what it is, for the user
};

struct NewFolder {
  NewLauncher launcher;
  std::vector<PlannedFile> files;
};

// Everything a new folder holds. Throws UsageError for options that cannot
// be followed and Failure when the launcher to copy cannot be found.
NewFolder plan_new_folder(const NewFolderOptions& options);

}  // namespace splashlaunch::check
