#include "settings/splash_settings.h"

#include "app/failure.h"
#include "settings/keywords.h"
#include "settings/list_reader.h"

namespace splashlaunch {

namespace {

struct FieldEntry {
  int item;
  const char* name;
  SettingValue SplashSettings::*field;
};

constexpr FieldEntry fields[] = {
    {4, "target_file", &SplashSettings::target_file},
    {6, "shell_program", &SplashSettings::shell_program},
    {8, "window_state", &SplashSettings::window_state},
    {10, "show_splash", &SplashSettings::show_splash},
    {12, "splash_width", &SplashSettings::splash_width},
    {14, "splash_height", &SplashSettings::splash_height},
    {16, "horizontal_position", &SplashSettings::horizontal_position},
    {18, "vertical_position", &SplashSettings::vertical_position},
    {20, "duration", &SplashSettings::duration},
    {22, "click_launches", &SplashSettings::click_launches},
    {26, "stretch_picture", &SplashSettings::stretch_picture},
    {28, "show_text_bar", &SplashSettings::show_text_bar},
    {30, "text_bar_caption", &SplashSettings::text_bar_caption},
    {32, "text_bar_lines", &SplashSettings::text_bar_lines},
    {34, "text_alignment", &SplashSettings::text_alignment},
    {36, "text_bar_line_color", &SplashSettings::text_bar_line_color},
    {38, "show_progress_bar", &SplashSettings::show_progress_bar},
    {40, "progress_bar_height", &SplashSettings::progress_bar_height},
    {42, "progress_color", &SplashSettings::progress_color},
    {44, "target_location", &SplashSettings::target_location},
    {46, "shell_program_location", &SplashSettings::shell_program_location},
    {48, "launch_mode", &SplashSettings::launch_mode},
};

const FieldEntry* find_field(int item) {
  for (const FieldEntry& f : fields) {
    if (f.item == item) return &f;
  }
  return nullptr;
}

std::string file_leaf(const std::string& path) {
  std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

const char* settings_field_name(int item) {
  const FieldEntry* f = find_field(item);
  return f ? f->name : nullptr;
}

SettingValue SplashSettings::*settings_field(int item) {
  const FieldEntry* f = find_field(item);
  return f ? f->field : nullptr;
}

std::string settings_folder(const std::string& base_path) { return base_path + " content"; }

std::string settings_file(const std::string& base_path, char separator) {
  return settings_folder(base_path) + separator + "QRS.dat";
}

SplashSettings settings_from_items(const SettingsItems& items) {
  SplashSettings s;
  for (const FieldEntry& f : fields) {
    SettingValue v = items.values.at(static_cast<std::size_t>(f.item - 1));
    // Messages name the file in full, so the user can find it.
    v.set_origin(items.file_name + " item " + std::to_string(f.item) + " (" + f.name + ")");
    s.*(f.field) = std::move(v);
  }

  SettingValue& ws = s.window_state;
  std::string origin = ws.origin();
  if (ws.is_keyword(keyword::max)) {
    ws = SettingValue::make_number(3);
  } else if (ws.is_keyword(keyword::min)) {
    ws = SettingValue::make_number(2);
  } else if (ws.is_keyword(keyword::normal)) {
    ws = SettingValue::make_number(1);
  }
  ws.set_origin(origin);
  return s;
}

SplashSettings read_settings(const std::string& base_path, const Platform& platform) {
  std::string path = settings_file(base_path, platform.path_separator());
  SettingsItems items = read_settings_items(path, settings_item_count, platform);
  if (items.values.size() < static_cast<std::size_t>(settings_item_count)) {
    std::size_t found = items.values.size();
    throw Failure("The settings file " + quoted(path) + " holds " + std::to_string(found) +
                  (found == 1 ? " item" : " items") + "; " + file_leaf(path) + " needs " +
                  std::to_string(settings_item_count) +
                  " items, separated by commas or line ends.");
  }
  return settings_from_items(items);
}

}  // namespace splashlaunch
