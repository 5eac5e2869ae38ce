/*
 * Answers the core's platform calls from memory, plain files or a host, and records much of what
 * it is asked. File, legacy text, colour, picture and program lookups go to the host when there is
 * one; the checks, launches, single-start claim and run use this object's own fields either way.
 * Those fields must therefore be set before the core runs, and the records are read afterwards.
 */
#include "platform/null/null_platform.h"

#include <cstdio>
#include <filesystem>

#include "app/failure.h"
#include "settings/encoding.h"

namespace splashlaunch {

namespace {

// Owns the FILE, which must not be null; copying is deleted because two owners would close it
// twice.
class StdioFile : public InputFile {
 public:
  explicit StdioFile(std::FILE* file) : file_(file) {}
  ~StdioFile() override { std::fclose(file_); }
  StdioFile(const StdioFile&) = delete;
  StdioFile& operator=(const StdioFile&) = delete;
  std::size_t read(char* buffer, std::size_t size) override {
    return std::fread(buffer, 1, size, file_);
  }
  std::string read_error() const override { return std::ferror(file_) ? "read error" : ""; }

 private:
  std::FILE* file_;
};

}  // namespace

OpenedFile NullPlatform::open_input_file(const std::string& path) const {
  if (host_) return host_->open_input_file(path);
  namespace fs = std::filesystem;
  fs::path p(std::u8string(path.begin(), path.end()));
  std::error_code ec;
  // Folders are ruled out before fopen, which on Linux opens one for reading and lets only the
  // reads fail.
  if (fs::is_directory(p, ec)) return FileProblem{FileFault::is_folder, {}};
  if (!fs::exists(p, ec)) {
    return FileProblem{
        fs::is_directory(p.parent_path(), ec) ? FileFault::not_found : FileFault::folder_not_found,
        {}};
  }
  std::FILE* f = std::fopen(p.string().c_str(), "rb");
  if (!f) return FileProblem{FileFault::other, "cannot be opened"};
  return std::make_unique<StdioFile>(f);
}

Platform::LegacyText NullPlatform::decode_legacy_text(std::string_view bytes) const {
  if (host_) return host_->decode_legacy_text(bytes);
  // legacy_name is only a label: the bytes are decoded as Windows-1252 whatever it says.
  return {windows_1252_to_utf8(bytes), legacy_name};
}

Colour NullPlatform::system_colour(SystemColour which) {
  if (host_) return host_->system_colour(which);
  return which == SystemColour::window ? 0xFFFFFF : 0x000000;
}

std::shared_ptr<const Picture> NullPlatform::load_picture(const std::string& path,
                                                          PictureBound bound) {
  // Noted before the attempt, so loads that fail are listed too.
  picture_loads.push_back(path);
  last_bound = bound;
  try {
    if (host_) return host_->load_picture(path, bound);
    auto it = pictures.find(path);
    if (it == pictures.end()) throw Failure("The splash picture " + quoted(path) + " is missing.");
    return std::make_shared<SizedPicture>(it->second.width, it->second.height);
  } catch (const Failure& failure) {
    picture_failures.push_back(failure.what());
    if (!stand_in_picture) throw;
    return stand_in_picture(bound);
  }
}

bool NullPlatform::program_file_exists(const std::string& path) {
  if (host_) return host_->program_file_exists(path);
  return programs.count(path) > 0;
}

void NullPlatform::check_open(const std::string& file) {
  for (const std::string& m : missing) {
    if (file == m) throw Failure("The file to open, " + quoted(file) + ", does not exist.");
  }
}

void NullPlatform::check_command_line(const std::string& command_line) {
  for (const std::string& m : missing) {
    // Matches at position 0 only: "/bin/a" in missing stops "/bin/a -x" but not "run /bin/a".
    if (command_line.rfind(m, 0) == 0) throw Failure("There is no program " + quoted(m) + ".");
  }
}

std::optional<std::string> NullPlatform::find_program(const std::string& name) {
  if (host_) return host_->find_program(name);
  // Folders are tried in order and the first hit wins: "/usr/bin", '/' and "start" look up
  // "/usr/bin/start" in programs.
  for (const std::string& folder : search_path) {
    std::string path = folder + separator + name;
    if (programs.count(path)) return path;
  }
  return std::nullopt;
}

void NullPlatform::shell_open(const std::string& file, const StartOptions& options) {
  // Thrown before the record is made, so a failed start leaves no entry in launches.
  if (fail_start) throw Failure("cannot open " + file);
  launches.push_back({LaunchRequest::Kind::shell_open, file, options.state,
                      options.working_folder, options.watched});
}

void NullPlatform::start_command_line(const std::string& command_line,
                                      const StartOptions& options) {
  if (fail_start) throw Failure("cannot start " + command_line);
  launches.push_back({LaunchRequest::Kind::command_line, command_line, options.state,
                      options.working_folder, options.watched});
}

bool NullPlatform::claim_single_start(const std::string& settings_folder) {
  // A refused claim is recorded too.
  claims.push_back(settings_folder);
  return !held_by_another_start;
}

int NullPlatform::run(WindowEvents& events) {
  // Load runs first, since a false return means the program has ended and nothing would be shown.
  // The scene is kept as a copy.
  if (events.on_load() && events.scene().window_visible) shown_scenes.push_back(events.scene());
  return events.exit_status();
}

}  // namespace splashlaunch
