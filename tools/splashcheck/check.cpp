/*
 * Checks a program's settings file and launcher options by running the launcher's own reading and
 * playing code, and gathers what goes wrong as findings in one CheckResult. run_check leads: it
 * locates the target, reads the items, then plays the launch repeatedly, putting a working value
 * into the item that failed so that later failures show as well. Faults in single items are
 * weighed by comparing such plays. The helpers add to the same list of findings, so
 * finish_findings has to run after them to merge, number and sort it.
 */
#include "check.h"

#include <algorithm>

#include "app/failure.h"
#include "host.h"
#include "items.h"
#include "preview.h"
#include "settings/shift.h"

namespace splashlaunch::check {

namespace {

constexpr int item_count = settings_item_count;
// A few items past the 48th are read to see whether some were added.
constexpr int extra_items_read = 16;

std::string kind_name(SettingValue::Kind kind) {
  switch (kind) {
    case SettingValue::Kind::empty: return "empty";
    case SettingValue::Kind::boolean: return "Boolean";
    case SettingValue::Kind::number: return "number";
    case SettingValue::Kind::text: return "text";
  }
  return "";
}

// One line, as written: the item between its separators, blanks around it
// dropped, line ends inside quotes shown as \n.
std::string shown_as_written(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t");
  std::size_t e = s.find_last_not_of(" \t");
  // Text of nothing but blanks has no first position, and substr would throw on it; it becomes an
  // empty string. For " ab " b is 1 and e is 2, so two characters are kept.
  std::string t = b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
  std::string out;
  for (char c : t) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else out += c;
  }
  return out;
}

// Runs a conversion that may throw Failure and gives a fixed text instead, so one bad value does
// not stop the table from being filled. Other exceptions pass through.
template <typename F>
std::string or_failure(F f) {
  try {
    return f();
  } catch (const Failure&) {
    return "cannot be taken to a number";
  }
}

// Tells how a value is taken for an item of this kind, for the table shown to the user. Nothing is
// judged here; a value that does not fit is described in words.
std::string used_as(const ItemInfo& f, const SettingValue& v) {
  switch (f.kind) {
    case ItemKind::boolean:
      return v.is_true() ? "True" : v.is_false() ? "False" : "neither True nor False";
    case ItemKind::number:
      return or_failure([&] { return format_number(v.to_number()); });
    case ItemKind::colour:
      return or_failure([&] {
        // Only the low 24 bits count, so -1 is shown as 16777215 (#FFFFFF).
        Colour c = static_cast<Colour>(v.to_integer()) & 0xFFFFFF;
        char hex[16];
        std::snprintf(hex, sizeof hex, "#%02X%02X%02X", colour_red(c), colour_green(c),
                      colour_blue(c));
        return std::to_string(c) + " (" + hex + ")";
      });
    case ItemKind::keyword:
      for (const std::string& k : f.keywords) {
        if (v.is_keyword(k.c_str())) return k;
      }
      return "matches no keyword";
    case ItemKind::keyword_or_number:
      // Keywords are tried before the number, since a word would fail the conversion that follows.
      for (const std::string& k : f.keywords) {
        if (v.is_keyword(k.c_str())) return k;
      }
      // Picked out by its member, because its number is a show command and not a count of pixels
      // like the others of this kind.
      if (f.member == &SplashSettings::window_state) {
        return or_failure([&] {
          int n = v.to_integer();
          return "show_command " + std::to_string(n) + " (" + show_meaning(n) + ")";
        });
      }
      return or_failure([&] { return format_number(v.to_number()) + " px"; });
    case ItemKind::text:
      return quoted(v.to_text());
    case ItemKind::ignored:
      return "";
  }
  return "";
}

using S = SplashSettings;

// The item a field is read from.
int item(SettingValue S::*member) { return item_of(member); }

// What the check puts in an item the launcher fails on, to see past it.
SettingValue stand_in_after_failure(int number) {
  const ItemInfo& info = item_info(number);
  auto is = [&info](SettingValue S::*member) { return info.member == member; };
  // These items come before the choice by kind, because the general value could bring on a new
  // failure: a duration of 0, for one, fails once the splash is shown.
  if (is(&S::window_state)) return SettingValue::make_number(1);
  if (is(&S::splash_width)) return SettingValue::make_number(400);
  if (is(&S::splash_height)) return SettingValue::make_number(300);
  if (is(&S::duration)) return SettingValue::make_number(5);
  if (is(&S::text_bar_lines)) return SettingValue::make_number(1);
  if (is(&S::progress_bar_height)) return SettingValue::make_number(10);
  switch (info.kind) {
    case ItemKind::boolean:
      return SettingValue::make_boolean(true);
    case ItemKind::keyword_or_number:
    case ItemKind::keyword:
      // Needs an item of these kinds to list at least one keyword.
      return SettingValue::make_text(info.keywords.front());
    case ItemKind::text:
      return SettingValue::make_text("");
    default: return SettingValue::make_number(0);
  }
}

// The line is not set here; finish_findings looks it up from the item number.
Finding item_finding(Severity severity, std::string code, int item, const SettingValue& v,
                     std::string message, std::string hint = {}) {
  const char* name = item_info(item).used() ? item_info(item).field : "ignored";
  return {severity, std::move(code), item, name, v.describe(), std::move(message), std::move(hint)};
}

// Takes the items by value and returns the changed copy, so the caller's set stays as it was. Item
// numbers start at 1 and indexes at 0, and at() throws for a number outside the list. Only the
// value changes; the raw text still shows what the file holds.
SettingsItems with_item(SettingsItems items, int item, SettingValue v) {
  items.values.at(static_cast<std::size_t>(item - 1)) = std::move(v);
  return items;
}

// A finding that says what the launcher says about the same fault.
Finding failure_finding(Severity severity, const FailureInfo& info, std::string code = {}) {
  // A failure with item 0 belongs to no item, so its name stays empty and the item table is not
  // asked.
  const char* name = info.item > 0 && item_info(info.item).used() ? item_info(info.item).field : "";
  Finding f{severity,   code.empty() ? info.code : std::move(code),
            info.item,  name,
            info.value, info.message,
            info.hint};
  f.line = info.line;
  return f;
}

bool no_rule(const FailureInfo& info) { return info.code == "no_launch_rule"; }

// Makes a row for every one of the 48 items, even when the file holds fewer; only rows with a
// value are marked present. The used_as column stays empty until fill_used_as runs, which a file
// with too few items never reaches.
void add_rows(CheckResult& r, const SettingsItems& items) {
  for (int n = 1; n <= item_count; ++n) {
    ItemRow row;
    row.number = n;
    row.field = item_info(n).used() ? item_info(n).field : "ignored";
    std::size_t i = static_cast<std::size_t>(n - 1);
    if (i < items.values.size()) {
      row.present = true;
      row.as_written = shown_as_written(items.raw[i].as_written);
      row.kind = kind_name(items.values[i].kind());
    }
    r.items.push_back(row);
  }
}

void fill_used_as(CheckResult& r, const SplashSettings& s) {
  for (ItemRow& row : r.items) {
    const ItemInfo& f = item_info(row.number);
    if (!f.used() || !row.present) continue;
    row.used_as = used_as(f, s.*(f.member));
  }
}

// Shifted items: the launcher's own message.
void report_shift(CheckResult& r, const SettingsItems& items) {
  if (std::optional<Failure> shifted = shift_failure(items)) {
    r.findings.push_back(failure_finding(Severity::error, shifted->info()));
  }
}

// Past the place where the items shifted, a finding about an item is
// mostly the shift itself: such findings are told as one, in the shift's
// finding, which comes first.
void group_shift(CheckResult& r, const SettingsItems& items) {
  auto shifted = std::find_if(r.findings.begin(), r.findings.end(),
                              [](const Finding& f) { return f.code == "items_shifted"; });
  if (shifted == r.findings.end()) return;
  // Copied, because the list it points into is replaced at the end.
  Finding shift = *shifted;
  std::optional<Shift> found = find_shift(items.values);
  // The earlier of the two places counts, as the shift may begin before the item its message
  // names.
  int from = found ? std::min(found->first, shift.item) : shift.item;
  std::vector<int> affected;
  std::vector<Finding> kept{shift};
  for (const Finding& f : r.findings) {
    if (f.code == "items_shifted") continue;
    // Example: the shift is told at item 12 and begins at 10, with other findings at 5, 10, 14 and
    // 14. From is 10, so the one at 5 is kept and the rest are folded into "items 10, 14". The
    // count of missing items is kept wherever it lies, because it is a fault of its own.
    if (f.item >= from && f.code != "too_few_items") {
      bool listed = std::find(affected.begin(), affected.end(), f.item) != affected.end();
      // The shift's own item is left out of the list, since its finding already names it, and an
      // item with several findings is listed once.
      if (f.item != shift.item && !listed) affected.push_back(f.item);
    } else {
      kept.push_back(f);
    }
  }
  if (!affected.empty()) {
    std::sort(affected.begin(), affected.end());
    std::string list;
    for (std::size_t i = 0; i < affected.size(); ++i) {
      list += (i ? ", " : "") + std::to_string(affected[i]);
    }
    bool one = affected.size() == 1;
    kept.front().message += std::string(" From there ") + (one ? "item " : "items ") + list +
                            (one ? " holds what does not fit it" : " hold what does not fit them") +
                            ", probably for this reason; check again once the items are in "
                            "place.";
  }
  r.findings = std::move(kept);
}

// Each item's finding says on which line of the file the item starts;
// shifted items first, with what follows from them.
void finish_findings(CheckResult& r, const SettingsItems& items) {
  // Grouping goes first, so that only the findings that remain are given lines and sorted.
  group_shift(r, items);
  for (Finding& f : r.findings) {
    std::size_t i = static_cast<std::size_t>(f.item - 1);
    if (f.line == 0 && f.item > 0 && i < items.raw.size()) f.line = items.raw[i].line;
  }
  // The shift comes first, then errors, then the rest, each by item number, so findings without an
  // item lead their group. The sort is stable: findings on the same item stay in the order they
  // were added.
  std::stable_sort(r.findings.begin(), r.findings.end(), [](const Finding& a, const Finding& b) {
    bool a_shift = a.code == "items_shifted", b_shift = b.code == "items_shifted";
    if (a_shift != b_shift) return a_shift;
    if (a.severity != b.severity) return a.severity == Severity::error;
    return a.item < b.item;
  });
}

// Reads the file a second time with a limit of 64 items, 48 and 16 more, so that the main read
// keeps the launcher's own limit.
void check_extra_items(CheckResult& r, const CheckSetup& setup) {
  NullPlatform platform(host_platform());
  set_up(platform, setup);
  try {
    SettingsItems more = read_settings_items(r.settings_file, item_count + extra_items_read, platform);
    int filled = 0;
    for (std::size_t i = item_count; i < more.values.size(); ++i) {
      if (!more.values[i].is_empty()) ++filled;
    }
    // Only items with content count, so a few separators left at the end of the file give no
    // warning. Index 48 in the finding is the 49th item, and it exists because at least one item
    // past the 48th was found.
    if (filled > 0) {
      r.findings.push_back({Severity::warning, "extra_items", item_count + 1, "ignored",
                            more.values[item_count].describe(),
                            "The file holds items after item 48; the launcher reads only 48 and "
                            "ignores the rest.",
                            "If they were meant to be read, an item above is missing or doubled."});
    }
  } catch (const Failure&) {
    // What lies past the 48th item does not matter to the launcher.
  }
}

// splashlaunch.ini, read as the launcher reads it; its mistake is the
// launcher's own failure.
void read_options(CheckResult& r, const Platform& platform) {
  // Set before the read, so the result names the file even when reading it fails. In that case
  // r.options stays empty, and the checks that depend on it do nothing.
  r.options_file = options_file(r.base_path, platform.path_separator());
  try {
    r.options = read_launch_options(r.base_path, platform);
  } catch (const Failure& failure) {
    Finding f = failure_finding(Severity::error, failure.info());
    f.file = failure.info().file.empty() ? r.options_file : failure.info().file;
    if (!f.value.empty()) f.value = splashlaunch::quoted(f.value);
    r.findings.push_back(std::move(f));
  }
}

// The options with the settings: a splash that waits for the started
// program's window from its first frame on, but not as long as its own
// countdown, is cut short by longest when the window is late.
void check_options(CheckResult& r) {
  if (!r.options || r.plan.launch_tick <= 0) return;
  const LaunchOptions& o = *r.options;
  // Every condition has to hold for a warning. With a countdown of 20, a longest of 5 is reported,
  // while 20 is not, because the splash then lasts as long as its countdown.
  if (o.start != LaunchOptions::Start::with_splash ||
      o.close != LaunchOptions::Close::when_window_shows || o.longest >= r.plan.launch_tick) {
    return;
  }
  std::string longest = std::to_string(o.longest), duration = std::to_string(r.plan.launch_tick);
  Finding f{Severity::warning,
            "longest_before_countdown",
            0,
            "longest",
            longest,
            "The target starts with the splash and the splash waits for its window, but "
            "longest is " +
                longest + " seconds, shorter than the countdown of " + duration +
                ": unless the program's window shows within " + longest +
                " seconds, the splash closes before its countdown has run out.",
            "Make longest at least " + duration + ", the duration (item 20)."};
  f.file = o.file;
  r.findings.push_back(std::move(f));
}

// The folder the target starts in, as the launcher works it out for the
// options' working folder: it starts the target on the null platform.
std::string working_folder(const CheckResult& r) {
  if (!r.options || r.options->working_folder == LaunchOptions::WorkingFolder::as_started) {
    return "";
  }
  // All other options keep their defaults, so only the working folder can influence this play.
  LaunchOptions only_the_folder;
  only_the_folder.working_folder = r.options->working_folder;
  Outcome o = play(r.setup, r.settings, 0, only_the_folder);
  return o.launch ? o.launch->working_folder : "";
}

// Compares the laid-out window, in pixels, with the screen checked for, and the picture with its
// area. Without a finished layout there is nothing to measure.
void check_splash_size(CheckResult& r, const Outcome& o) {
  if (!o.laid_out || !o.scene) return;
  const Scene& s = *o.scene;
  double tpp = s.twips_per_pixel;
  int w = to_pixels(s.window.width, tpp), h = to_pixels(s.window.height, tpp);
  int left = to_pixels(s.window.left, tpp), top = to_pixels(s.window.top, tpp);
  PixelSize screen = r.screen.screen;
  std::string size = std::to_string(w) + " x " + std::to_string(h);
  std::string on = std::to_string(screen.width) + " x " + std::to_string(screen.height);
  // Size is tested before place, because a splash larger than the screen lies partly outside it
  // wherever it is put; one finding is enough. A splash that fits can still stick out: 400 wide at
  // left 900 ends at 1300, past a screen of 1280.
  if (w > screen.width || h > screen.height) {
    r.findings.push_back({Severity::warning, "splash_larger_than_screen", item(&S::splash_width),
                          "splash_width", std::to_string(w),
                          "The splash is " + size + " pixels with its bars, larger than the " + on +
                              " screen checked for.",
                          "Use --screen to check for another screen."});
  } else if (left < 0 || top < 0 || left + w > screen.width || top + h > screen.height) {
    r.findings.push_back({Severity::warning, "splash_off_screen", item(&S::horizontal_position),
                          "horizontal_position", std::to_string(left) + ", " + std::to_string(top),
                          "The " + size + " splash placed at " + std::to_string(left) + ", " +
                              std::to_string(top) + " lies partly outside the " + on + " screen.",
                          ""});
  }
  if (w == 0 || h == 0) {
    r.findings.push_back({Severity::warning, "splash_empty", item(&S::splash_width), "splash_width",
                          size, "The splash has no area: " + size + " pixels.", ""});
  }
  const Element& logo = s.at(ElementId::logo);
  // A stretched picture is not tested against the area, and after a picture failure the size would
  // say nothing about the user's file.
  if (logo.picture && !logo.stretch && o.picture_failures.empty()) {
    int pw = logo.picture->width(), ph = logo.picture->height();
    int aw = to_pixels(s.at(ElementId::virsma).rect.width, tpp);
    // The setting is brought to the unit of the layout before the conversion: 300 becomes 4500,
    // which to_pixels turns into pixels with the same scale as the window.
    int ah = to_pixels(r.settings->splash_height.to_number() * 15, tpp);
    // One short side is enough: a picture of 500 x 200 in an area of 400 x 300 leaves a strip
    // empty.
    if (pw < aw || ph < ah) {
      r.findings.push_back({Severity::warning, "picture_smaller_than_area",
                            item(&S::stretch_picture), "stretch_picture", "#FALSE#",
                            "The picture is " + std::to_string(pw) + " x " + std::to_string(ph) +
                                " pixels and is not stretched, so it leaves part of the " +
                                std::to_string(aw) + " x " + std::to_string(ah) +
                                " picture area empty.",
                            "Set stretch_picture to #TRUE# or size the picture to the area."});
    }
  }
}

void check_caption(CheckResult& r, const Outcome& o) {
  if (!o.laid_out || !o.scene) return;
  const Element& text = o.scene->at(ElementId::tekst_bar_text);
  if (!text.visible || text.text.empty()) return;
  CaptionFit fit = measure_caption(*o.scene);
  // A caption that fills its area exactly still fits.
  if (fit.needed_pixels <= fit.available_pixels) return;
  const SettingValue& caption = r.settings->text_bar_caption;
  r.findings.push_back(item_finding(
      Severity::warning, "caption_too_long", item(&S::text_bar_caption), caption,
      "The caption needs about " + std::to_string(fit.needed_pixels) +
          " pixels of height at this width, but its text area is " +
          std::to_string(fit.available_pixels) + " pixels high; what does not fit is cut off.",
      "Set " + item_label(item(&S::text_bar_lines)) + " to " + std::to_string(fit.lines_needed) +
          " or shorten the caption."));
}

}  // namespace

int CheckResult::errors() const {
  return static_cast<int>(std::count_if(findings.begin(), findings.end(),
                                        [](const Finding& f) { return f.severity == Severity::error; }));
}
// Every finding that is not an error counts as a warning.
int CheckResult::warnings() const { return static_cast<int>(findings.size()) - errors(); }
// 2 with at least one error, 1 with warnings alone and 0 without findings.
int CheckResult::exit_status() const { return errors() > 0 ? 2 : warnings() > 0 ? 1 : 0; }

// Runs the whole check and reports faults in the settings as findings, not as exceptions. It can
// end early: with nothing located or no readable file there is a single finding, and with too few
// items no launch is played. In those cases settings, outcome and plan are left as they were made,
// so a caller has to test them before use.
CheckResult run_check(const CheckOptions& options) {
  CheckResult r;
  r.screen = options.screen;
  try {
    r.located = locate(options.target);
  } catch (const Failure& failure) {
    r.findings.push_back({Severity::error, "nothing_to_check", 0, "", "", failure.what(), ""});
    return r;
  }
  CheckSetup setup{r.located->program, options.screen};
  r.setup = setup;
  // The launcher's own read: the same reader, the same 48 items.
  NullPlatform platform(host_platform());
  set_up(platform, setup);
  const std::string& folder = setup.program.folder;
  char separator = platform.path_separator();
  // A root folder already ends in the separator: "C:\" takes the name directly, while "C:\Apps"
  // needs one in between.
  bool at_root = !folder.empty() && folder.back() == separator;
  r.base_path = folder + (at_root ? "" : std::string(1, separator)) + setup.program.name;
  r.settings_file = settings_file(r.base_path, separator);
  SettingsItems items;
  try {
    items = read_settings_items(r.settings_file, item_count, platform);
  } catch (const Failure& failure) {
    r.findings.push_back({Severity::error, "settings_unreadable", 0, "", "", failure.what(), ""});
    return r;
  }
  r.encoding = items.encoding;
  r.item_count = static_cast<int>(items.values.size());
  add_rows(r, items);
  check_extra_items(r, setup);
  read_options(r, platform);

  // With items missing the launch cannot be played, so the items that are there are only diagnosed
  // one by one.
  if (r.item_count < item_count) {
    r.findings.push_back(
        {Severity::error, "too_few_items", r.item_count + 1,
         item_info(r.item_count + 1).used() ? item_info(r.item_count + 1).field : "ignored",
         "(missing)",
         "The file holds " + std::to_string(r.item_count) +
             " items; the launcher needs 48 and stops before showing anything.",
         "Items are separated by commas or line ends; ignored items must be "
         "there too."});
    std::optional<Shift> shift = find_shift(items.values);
    for (const ItemInfo* field : used_items()) {
      const ItemInfo& f = *field;
      // The items after this one are not in the file and have no entry in values. Ending the loop
      // here relies on used_items() going up by number.
      if (f.number > r.item_count) break;
      const SettingValue& v = items.values[static_cast<std::size_t>(f.number - 1)];
      auto d = diagnose(f, v);
      if (!d) continue;
      if (shift && f.number >= shift->first && !d->always_error) {
        continue;
      }
      // Without a play there is no way to tell whether the fault matters, so it is an error only
      // where the diagnosis says it always is one.
      r.findings.push_back(item_finding(d->always_error ? Severity::error : Severity::warning,
                                        d->code, f.number, v,
                                        v.describe() + " " + d->explanation + ".", d->hint));
    }
    report_shift(r, items);
    finish_findings(r, items);
    return r;
  }

  // Go on past each failure the launcher would stop at, so that every one
  // is found, not only the first.
  SettingsItems work = items;
  std::vector<FailureInfo> core_failures;
  Outcome outcome = play(setup, settings_from_items(work));
  // Taken from the first play, with the values as the file has them, before anything is replaced.
  std::vector<std::string> picture_failures = outcome.picture_failures;
  // Each round notes the failure, replaces the item it names and plays again, at most 12 times.
  // The changes go into work, so items keeps what the file says for the diagnoses below.
  for (int round = 0; outcome.failure && round < 12; ++round) {
    int item = outcome.failure->item;
    core_failures.push_back(*outcome.failure);
    bool replaced_already =
        std::find(r.replaced_items.begin(), r.replaced_items.end(), item) != r.replaced_items.end();
    // The failure has been noted by now. The loop ends when no single item can be blamed, or when
    // the item fails again with its replacement, since another round would change nothing.
    if (no_rule(*outcome.failure) || item == 0 || replaced_already) break;
    r.replaced_items.push_back(item);
    work = with_item(work, item, stand_in_after_failure(item));
    outcome = play(setup, settings_from_items(work));
  }
  // Two sets on purpose: the table shows what the file says, while the size, caption and plan
  // checks need values that got past the failures.
  SplashSettings as_read = settings_from_items(items);
  r.settings = settings_from_items(work);
  r.outcome = outcome;
  fill_used_as(r, as_read);

  for (const std::string& p : picture_failures) {
    r.findings.push_back({Severity::error, "picture_unreadable", 0, "splash.jpg", "", p,
                          std::string("The splash picture is the file splash.jpg in the settings "
                                      "folder; it may be ") +
                              host_picture_kinds() + "."});
  }

  // Each item's content on its own. Whether a mistake matters is learnt by
  // trying what it was probably meant to be, with the other mistakes put
  // right, so one does not hide another (a window_state that cannot be a
  // number is never used while no launch rule matches).
  std::optional<Shift> shift = find_shift(items.values);
  SettingsItems corrected = work;
  for (const ItemInfo* field : used_items()) {
    const ItemInfo& f = *field;
    if (auto d = diagnose(f, items.values[static_cast<std::size_t>(f.number - 1)]); d && d->meant) {
      corrected = with_item(corrected, f.number, *d->meant);
    }
  }
  for (const ItemInfo* field : used_items()) {
    const ItemInfo& f = *field;
    const SettingValue& v = items.values[static_cast<std::size_t>(f.number - 1)];
    auto d = diagnose(f, v);
    auto failure = std::find_if(core_failures.begin(), core_failures.end(),
                                [&](const FailureInfo& c) { return c.item == f.number; });
    bool failed_here = failure != core_failures.end();
    bool rule_unmatched = failed_here && no_rule(*failure);
    // The launcher failed on a value that looks sound by itself, so its own message is used. An
    // unmatched launch rule is left for the end, where it is said once.
    if (failed_here && !d) {
      if (!rule_unmatched) r.findings.push_back(failure_finding(Severity::error, *failure));
      continue;
    }
    if (!d) continue;
    // Past the point where the numbering shifted, a value of the wrong kind
    // is the shift itself; it is told once, there.
    if (shift && f.number >= shift->first && !d->always_error && !failed_here) {
      continue;
    }
    std::string message = v.describe() + " " + d->explanation + ".";
    Severity severity = Severity::error;
    if (rule_unmatched) {
      message += " So no launch rule matches, and the launcher fails.";
    } else if (failed_here) {
      // The launcher's own words, which name the value and what to write.
      r.findings.push_back(failure_finding(Severity::error, *failure, d->code));
      continue;
    } else if (!d->always_error) {
      // The set with everything put right gets this one value back as written, so that any
      // difference between the plays comes from this item alone.
      SettingsItems base = with_item(corrected, f.number, v);
      Outcome as_is = play(setup, settings_from_items(base));
      std::vector<SettingValue> tries =
          d->meant ? std::vector<SettingValue>{*d->meant} : stand_ins(f, v);
      // One differing result among the tries is enough to keep it an error. If the launch comes
      // out the same with every one of them, the value has no effect for now and is lowered to a
      // warning.
      bool matters = std::any_of(tries.begin(), tries.end(), [&](const SettingValue& t) {
        return !same_result(play(setup, settings_from_items(with_item(base, f.number, t))), as_is);
      });
      if (!matters) {
        severity = Severity::warning;
        message += " With the other settings as they are it has no effect, but it will when "
                   "they change.";
      }
    }
    r.findings.push_back(item_finding(severity, d->code, f.number, v, message, d->hint));
  }
  report_shift(r, items);

  // Failures that the mistakes found so far hide: a duration of 0 only
  // fails once show_splash really is True.
  SettingsItems fixed = corrected;
  std::vector<int> fixed_replaced;
  // The same loop as above, now on the corrected items. It too ends after 12 rounds, or when an
  // item comes up that has already been replaced.
  for (int round = 0; round < 12; ++round) {
    Outcome o = play(setup, settings_from_items(fixed));
    if (picture_failures.empty() && !o.picture_failures.empty()) {
      // Remembered so that the next round does not report the same picture again.
      picture_failures = o.picture_failures;
      for (const std::string& p : o.picture_failures) {
        r.findings.push_back(
            {Severity::error, "picture_unreadable", 0, "splash.jpg", "",
             "Once the other errors are put right: " + p,
             std::string("The splash picture is the file splash.jpg in the settings "
                         "folder; it may be ") +
                 host_picture_kinds() + "."});
      }
    }
    if (!o.failure) break;
    int item = o.failure->item;
    if (item == 0 || no_rule(*o.failure)) break;
    if (std::find(fixed_replaced.begin(), fixed_replaced.end(), item) != fixed_replaced.end()) break;
    fixed_replaced.push_back(item);
    // Any earlier finding about the item is enough to leave this one out; only failures not yet
    // hinted at are added.
    bool known = std::any_of(r.findings.begin(), r.findings.end(),
                             [&](const Finding& f) { return f.item == item; });
    if (!known) {
      Finding f = failure_finding(Severity::error, *o.failure);
      f.message = "Once the other errors are put right: " + f.message;
      r.findings.push_back(std::move(f));
    }
    // Done for known items too, as the next play would otherwise stop at the same place.
    fixed = with_item(fixed, item, stand_in_after_failure(item));
  }

  // A failure the launcher reports that names no item.
  for (const FailureInfo& c : core_failures) {
    // Unreadable pictures are left out because they were already reported from picture_failures.
    if (c.item == 0 && c.code != "picture_unreadable") {
      r.findings.push_back(failure_finding(Severity::error, c, "launcher_failure"));
    }
  }
  // No launch rule matched: said once, at launch_mode, with the items named.
  for (const FailureInfo& c : core_failures) {
    // Looked up anew for each failure, so a finding added by this loop also stops a second one.
    bool said = std::any_of(r.findings.begin(), r.findings.end(),
                            [](const Finding& x) { return x.code == "no_launch_rule"; });
    if (no_rule(c) && !said) r.findings.push_back(failure_finding(Severity::error, c));
  }

  check_splash_size(r, outcome);
  check_caption(r, outcome);
  // Comes after the checks above because it is given the findings collected so far.
  r.plan = plan_launch(*r.settings, outcome, setup.program, options.current_dir, r.findings);
  if (r.plan.resolved) {
    // If the options could not be read, the plan is described with the defaults; the error itself
    // is already among the findings.
    describe_options(r.plan, r.options.value_or(LaunchOptions{}), working_folder(r));
    check_options(r);
  }

  // Has to stay last: a finding added later would get no line, would not be folded into a shift
  // and would stand out of order.
  finish_findings(r, items);
  return r;
}

}  // namespace splashlaunch::check
