#include "settings/splash_settings.h"

#include "app/failure.h"
#include "settings/items.h"
#include "settings/keywords.h"
#include "settings/list_reader.h"

namespace splashlaunch {

namespace {

std::string file_leaf(const std::string& path) {
  std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

std::string settings_folder(const std::string& base_path) { return base_path + " content"; }

std::string settings_file(const std::string& base_path, char separator) {
  return settings_folder(base_path) + separator + "QRS.dat";
}

SplashSettings settings_from_items(const SettingsItems& items) {
  SplashSettings s;
  for (const ItemInfo* item : used_items()) {
    SettingValue v = items.values.at(static_cast<std::size_t>(item->number - 1));
    // Messages name the file in full, so the user can find it.
    v.set_origin(items.file_name + " item " + std::to_string(item->number) + " (" + item->field + ")");
    s.*(item->member) = std::move(v);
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
