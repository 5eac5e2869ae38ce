// Fuzzes the Linux picture loader (JPEG through libjpeg-turbo, PNG through
// libpng) with the bytes as the splash picture, unstretched (whole or cut to
// a visible part) and at a shown size. The loader takes a path, so the bytes go into an in-memory
// file reached through /proc/self/fd: nothing is written to disk.
//
// A Failure is the expected answer to a bad picture; a crash, undefined
// behaviour, a leak, any other exception or a hang is a finding.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/failure.h"
#include "picture/picture_loader.h"

using namespace splashlaunch;

namespace {

struct MemoryFile {
  int fd = -1;
  std::string path;
  MemoryFile() {
    fd = memfd_create("splash.jpg", 0);
    if (fd < 0) {
      std::perror("memfd_create");
      std::abort();
    }
    path = "/proc/self/fd/" + std::to_string(fd);
  }
  ~MemoryFile() { close(fd); }

  void hold(const std::uint8_t* data, std::size_t size) {
    if (ftruncate(fd, 0) != 0) std::abort();
    std::size_t done = 0;
    while (done < size) {
      ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
      if (n <= 0) std::abort();
      done += static_cast<std::size_t>(n);
    }
  }
};

void load(const std::string& path, PictureBound bound) {
  try {
    auto picture = load_picture_file(path, bound);
    if (picture->width() <= 0 || picture->height() <= 0 || picture->pixels().width() <= 0 ||
        picture->pixels().height() <= 0) {
      std::fprintf(stderr, "finding: a picture without pixels was accepted\n");
      std::abort();
    }
  } catch (const Failure&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static MemoryFile file;
  file.hold(data, size);
  // Unstretched, cut to a visible part picked by the byte before the last:
  // none (the whole picture), a pixel, a strip narrower than an iMCU, or
  // more than most pictures have.
  const PixelSize visible[] = {{0, 0}, {1, 1}, {13, 7}, {4000, 3000}};
  load(file.path, {visible[size > 1 ? data[size - 2] & 3 : 0], false});
  // A shown size picked by the last byte: smaller than, about as large as,
  // or larger than most pictures, so every DCT scale and the rescale run.
  const PixelSize shown[] = {{1, 1}, {37, 23}, {320, 240}, {4000, 3000}};
  PixelSize picked = shown[size ? data[size - 1] & 3 : 0];
  load(file.path, {picked, true});
  return 0;
}
