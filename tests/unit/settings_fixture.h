// Builds settings files for tests: 48 items, the ignored ones labels as an
// author would write them, any item replaced by the raw text a test wants.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>


namespace splashlaunch::testing {

// A working set of items: a 400 × 300 splash, centred, five seconds, text
// bar and progress bar, opening readme.txt.
inline std::map<int, std::string> default_items() {
  return {
      {4, "\"readme.txt\""}, {6, "\"notepad\""},  {8, "\"NORMAL\""},   {10, "#TRUE#"},
      {12, "400"},          {14, "300"},         {16, "\"Center\""},   {18, "\"Center\""},
      {20, "5"},            {22, "#TRUE#"},      {26, "#TRUE#"},       {28, "#TRUE#"},
      {30, "\"Starting\""}, {32, "1"},           {34, "\"Left\""},     {36, "16711935"},
      {38, "#TRUE#"},       {40, "10"},          {42, "16776960"},     {44, "\"current\""},
      {46, "\"current\""},  {48, "\"without shell\""},
  };
}

// The items one per line (CR LF), labels in the ignored items.
inline std::string settings_text(std::map<int, std::string> items, int count = 48,
                                 const std::string& line_end = "\r\n") {
  std::string out;
  for (int i = 1; i <= count; ++i) {
    auto it = items.find(i);
    out += it != items.end() ? it->second : "\"label " + std::to_string(i) + "\"";
    out += line_end;
  }
  return out;
}

// A temporary launcher folder: <dir>/start and <dir>/start content/QRS.dat.
class TempLauncher {
 public:
  explicit TempLauncher(const std::string& folder_name = "launcher") {
    root_ = std::filesystem::temp_directory_path() /
            ("splashlaunch-test-" + std::to_string(std::random_device{}()) + "-" + folder_name);
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(content());
  }
  ~TempLauncher() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  std::filesystem::path root() const { return root_; }
  std::filesystem::path content() const { return root_ / "start content"; }
  std::string base_path() const { return (root_ / "start").string(); }
  void write(const std::string& bytes, const std::string& name = "QRS.dat") const {
    std::ofstream(content() / name, std::ios::binary) << bytes;
  }

 private:
  std::filesystem::path root_;
};

}  // namespace splashlaunch::testing
