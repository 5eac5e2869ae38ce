// The checker on Linux: the X11 back end's files and pictures, the raster
// painter, PATH and xdg-open as the launcher uses them.
#include <unistd.h>

#include <algorithm>

#include "app/failure.h"
#include "host.h"
#include "picture/png_writer.h"
#include "platform/posix/input_file.h"
#include "platform/posix/process.h"
#include "platform/x11/x11_platform.h"
#include "raster/pixel_picture.h"
#include "raster/scene_painter.h"
#include "text/caption.h"

namespace splashlaunch::check {

namespace fs = std::filesystem;

void start_host() {
  // As the launcher does: a preview file opened as descriptor 1 would
  // otherwise get the report written into it.
  make_standard_descriptors_valid();
}

// The arguments are passed on byte for byte, with no conversion to UTF-8. The range ends at argv +
// argc, so the null pointer that closes argv is left out.
std::vector<std::string> host_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

Platform& host_platform() {
  // Built on the first call and shared by every later one, so the reference stays good until the
  // process exits.
  static X11Platform host;
  return host;
}

std::shared_ptr<const Picture> host_picture(int width, int height,
                                            const std::vector<std::uint32_t>& rgb) {
  PixelImage pixels(width, height, false);
  // Must come before the first row() call, since pixels may only be written once the image is
  // known to have its memory.
  if (!pixels.valid()) {
    throw Failure("No memory for a " + std::to_string(width) + " x " + std::to_string(height) +
                  " picture.");
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The top byte is set to make the pixel opaque. The index is widened before multiplying so
      // that a large picture cannot overflow int; at width 3, x 1, y 2 it is 7. The caller must
      // supply at least width * height values, as the size of rgb is not checked.
      pixels.row(y)[x] = 0xFF000000u | rgb[static_cast<std::size_t>(y) * width + x];
    }
  }
  return std::make_shared<PixelPicture>(width, height, std::move(pixels));
}

const char* host_picture_kinds() { return "a JPEG or a PNG picture"; }

// Narrow paths are plain bytes here, so both directions leave the text unchanged.
fs::path to_path(const std::string& utf8) { return fs::path(utf8); }
std::string path_text(const fs::path& path) { return path.string(); }

namespace {

class PixelCanvas : public Canvas {
 public:
  explicit PixelCanvas(PixelImage frame) : frame_(std::move(frame)) {
    label_.mnemonics = false;
    label_.face = "Sans";
    // 7 points at 96 dots per inch, about 9.33 pixels.
    label_.pixel_size = 7 * 96.0 / 72;
    // Read from the member: the parameter has already been moved from by now.
    label_.width = frame_.width();
  }
  int width() const override { return frame_.width(); }
  int height() const override { return frame_.height(); }
  // The mask drops the alpha byte, giving the 0x00RRGGBB that Canvas promises. x and y must lie
  // inside the frame.
  std::uint32_t rgb(int x, int y) const override { return frame_.row(y)[x] & 0xFFFFFF; }
  void fill(int x, int y, int w, int h, Colour colour) override {
    fill_pixels(frame_, x, y, w, h, colour);
  }
  PixelSize label_size(const std::string& text) override {
    // Works on a copy, so label_ stays a template without text for the next label.
    CaptionRequest r = label_;
    r.text = text;
    TextExtent size = splashlaunch::measure_caption(r);
    return {size.width, size.height};
  }
  void draw_label(int x, int y, const std::string& text) override {
    PixelSize size = label_size(text);
    CaptionRequest r = label_;
    r.text = text;
    // Text box and mask both get the measured size, so the mask covers the label and no more.
    r.width = r.mask_width = size.width;
    r.height = r.mask_height = size.height;
    blend_mask(frame_, render_caption(r), x, y, 0xFFFFFF);
  }
  void write_png(const std::string& path) override {
    // A file really called "-" has to be given as "./-".
    if (path == "-") {
      write_png_stream(frame_, stdout, "for standard output");
    } else {
      write_png_file(frame_, path);
    }
  }

 private:
  PixelImage frame_;
  CaptionRequest label_;
};

}  // namespace

std::unique_ptr<Canvas> paint_frame(const Scene& scene) {
  int width = window_pixel_width(scene), height = window_pixel_height(scene);
  PixelImage frame(width, height, false);
  if (!frame.valid()) {
    throw Failure("No memory for a " + std::to_string(width) + " x " + std::to_string(height) +
                  " picture.");
  }
  paint_scene(frame, 0, 0, scene);
  return std::make_unique<PixelCanvas>(std::move(frame));
}

std::vector<std::string> command_line_argv(const std::string& command_line) {
  // The qualification is needed: the bare name would find this function itself and recurse without
  // end.
  return splashlaunch::command_line_argv(command_line);
}

bool is_address(const std::string& name) { return looks_like_address(name); }

bool is_bare_program_name(const std::string& name) { return name.find('/') == std::string::npos; }

// Both folders are ignored, because a bare name is looked up through PATH alone.
ProgramSearch find_bare_program(const std::string& name, const std::string&, const std::string&) {
  return {find_on_search_path(name), "the absolute folders of PATH", ""};
}

std::optional<std::string> program_file(const std::string& path) {
  std::error_code ec;
  // The error_code overload returns false on a failed lookup instead of throwing. A directory
  // passes here too; not_startable turns it down.
  if (fs::exists(path, ec)) return path;
  return std::nullopt;
}

std::optional<std::pair<std::string, std::string>> not_startable(const std::string& path) {
  std::error_code ec;
  // The regular file test is needed as well, since directories usually carry the execute bit.
  if (fs::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0) return std::nullopt;
  return std::make_pair(std::string("is not an executable file"),
                        std::string("Make it executable (chmod +x)."));
}

std::optional<OpenerProblem> opener_problem() {
  if (find_on_search_path("xdg-open")) return std::nullopt;
  return OpenerProblem{"no_file_opener",
                       "xdg-open, which opens a file with its program, is not installed here "
                       "(or lies in no absolute folder of PATH); on this machine the launcher "
                       "would fail.",
                       "Install xdg-utils."};
}

// What xdg-open will find for the file's type: a warning when the desktop
// associates no application with it.
std::optional<OpenerProblem> association_problem(const std::string& file, const std::string& name) {
  std::optional<std::string> type = run_for_output({"xdg-mime", "query", "filetype", file});
  // Without a type nothing can be said about its application, so no warning is given.
  if (!type) return std::nullopt;
  // For "text/plain\n" the last kept index is 9, so erasing starts at 10. For blank output npos +
  // 1 wraps to 0 and everything goes.
  type->erase(type->find_last_not_of(" \t\r\n") + 1);
  // Cuts parameters: "text/html; charset=utf-8" becomes "text/html". Without a semicolon, min
  // turns npos into size(), which erases nothing; erase(npos) would throw.
  type->erase(std::min(type->find(';'), type->size()));
  if (type->empty()) return std::nullopt;
  std::optional<std::string> application = run_for_output({"xdg-mime", "query", "default", *type});
  // A failed query and a named application both end quietly. Only a query that ran and printed
  // nothing but white space leads to the warning.
  if (!application || application->find_first_not_of(" \t\r\n") != std::string::npos) {
    return std::nullopt;
  }
  return OpenerProblem{
      "no_application",
      quoted(name) + " is of type " + *type +
          ", and no desktop application is set to open that type here (xdg-mime query default " +
          *type +
          " names none). xdg-open then tries a web browser, and where there is none it "
          "fails, which the launcher reports.",
      "Set an application for " + *type +
          " in the desktop's settings (or: xdg-mime default "
          "APPLICATION.desktop " +
          *type + "), or launch the file \"with shell\" with a program."};
}

const char* opener_words() { return "open the file with its program (xdg-open)"; }

const char* window_state_note() {
  return "On Linux the window state is not handed to the started program.";
}

}  // namespace splashlaunch::check
