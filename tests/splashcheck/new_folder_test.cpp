// The command line, a new folder's contents read back by the launcher's own
// reader, writing without overwriting, and where the outline's labels go.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "check.h"
#include "label_layout.h"
#include "new_folder.h"
#include "options.h"
#include "platform/x11/x11_platform.h"
#include "settings/items.h"
#include "settings/launch_options.h"
#include "settings/list_reader.h"
#include "template.h"

namespace splashlaunch::check {
namespace {

namespace fs = std::filesystem;
using S = SplashSettings;

// A folder of the test's own, gone afterwards.
struct Scratch {
  // The random number keeps two runs on one machine from sharing a folder. As a member initialiser
  // it is set before the constructor body runs, which is why Scratch() can already create the
  // folder.
  fs::path root =
      fs::temp_directory_path() / ("splashcheck-new-" + std::to_string(std::random_device{}()));
  Scratch() { fs::create_directories(root); }
  ~Scratch() {
    // The overload with an error code does not report a failed removal by throwing. A destructor
    // is noexcept by default, so an exception leaving it would end the whole test program.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  std::string at(const std::string& leaf) const { return (root / leaf).string(); }
};

// Takes the vector by value so that a test can write the arguments as a braced list.
Options parse(std::vector<std::string> args) { return parse_arguments(args); }

TEST(Arguments, Accepted) {
  struct Case {
    // Each case brings its own check, which looks at just the fields that its arguments are about.
    std::vector<std::string> args;
    std::function<void(const Options&)> expect;
  };
  const Case cases[] = {
      {{"-V"}, [](const Options& o) { EXPECT_EQ(o.action, Options::Action::version); }},
      {{"--version"}, [](const Options& o) { EXPECT_EQ(o.action, Options::Action::version); }},
      {{"-h"}, [](const Options& o) { EXPECT_EQ(o.action, Options::Action::help); }},
      {{"dir/start", "--help"},
       [](const Options& o) { EXPECT_EQ(o.action, Options::Action::help); }},
      {{"--preview", "-", "dir/start"},
       [](const Options& o) {
         EXPECT_EQ(o.preview, "-");
         EXPECT_EQ(o.check.target, "dir/start");
       }},
      {{"--preview=-", "--outline", "--", "-odd name"},
       [](const Options& o) {
         // "-" is a value here, not an option, whether it follows a blank or an equals sign. The
         // "--" ends the options, so "-odd name" is taken as the target in spite of its dash.
         EXPECT_EQ(o.preview, "-");
         EXPECT_TRUE(o.outline);
         EXPECT_EQ(o.check.target, "-odd name");
       }},
      {{"--new", "out/My Demo"},
       [](const Options& o) {
         EXPECT_EQ(o.action, Options::Action::make_new);
         EXPECT_EQ(o.made.program, "out/My Demo");
         EXPECT_EQ(o.made.width, 480);
         EXPECT_EQ(o.made.height, 300);
         EXPECT_FALSE(o.made.caption || o.made.open || o.made.run || o.made.copy_launcher);
       }},
      {{"--size=640X400", "--new=x/y", "--duration", "7", "--caption", "Hi & bye", "--progress-bar",
        "--run", "viewer --full", "--copy-launcher"},
       [](const Options& o) {
         // The size was given as 640X400, so a capital X parts the two numbers as well as a small
         // one does.
         EXPECT_EQ(o.made.width, 640);
         EXPECT_EQ(o.made.height, 400);
         EXPECT_EQ(o.made.duration, 7);
         EXPECT_EQ(o.made.caption, "Hi & bye");
         EXPECT_TRUE(o.made.progress_bar);
         EXPECT_EQ(o.made.run, "viewer --full");
         EXPECT_TRUE(o.made.copy_launcher);
         // Without "=" the option sets copy_launcher and leaves launcher empty. The next case
         // gives a path after "=", and that path lands in launcher.
         EXPECT_FALSE(o.made.launcher);
       }},
      {{"--new", "x/y", "--copy-launcher=/opt/splashlaunch", "--open", "manual.html", "--screen",
        "800x600"},
       [](const Options& o) {
         EXPECT_EQ(o.made.launcher, "/opt/splashlaunch");
         EXPECT_EQ(o.made.open, "manual.html");
         EXPECT_EQ(o.check.screen.screen.width, 800);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    c.expect(parse(c.args));
  }
}

TEST(Arguments, Refused) {
  struct Case {
    std::vector<std::string> args;
    // A piece of the message that must appear in it, so the rest of the wording can change without
    // breaking the test.
    std::string says;
  };
  const Case cases[] = {
      {{}, "name the launcher"},
      {{"a", "b"}, "one program"},
      {{"--outline", "a"}, "--outline goes with --preview"},
      {{"--json", "--preview", "-", "a"}, "both write to standard output"},
      {{"--json=1", "a"}, "--json takes no value"},
      {{"--size", "480x300", "a"}, "--size goes with --new"},
      {{"--new"}, "--new needs a value"},
      {{"--new", "x/y", "--json"}, "--json is for checking"},
      {{"--new", "x/y", "extra"}, "nothing else"},
      {{"--new", "x/y", "--open", "a", "--run", "b"}, "exclude each other"},
      {{"--new", "x/y", "--caption", ""}, "not empty"},
      {{"--new", "x/y", "--caption", "say \"hi\""}, "double quote"},
      {{"--new", "x/y", "--progress-bar=yes"}, "takes no value"},
      {{"--new", "x/y", "--duration", "0"}, "from 1 to 3600"},
      {{"--new", "x/y", "--duration", "2.5"}, "whole number"},
      {{"--new", "x/y", "--bogus"}, "unknown option '--bogus'"},
  };
  // Malformed sizes: a missing side, a zero, a sign, a third number, blanks, and a width of 4097.
  // Just the exception's type is checked for them, not its message.
  for (const char* size : {"480", "480x", "x300", "0x300", "480x0", "-4x3", "+4x3", "4097x300",
                           "480x300x2", "abc", "480 x 300"}) {
    SCOPED_TRACE(size);
    EXPECT_THROW(parse({"--new", "x/y", "--size", size}), UsageError);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    try {
      parse(c.args);
      // Reached when parse() returned normally. ADD_FAILURE records the fault and goes on, so the
      // remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const UsageError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

// Reads the help text line by line, counts the long options it describes, and then looks up the
// expected ones. An option missing from the help counts 0 and one described twice counts 2; both
// fail.
TEST(Arguments, HelpHasOneLineAnOption) {
  std::istringstream help(usage_text);
  std::map<std::string, int> lines;
  for (std::string line; std::getline(help, line);) {
    std::size_t dash = line.find("--");
    // An option's row starts with two blanks and a dash. Other lines, such as headings and
    // continued descriptions, are passed over, as is a row without a long option.
    if (line.rfind("  -", 0) != 0 || dash == std::string::npos) continue;
    // Cuts the name at the first blank, "=" or "[", so "--size=WxH" would give "--size". If none
    // follows, the count is huge and substr stops at the end of the line.
    std::string option = line.substr(dash, line.find_first_of(" =[", dash) - dash);
    ++lines[option];
    EXPECT_LE(line.size(), 80u) << line;
  }
  for (const char* option : {"--json", "--preview", "--frame", "--outline", "--screen", "--dpi",
                             "--from", "--help", "--version", "--new", "--size", "--duration",
                             "--caption", "--progress-bar", "--open", "--run", "--copy-launcher"}) {
    EXPECT_EQ(lines[option], 1) << option;
  }
}

// The settings a new folder holds, as the launcher reads them.
SettingsItems read_back(const std::string& bytes) {
  std::size_t at = 0;
  // Serves the bytes as a file would be read: at most `size` at a time, moving `at` forward, and 0
  // once everything is handed out. It captures by reference, so it must not outlive this function.
  ByteSource source = [&](char* buffer, std::size_t size) {
    std::size_t n = std::min(size, bytes.size() - at);
    bytes.copy(buffer, n, at);
    at += n;
    return n;
  };
  X11Platform platform;
  // Asks for 60 items although a settings file here has 48, so that surplus items come back too
  // and fail the callers' check for exactly 48.
  return type_items(read_raw_items(source, 60, "QRS.dat"), "QRS.dat", platform);
}

std::string file_text(const fs::path& path) {
  // Binary mode leaves the bytes as they are, including "\r\n". A file that cannot be opened gives
  // an empty string, not an error.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Template, LabelsAndLayoutAreThoseOfTheDemo) {
  std::string demo =
      file_text(fs::path(SPLASHLAUNCH_SOURCE_DIR) / "examples/demo/start content/QRS.dat");
  NewFolderOptions o;
  o.program = "/x/start";
  std::string made = template_settings("start", template_values(o, new_launcher(o.program)));
  SettingsItems theirs = read_back(demo), ours = read_back(made);
  // ASSERT, not EXPECT: the loop below indexes up to item 48 in both lists and must not run on
  // shorter ones.
  ASSERT_EQ(ours.values.size(), 48u);
  ASSERT_EQ(theirs.values.size(), 48u);
  for (int n = 1; n <= 48; ++n) {
    SCOPED_TRACE("item " + std::to_string(n));
    // Items are numbered from 1 and the vectors from 0, hence n - 1 throughout.
    const RawItem &a = ours.raw[n - 1], &b = theirs.raw[n - 1];
    // One label and its value a line, as in the demo.
    EXPECT_EQ(a.line, b.line);
    // Compares whether both items open their line, not the exact column.
    EXPECT_EQ(a.column == 1, b.column == 1);
    // Items that used() denies must match the demo byte for byte. Item 2 is left out because it
    // holds the launcher's stem, which the next test checks.
    if (!item_info(n).used() && n != 2) {
      EXPECT_EQ(a.bytes, b.bytes);
    }
    if (item_info(n).used()) {
      // For used items the kind is enough: a number must stay a number and a text a text, while
      // the values themselves may differ from the demo's.
      EXPECT_EQ(ours.values[n - 1].kind(), theirs.values[n - 1].kind());
    }
  }
  EXPECT_EQ(made.substr(made.size() - 2), "\r\n");
}

// Takes options through template_values and template_settings to bytes, then reads those back, so
// quoting and encoding are tested along with the values. A single "&" in a caption must come back
// as "&&", since one alone would mark a mnemonic.
TEST(Template, ValuesAsTheOptionsAsk) {
  struct Case {
    std::string name;
    std::function<void(NewFolderOptions&)> options;
    // The member pointer names the setting; item_of turns it into the item's number. The text is
    // what describe() gives: quotes around a text, # around True and False, a bare number.
    std::vector<std::pair<SettingValue S::*, std::string>> expected;  // as described
    std::string encoding;
  };
  const Case cases[] = {
      {"defaults",
       [](NewFolderOptions&) {},
       {{&S::target_file, "\"readme.txt\""},
        {&S::target_location, "\"project\""},
        {&S::launch_mode, "\"without shell\""},
        {&S::show_splash, "#TRUE#"},
        {&S::splash_width, "480"},
        {&S::splash_height, "300"},
        {&S::duration, "3"},
        {&S::show_text_bar, "#FALSE#"},
        {&S::show_progress_bar, "#FALSE#"},
        {&S::stretch_picture, "#TRUE#"},
        {&S::window_state, "\"NORMAL\""}},
       "ASCII"},
      {"size, duration, bars",
       [](NewFolderOptions& o) {
         o.width = 640, o.height = 200, o.duration = 9, o.progress_bar = true;
         o.caption = "Loading";
       },
       {{&S::splash_width, "640"},
        {&S::splash_height, "200"},
        {&S::duration, "9"},
        {&S::show_text_bar, "#TRUE#"},
        {&S::text_bar_caption, "\"Loading\""},
        {&S::text_bar_lines, "1"},
        {&S::show_progress_bar, "#TRUE#"}},
       "ASCII"},
      {"a caption beyond any legacy code page, shown as written",
       [](NewFolderOptions& o) { o.caption = "Grüße, 日本語 & ‏עברית, 😀"; },
       {{&S::text_bar_caption, "\"Grüße, 日本語 && ‏עברית, 😀\""}},
       "UTF-8 with a byte-order mark"},
      {"a file to open, beside the launcher or absolute",
       [](NewFolderOptions& o) { o.open = "docs/manual.html"; },
       {{&S::target_file, "\"docs/manual.html\""}, {&S::target_location, "\"project\""}},
       "ASCII"},
      {"an absolute file is used as written",
       [](NewFolderOptions& o) { o.open = "/srv/manual.html"; },
       {{&S::target_file, "\"/srv/manual.html\""}, {&S::target_location, "\"current\""}},
       "ASCII"},
      {"a program from the search path",
       [](NewFolderOptions& o) { o.run = "viewer --full"; },
       {{&S::shell_program, "\"viewer --full\""},
        {&S::shell_program_location, "\"current\""},
        {&S::launch_mode, "\"with shell\""},
        {&S::target_file, "\"readme.txt\""},
        {&S::target_location, "\"project\""}},
       "ASCII"},
      {"a program in a folder beside the launcher",
       [](NewFolderOptions& o) { o.run = "bin/viewer"; },
       {{&S::shell_program, "\"bin/viewer\""}, {&S::shell_program_location, "\"project\""}},
       "ASCII"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewFolderOptions o;
    o.program = "/nowhere/My Demo";
    c.options(o);
    NewLauncher l = new_launcher(o.program);
    SettingsItems items = read_back(template_settings(l.stem, template_values(o, l)));
    EXPECT_EQ(items.encoding, c.encoding);
    ASSERT_EQ(items.values.size(), 48u);
    // Index 1 is item 2, which carries the launcher's stem, blank included.
    EXPECT_EQ(items.values[1].text(), "My Demo");
    for (const auto& [field, described] : c.expected) {
      EXPECT_EQ(items.values[item_of(field) - 1].describe(), described)
          << item_label(item_of(field));
    }
  }
}

// The options file a new folder holds reads back as no file at all; each
// key stands in it, at its default, under its line of explanation, and
// takes effect when the "; " before it is taken away.
TEST(Template, OptionsReadBackAsTheDefaults) {
  const std::string made = template_options();
  X11Platform platform;
  LaunchOptions read = parse_launch_options(made, "splashlaunch.ini", platform);
  EXPECT_EQ(read.encoding, "ASCII");
  EXPECT_EQ(made.substr(made.size() - 2), "\r\n");
  for (const OptionKey& key : option_keys()) {
    SCOPED_TRACE(key.name);
    const std::string value = option_value(LaunchOptions{}, key);
    // Each key still stands behind "; " in the text, so the parser must give the value of a
    // default LaunchOptions.
    EXPECT_EQ(option_value(read, key), value);
    const std::string line = std::string("; ") + key.name + " = " + value + "\r\n";
    std::size_t at = made.find(line);
    ASSERT_NE(at, std::string::npos) << made;
    // The line before ends with "\r\n" at at - 2. Searching back from at - 3 skips that break and
    // finds the one before it; adding 2 gives the start of the explaining line. With at = 50, the
    // break at 48 is skipped and the search starts at 47.
    std::size_t line_before = made.rfind("\r\n", at - 3) + 2;
    EXPECT_EQ(made.substr(line_before, std::string(key.about).size() + 2),
              std::string("; ") + key.about);
    std::string taken = made;
    // Removes the two characters "; " from this one line, which turns the key from a comment into
    // a live setting. The copy leaves `made` whole for the next key.
    taken.erase(at, 2);
    EXPECT_EQ(option_value(parse_launch_options(taken, "splashlaunch.ini", platform), key), value);
  }
}

TEST(Template, LauncherNames) {
  struct Case {
    std::string given, name, stem;
  };
  const Case cases[] = {
      {"out/start", "start", "start"},
      {"out/My Demo", "My Demo", "My Demo"},
      {"out/manual.exe", "manual.exe", "manual"},
      {"start", "start", "start"},
      // A dot in the name is no extension, but on Windows, which names
      // programs so.
      {"out/Studio 3.1", "Studio 3.1", running_on_windows ? "Studio 3" : "Studio 3.1"},
      {"out/Studio 3.1.exe", "Studio 3.1.exe", "Studio 3.1"},
  };
  for (const Case& c : cases) {
    NewLauncher l = new_launcher(c.given);
    EXPECT_EQ(l.name, c.name);
    EXPECT_EQ(l.stem, c.stem);
    EXPECT_EQ(fs::path(l.content_folder()).filename(), c.stem + " content");
    // The names given are relative, yet the folder must come out absolute.
    EXPECT_TRUE(fs::path(l.folder).is_absolute());
  }
  // An empty file name, "." and ".." name no program, and a name with a double quote is refused as
  // well.
  for (const char* bad : {"out/", "out/.", "out/..", "out/say\"hi"}) {
    EXPECT_THROW(new_launcher(bad), UsageError) << bad;
  }
}

TEST(Template, LongCaptionGetsTheLinesItNeeds) {
  NewFolderOptions o;
  o.program = "/nowhere/start";
  o.width = 200;
  o.caption = "A caption far too long to fit on one line of a splash two hundred pixels wide";
  // Goes through plan_new_folder, not template_values alone, and sets no line count itself: the
  // plan has to work it out from the caption and the width.
  NewFolder f = plan_new_folder(o);
  // The first planned file is the settings file, so its bytes can be read back without writing
  // anything to disk.
  SettingsItems items = read_back(f.files.at(0).bytes);
  EXPECT_GT(items.values[item_of(&S::text_bar_lines) - 1].to_number(), 1);
}

TEST(Template, PlaceholderPictureIsAJpegOfTheSize) {
  Scratch s;
  // Besides the usual size, the smallest possible picture and one whose sides are no multiple of
  // JPEG's 8-pixel blocks: 37 is 4 blocks and 5 pixels, 900 is 112 blocks and 4 pixels.
  for (auto [w, h] : {std::pair{480, 300}, {1, 1}, {37, 900}}) {
    RgbImage image = placeholder_picture(w, h);
    // Three bytes a pixel, without padding between rows: 480 x 300 needs 432000. Converting w
    // first makes the whole product a size_t.
    ASSERT_EQ(image.rgb.size(), std::size_t(w) * h * 3);
    std::string path = s.at("p.jpg");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before load_picture opens it.
    std::ofstream(path, std::ios::binary) << jpeg_bytes(image);
    X11Platform platform;
    auto picture = platform.load_picture(path, {{w, h}, false});
    EXPECT_EQ(picture->width(), w);
    EXPECT_EQ(picture->height(), h);
  }
}

// Gives a plan for a folder below the scratch folder. The tests pass it to write_new_folder
// themselves, after setting up whatever should be in its way.
NewFolder planned(const Scratch& s, const std::string& name = "out/start") {
  NewFolderOptions o;
  o.program = s.at(name);
  o.run = "cat";  // no desktop needed to check it
  return plan_new_folder(o);
}

TEST(NewFolder, WrittenFolderPassesTheCheck) {
  Scratch s;
  NewFolder f = planned(s, "not yet/there/My Demo");
  Written w = write_new_folder(f);
  EXPECT_EQ(w.folders_made.size(), 3u);  // "not yet", "there", "My Demo content"
  // QRS.dat, splashlaunch.ini, splash.jpg, readme.txt
  EXPECT_EQ(w.files.size(), 4u);
  CheckOptions check;
  // No launcher was copied, so this is the path where the program would lie; the check finds the
  // content folder from its name.
  check.target = f.launcher.path("My Demo");
  check.current_dir = s.root.string();
  CheckResult r = run_check(check);
  EXPECT_EQ(r.exit_status(), 0);
  // Stricter than the exit status: any finding at all fails the test, and its code and message are
  // printed.
  for (const Finding& finding : r.findings)
    ADD_FAILURE() << finding.code << ": " << finding.message;
  // Stops here if no options were read, because the next lines dereference them.
  ASSERT_TRUE(r.options);
  EXPECT_EQ(r.options->file, (fs::path(f.launcher.content_folder()) / options_file_name).string());
  EXPECT_EQ(r.options->encoding, "ASCII");
}

TEST(NewFolder, NeverOverwrites) {
  Scratch s;
  NewFolder f = planned(s);
  for (const PlannedFile& existing : f.files) {
    SCOPED_TRACE(existing.path);
    // Clears what the round before left, so that the one file standing in the way is the current
    // one.
    fs::remove_all(s.root / "out");
    fs::create_directories(fs::path(existing.path).parent_path());
    std::ofstream(existing.path) << "mine";
    try {
      write_new_folder(f);
      ADD_FAILURE() << "written over";
    } catch (const Failure& failure) {
      EXPECT_NE(std::string(failure.what()).find(existing.path), std::string::npos)
          << failure.what();
    }
    EXPECT_EQ(file_text(existing.path), "mine");
    // The clash may be with the first planned file or the last. In either case none of the others
    // may remain, so a refused run leaves no half-made folder.
    for (const PlannedFile& other : f.files) {
      if (other.path != existing.path) {
        EXPECT_FALSE(fs::exists(other.path)) << other.path;
      }
    }
  }
}

TEST(NewFolder, NothingLeftWhenAFileCannotBeWritten) {
  Scratch s;
  NewFolder f = planned(s, "new/start");
  // A name no system takes, last: by then the others are written.
  f.files.push_back({s.at("new/" + std::string(5000, 'n')), "x", "", "too long"});
  EXPECT_THROW(write_new_folder(f), Failure);
  // The folder made for this run must be gone too, not just the files written before the failure.
  EXPECT_FALSE(fs::exists(s.root / "new"));
}

TEST(NewFolder, NoFolderInAFile) {
  Scratch s;
  std::ofstream(s.at("plain")) << "a file";
  // "plain" is a regular file, so no folder can be made below it. The attempt must end in a
  // Failure and leave the file's contents alone.
  EXPECT_THROW(write_new_folder(planned(s, "plain/start")), Failure);
  EXPECT_EQ(file_text(s.at("plain")), "a file");
}

TEST(NewFolder, CopiedLauncherStaysAProgram) {
  Scratch s;
  std::string program = s.at("splashlaunch");
  std::ofstream(program) << "#!/bin/sh\n";
  // Replaces the mode the stream gave the file with rwxr-x---, so there are execute bits for the
  // copy to keep.
  fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  NewFolderOptions o;
  o.program = s.at("out/start");
  o.run = "cat";
  o.copy_launcher = true;
  // Names the program to copy outright, so a small script stands in for a real launcher and its
  // bytes can be compared.
  o.launcher = program;
  write_new_folder(plan_new_folder(o));
  fs::perms p = fs::status(s.at("out/start")).permissions();
  EXPECT_NE(p & fs::perms::owner_exec, fs::perms::none);
  EXPECT_NE(p & fs::perms::group_exec, fs::perms::none);
  EXPECT_EQ(file_text(s.at("out/start")), "#!/bin/sh\n");
}

TEST(Labels, NeitherOverlapNorLeaveTheImage) {
  struct Case {
    std::string name;
    int width, height;
    std::vector<Box> elements;
  };
  // Window 400 x 340: picture, text bar with its line and caption, track
  // and bar, frame and surface, as the layout makes them.
  std::vector<Box> full = {{0, 0, 400, 300}, {0, 300, 400, 30}, {4, 306, 392, 20},
                           {0, 300, 400, 2}, {0, 330, 400, 10}, {0, 330, 80, 10},
                           {0, 0, 400, 340}, {0, 0, 400, 340}};
  const Case cases[] = {
      {"every element", 400, 340, full},
      {"a thin splash",
       400,
       60,
       {{0, 0, 400, 40},
        {0, 40, 400, 17},
        {2, 42, 396, 14},
        {0, 40, 400, 1},
        {0, 57, 400, 3},
        {0, 57, 5, 3},
        {0, 0, 400, 60},
        {0, 0, 400, 60}}},
      {"picture only", 200, 100, {{0, 0, 200, 100}, {0, 0, 200, 100}, {0, 0, 200, 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<LabelRequest> requests;
    // Asks for a label 60 wide and 11 high for each element. Frame and surface share one box, so
    // their labels compete for the same places and must still come out apart.
    for (const Box& e : c.elements) requests.push_back({e, 60, 11, false});
    std::vector<Box> at = place_labels(requests, c.width, c.height);
    ASSERT_EQ(at.size(), c.elements.size());
    for (std::size_t i = 0; i < at.size(); ++i) {
      EXPECT_GE(at[i].x, 0);
      EXPECT_GE(at[i].y, 0);
      EXPECT_LE(at[i].right(), c.width);
      EXPECT_LE(at[i].bottom(), c.height);
      // Comparing with the earlier labels covers each pair once: 28 pairs for eight labels.
      for (std::size_t k = 0; k < i; ++k) EXPECT_FALSE(overlap(at[i], at[k])) << i << " " << k;
    }
  }
}

TEST(Labels, CaptionLabelKeepsOffTheText) {
  std::vector<LabelRequest> requests = {{{0, 0, 400, 300}, 60, 11, false},
                                        {{4, 306, 392, 20}, 40, 11, true}};
  std::vector<Box> at = place_labels(requests, 400, 330);
  // The last field of the request, true for the caption, keeps the label off its own element. The
  // caption ends at 306 + 20 = 326 in an image 330 high, so the 4 pixels below cannot hold a label
  // of 11; within the image it has to go above.
  EXPECT_FALSE(overlap(at[1], requests[1].element));
}

TEST(Labels, RolesInPlainWords) {
  std::set<std::string> roles;
  // Relies on the ElementId values running from 0 without gaps. A set drops repeats, so two
  // elements sharing a role would leave one of the expected names out if there are eight elements.
  for (int i = 0; i < element_count; ++i) roles.insert(element_role(static_cast<ElementId>(i)));
  EXPECT_EQ(roles,
            (std::set<std::string>{"picture", "text bar", "caption", "accent line",
                                   "progress track", "progress bar", "frame", "click surface"}));
}

}  // namespace
}  // namespace splashlaunch::check
