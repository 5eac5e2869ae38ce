// Runs the real splashcheck on a good and a broken folder: its exit status,
// and the size of the preview it writes.
#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "test_folder.h"

extern char** environ;

namespace {

int failures = 0;

void expect(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    ++failures;
  }
}

int run(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: splashcheck_cli_test PATH_TO_SPLASHCHECK\n");
    return 2;
  }
  std::string splashcheck = argv[1];
  using splashlaunch::testing::CheckFolder;

  CheckFolder good(splashlaunch::testing::checkable_items());
  std::string png = (good.launcher.root() / "preview.png").string();
  std::string from = "--from=" + good.launcher.root().string();
  expect(run({splashcheck, from, good.launcher.base_path()}) == 0, "good folder exits 0");
  expect(run({splashcheck, from, "--preview", png, "--outline", good.launcher.base_path()}) == 0,
         "preview of the good folder exits 0");
  png_image preview{};
  preview.version = PNG_IMAGE_VERSION;
  expect(png_image_begin_read_from_file(&preview, png.c_str()) != 0, "the preview is a PNG");
  // 400 x 300 picture, a one-line text bar (455 twips: 30 pixels) and a
  // 10-pixel progress bar.
  expect(preview.width == 400, "the preview is 400 pixels wide");
  expect(preview.height == 340, "the preview is 340 pixels high");
  png_image_free(&preview);

  std::map<int, std::string> items = splashlaunch::testing::checkable_items();
  items[48] = "\"With shell\"";
  CheckFolder broken(items);
  expect(run({splashcheck, from, broken.launcher.base_path()}) == 2, "broken folder exits 2");
  expect(run({splashcheck, "--no-such-option", broken.launcher.base_path()}) == 64,
         "a usage error exits 64");
  expect(run({splashcheck, "--version"}) == 0, "--version exits 0");
  return failures == 0 ? 0 : 1;
}
