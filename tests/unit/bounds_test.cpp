// Memory is bounded by what the program needs, not by what a file holds.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/failure.h"
#include "platform/null/null_platform.h"
#include "settings/splash_settings.h"
#include "settings_fixture.h"

namespace splashlaunch {
namespace {

using splashlaunch::NullPlatform;
using testing::TempLauncher;

// A settings file of 3 GiB: its items, then a hole of NUL bytes. The file
// is sparse, so it costs no disk. Reading into the hole would fail on the
// first NUL, so a clean read shows the reader stopped after its items.
TEST(Bounds, GigabyteSettingsFileReadsItsItemsAndStops) {
  struct Case {
    int items;
    const char* failure;  // nullptr: reads
  } cases[] = {
      {48, nullptr},
      {47, "item 48 (launch_mode): It holds a NUL byte"},
  };
  for (const Case& c : cases) {
    TempLauncher dir;
    dir.write(testing::settings_text(testing::default_items(), c.items));
    std::filesystem::resize_file(dir.content() / "QRS.dat", 3ull << 30);
    NullPlatform platform;
    try {
      SplashSettings s = read_settings(dir.base_path(), platform);
      EXPECT_EQ(c.failure, nullptr) << c.items << " items";
      EXPECT_TRUE(s.launch_mode.is_keyword("without shell"));
    } catch (const Failure& f) {
      ASSERT_NE(c.failure, nullptr) << f.what();
      EXPECT_NE(std::string(f.what()).find(c.failure), std::string::npos) << f.what();
    }
  }
}

}  // namespace
}  // namespace splashlaunch
