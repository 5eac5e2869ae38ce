// The 22 used items of the settings file, and read_settings.
#pragma once

#include <string>

#include "platform/platform.h"
#include "settings/setting_value.h"

namespace splashlaunch {

struct SplashSettings {
  SettingValue target_file;             // item 4
  SettingValue shell_program;           // item 6
  SettingValue window_state;            // item 8
  SettingValue show_splash;             // item 10
  SettingValue splash_width;            // item 12
  SettingValue splash_height;           // item 14
  SettingValue horizontal_position;     // item 16
  SettingValue vertical_position;       // item 18
  SettingValue duration;                // item 20
  SettingValue click_launches;          // item 22
  SettingValue stretch_picture;         // item 26
  SettingValue show_text_bar;           // item 28
  SettingValue text_bar_caption;        // item 30
  SettingValue text_bar_lines;          // item 32
  SettingValue text_alignment;          // item 34
  SettingValue text_bar_line_color;     // item 36
  SettingValue show_progress_bar;       // item 38
  SettingValue progress_bar_height;     // item 40
  SettingValue progress_color;          // item 42
  SettingValue target_location;         // item 44
  SettingValue shell_program_location;  // item 46
  SettingValue launch_mode;             // item 48
};

inline constexpr int settings_item_count = 48;

// The name a launcher's settings folder is named after, from its file
// name: on Windows without its extension ("Studio 3.1.exe" is "Studio
// 3.1"); on Linux, where programs have none, without a trailing ".exe"
// alone, so that "Studio 3.1" keeps its dot and a copy of a Windows
// launcher reads the same folder.
std::string launcher_name(const std::string& file_name, bool windows);

// The settings file of a program: base_path + " content" + sep + "QRS.dat".
std::string settings_folder(const std::string& base_path);
std::string settings_file(const std::string& base_path, char separator);

// Fills the record from items already read (exactly 48) and converts
// window_state: "MAX" 3, "MIN" 2, "NORMAL" 1, anything else unchanged.
class SettingsItems;
SplashSettings settings_from_items(const SettingsItems& items);

// Reads base_path's settings file. Throws Failure when the folder or file is
// missing or unreadable, or holds fewer than 48 items.
SplashSettings read_settings(const std::string& base_path, const Platform& platform);

}  // namespace splashlaunch
