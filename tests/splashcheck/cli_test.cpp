// Runs the real splashcheck as a user does: a good and a broken folder, the
// preview to a file and to standard output, the version, and a new folder
// written, checked and not written over.
#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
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

// Runs `argv` with its standard output in `out` (or /dev/null) and gives
// its exit status.
int run(const std::vector<std::string>& argv, const std::string& out = "/dev/null") {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The size of the PNG in `bytes`, or 0 x 0 when it is none.
std::pair<unsigned, unsigned> png_size(const std::string& bytes) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return {0, 0};
  std::pair<unsigned, unsigned> size{png.width, png.height};
  png_image_free(&png);
  return size;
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
  std::string out = (good.launcher.root() / "stdout").string();
  for (const char* version : {"--version", "-V"}) {
    expect(run({splashcheck, version}, out) == 0, std::string(version) + " exits 0");
    expect(file_text(out).rfind("splashcheck ", 0) == 0,
           std::string(version) + " says the version");
  }

  // The preview on standard output, the report on standard error.
  expect(run({splashcheck, from, "--preview", "-", good.launcher.base_path()}, out) == 0,
         "--preview - exits 0");
  expect(png_size(file_text(out)) == std::pair<unsigned, unsigned>{400, 340},
         "--preview - writes the 400 x 340 PNG, and only it, to standard output");

  // A new folder: passes the check; a second one over it writes nothing.
  std::string made = (good.launcher.root() / "made" / "My Launcher").string();
  expect(run({splashcheck, "--new", made, "--run", "cat", "--caption", "Grüße", "--progress-bar",
              "--size", "320x200"}) == 0,
         "--new exits 0: the folder it writes passes the check");
  expect(run({splashcheck, from, made}) == 0, "the new folder checks with exit 0");
  std::string settings =
      (good.launcher.root() / "made" / "My Launcher content" / "QRS.dat").string();
  std::string before = file_text(settings);
  expect(run({splashcheck, "--new", made, "--duration", "9"}) == 3,
         "--new over an existing folder exits 3");
  expect(file_text(settings) == before, "--new leaves an existing settings file as it was");
  expect(run({splashcheck, "--new", made, "--size", "0x200"}) == 64, "a bad --size exits 64");
  return failures == 0 ? 0 : 1;
}
