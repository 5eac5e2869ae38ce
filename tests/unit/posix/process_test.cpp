/*
 * Tests how a program is found on a search path and how a name is prepared for an opener. The
 * search runs against real files in a TempFolder, since the outcome depends on permissions, file
 * types and the working folder. The opener tests are plain tables of names and expected answers.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "picture/test_pictures.h"
#include "platform/posix/process.h"

namespace splashlaunch {
namespace {

using testing::TempFolder;

void make_file(const std::string& path, bool executable) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << "#!/bin/sh\n";
  // chmod sets the exact mode, whatever the umask took away when the file was created.
  chmod(path.c_str(), executable ? 0755 : 0644);
}

TEST(SearchPath, AbsoluteFoldersOnlyInTheirOrder) {
  TempFolder folder;
  const std::string a = folder.path("a"), b = folder.path("b"), c = folder.path("c");
  make_file(a + "/first", true);
  make_file(b + "/first", true);
  make_file(b + "/second", true);
  make_file(a + "/plain", false);
  make_file(b + "/plain", true);
  std::filesystem::create_directories(a + "/folder");
  make_file(b + "/folder", true);
  // Only c holds this name, so finding it would prove that a relative or empty entry had been
  // followed.
  make_file(c + "/here", true);
  // c as the working folder would find it from a relative or empty entry.
  const std::string relative_c = std::filesystem::relative(c).string();

  struct Case {
    std::string program, search_path;
    std::optional<std::string> found;
  } cases[] = {
      {"first", a + ":" + b + ":" + c, a + "/first"},
      {"second", a + ":" + b + ":" + c, b + "/second"},
      {"second", a + ":" + b, b + "/second"},
      {"plain", a + ":" + b, b + "/plain"},    // not executable in a
      {"folder", a + ":" + b, b + "/folder"},  // a folder in a
      {"missing", a + ":" + b, std::nullopt},
      {"here", relative_c + ":" + a, std::nullopt},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(find_on_search_path(k.program, k.search_path), k.found) << k.search_path;
  }
  // An empty entry, at either end or inside, would mean the working folder.
  std::filesystem::path working = std::filesystem::current_path();
  // With c as the working folder, an empty entry taken as "." would find c/here. The checks are
  // EXPECT, so a failed one still reaches the line that restores the folder.
  std::filesystem::current_path(c);
  for (std::string path : {":" + a, a + ":", a + "::" + b}) {
    EXPECT_EQ(find_on_search_path("here", path), std::nullopt) << path;
  }
  // The working folder belongs to the whole process, and c is deleted when folder goes, so later
  // tests need the old one back.
  std::filesystem::current_path(working);
}

// Only a name that begins with a dash should gain "./"; a dash after a slash cannot be read as an
// option.
TEST(OpenerArgument, NamesThatLookLikeOptions) {
  struct Case {
    const char *file, *argument;
  } cases[] = {
      {"-rf", "./-rf"},
      {"--help.txt", "./--help.txt"},
      {"readme.txt", "readme.txt"},
      {"/opt/demo/-x.txt", "/opt/demo/-x.txt"},
      {"https://example.org/", "https://example.org/"},
  };
  for (const Case& c : cases) EXPECT_EQ(opener_argument(c.file), c.argument);
}

// A scheme needs a letter first and then letters, digits, "+", "-" or "." up to the colon. A
// single letter counts as a drive, so C:\docs\readme.txt is a file.
TEST(OpenerArgument, AddressesAndFiles) {
  struct Case {
    const char* name;
    bool address;
  } cases[] = {
      {"https://example.org/", true},  {"mailto:someone@example.org", true},
      {"x-scheme+1.a:thing", true},    {"tel:+123", true},
      {"C:\\docs\\readme.txt", false}, {"readme.txt", false},
      {"/opt/a:b", false},             {"1abc:x", false},
      {":x", false},                   {"a b:c", false},
  };
  for (const Case& c : cases) EXPECT_EQ(looks_like_address(c.name), c.address) << c.name;
}

}  // namespace
}  // namespace splashlaunch
