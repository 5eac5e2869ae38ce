/*
 * Goes from a launcher's base path to its finished settings. read_settings builds the path, reads
 * the items, rules out shifted or missing ones and only then lets settings_from_items copy each
 * used item into its member. That order matters, because settings_from_items expects a value for
 * every used item.
 */
#include "settings/splash_settings.h"

#include <cctype>


#include "app/failure.h"
#include "settings/items.h"
#include "settings/keywords.h"
#include "settings/list_reader.h"
#include "settings/shift.h"

namespace splashlaunch {

namespace {

// Cuts at either kind of slash, whatever the platform.
std::string file_leaf(const std::string& path) {
  std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

// On Windows any extension goes, elsewhere only .exe in any letter case: "tool.v2" becomes "tool"
// on Windows and stays whole on other systems. Expects a bare file name, since a dot in a folder's
// name would count as well.
std::string launcher_name(const std::string& file_name, bool windows) {
  std::size_t dot = file_name.rfind('.');
  // A name that begins with its only dot has no extension.
  if (dot == std::string::npos || dot == 0) return file_name;
  std::string extension = file_name.substr(dot);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return windows || extension == ".exe" ? file_name.substr(0, dot) : file_name;
}

std::string settings_folder(const std::string& base_path) { return base_path + " content"; }

std::string settings_file(const std::string& base_path, char separator) {
  return settings_folder(base_path) + separator + "QRS.dat";
}

SplashSettings settings_from_items(const SettingsItems& items) {
  SplashSettings s;
  for (const ItemInfo* item : used_items()) {
    std::size_t i = static_cast<std::size_t>(item->number - 1);
    SettingValue v = items.values.at(i);
    // Messages name the file in full, so the user can find it.
    ItemOrigin origin{items.file_name, item->number, 0, 0};
    // A value without a raw item keeps line and column 0.
    if (i < items.raw.size()) {
      origin.line = items.raw[i].line;
      origin.column = items.raw[i].column;
    }
    v.set_origin(std::move(origin));
    s.*(item->member) = std::move(v);
  }

  SettingValue& ws = s.window_state;
  // Copied before the value is replaced, because make_number returns a value without an origin and
  // later messages would lose the item. Text that matches no keyword exactly, and a number, pass
  // through unchanged.
  ItemOrigin origin = ws.origin();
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
  SettingsItems items;
  try {
    items = read_settings_items(path, settings_item_count, platform);
  } catch (const Failure& failure) {
    // The program as it is installed, not yet copied under a launcher's name.
    if (failure.info().code == "no_settings_folder" && file_leaf(base_path) == "splashlaunch") {
      throw Failure(FailureInfo{
          "launcher_itself", 0, "", "", 0, 0,
          "This is splashlaunch itself. It is meant to be copied under the name of the launcher "
          "it is to be, NAME, beside a folder \"NAME content\" that holds the settings file "
          "QRS.dat and the picture splash.jpg; it found no folder " +
              splashlaunch::quoted(settings_folder(base_path)) + ".",
          "\"splashcheck --new NAME\" makes such a launcher and its folder to start from."});
    }
    throw;
  }
  // Looked for before the count is checked, since a left-out item can cause both a shift and a
  // short file, and the shift tells the user where to look.
  std::optional<Failure> shifted = shift_failure(items);
  if (items.values.size() < static_cast<std::size_t>(settings_item_count)) {
    std::size_t found = items.values.size();
    std::string holds = "The settings file " + splashlaunch::quoted(path) + " holds " +
                        std::to_string(found) + (found == 1 ? " item" : " items") + "; " +
                        file_leaf(path) + " needs " + std::to_string(settings_item_count) +
                        " items";
    if (shifted) {
      // Keeps the place and the advice of the shift failure but takes the code of a short file, so
      // both ways of reporting too few items carry the same code.
      FailureInfo info = shifted->info();
      info.code = "too_few_items";
      info.message = holds + ". " + info.message;
      throw Failure(std::move(info));
    }
    throw Failure(holds + ", separated by commas or line ends.", "too_few_items");
  }
  // The count can be right and the items still shifted, for instance with one too many near the
  // top, as reading stops at the wanted number.
  if (shifted) throw *shifted;
  return settings_from_items(items);
}

}  // namespace splashlaunch
