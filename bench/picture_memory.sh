#!/usr/bin/env bash
# Peak memory and time of the Linux picture loader on its own, for pictures
# stretched to a small picture area and shown unstretched, decompression
# bombs among them. Prints figures; asserts nothing.
#   bench/picture_memory.sh [BUILD_DIR]     (build/bench-linux by default)
# The build must hold the picture, raster, posix and core libraries;
# the pictures are drawn with ImageMagick once and kept in BUILD_DIR/bench.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/bench-linux}
out=$build/bench
mkdir -p "$out"

if [ ! -f "$build/src/picture/libsplashlaunch_picture.a" ]; then
  cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --target splashlaunch_picture -j"$(nproc)" >/dev/null
fi

# One load per run, so each run's high-water mark is that load's. The huge
# pictures come from the unit tests' writers: ImageMagick will not make
# pictures of more than 16384 pixels a side.
cat >"$out/load_picture.cpp" <<'CPP'
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/failure.h"
#include "picture/test_pictures.h"
#include "picture/picture_loader.h"

static long vm_hwm_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (argc == 5 && (mode == "jpeg" || mode == "progressive-jpeg" || mode == "png")) {
    int w = std::atoi(argv[3]), h = std::atoi(argv[4]);
    if (mode == "png") splashlaunch::testing::write_flat_png(argv[2], w, h, 0xC02010);
    else splashlaunch::testing::write_flat_jpeg(argv[2], w, h, 0xC02010, mode != "jpeg");
    return 0;
  }
  bool cut = argc == 5 && std::string(argv[2]) == "cut";
  if (argc != 2 && argc != 4 && !cut) {
    std::fprintf(stderr, "usage: load_picture FILE [WIDTH HEIGHT]\n"
                         "       load_picture FILE cut WIDTH HEIGHT\n"
                         "       load_picture jpeg|progressive-jpeg|png FILE WIDTH HEIGHT\n");
    return 64;
  }
  // Stretched to WIDTH x HEIGHT, or unstretched and cut to WIDTH x HEIGHT.
  splashlaunch::PictureBound bound;
  if (argc == 4) bound = {{std::atoi(argv[2]), std::atoi(argv[3])}, true};
  if (cut) bound = {{std::atoi(argv[3]), std::atoi(argv[4])}, false};
  auto start = std::chrono::steady_clock::now();
  try {
    auto picture = splashlaunch::load_picture_file(argv[1], bound);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
    std::printf("%-22s %6.1f ms  VmHWM %7ld KiB  own %d x %d, stored %d x %d\n", "loaded", ms,
                vm_hwm_kib(), picture->width(), picture->height(), picture->pixels().width(),
                picture->pixels().height());
  } catch (const splashlaunch::Failure& f) {
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
    std::printf("%-22s %6.1f ms  VmHWM %7ld KiB  %s\n", "refused", ms, vm_hwm_kib(), f.what());
  }
  return 0;
}
CPP
jpeg=$(pkg-config --libs libjpeg)
[ -f /usr/lib/x86_64-linux-gnu/libjpeg.a ] && jpeg=/usr/lib/x86_64-linux-gnu/libjpeg.a
# shellcheck disable=SC2046
c++ -std=c++20 -O2 -I"$top/src" -I"$top/tests/unit" $(pkg-config --cflags libpng) \
  -o "$out/load_picture" "$out/load_picture.cpp" "$top/tests/unit/picture/test_pictures.cpp" \
  "$build/src/picture/libsplashlaunch_picture.a" "$build/src/raster/libsplashlaunch_raster.a" \
  "$build/src/platform/posix/libsplashlaunch_posix.a" "$build/src/libsplashlaunch_core.a" $(pkg-config --libs libpng) $jpeg

[ -s "$out/photo-6000x4000.jpg" ] ||
  bash "$top/examples/make-picture.sh" "$out/photo-6000x4000.jpg" 6000 4000 Aurora "Photo Studio 3"
flat() {  # KIND WIDTH HEIGHT: writes $out/flat-WIDTHxHEIGHT.EXT once
  local ext=jpg
  [ "$1" = png ] && ext=png
  [ "$1" = progressive-jpeg ] && ext=progressive.jpg
  [ -s "$out/flat-$2x$3.$ext" ] || "$out/load_picture" "$1" "$out/flat-$2x$3.$ext" "$2" "$3"
}
bomb() {  # WIDTH HEIGHT [interlaced]: a one-bit PNG of zeros, $out/bomb-WIDTHxHEIGHT[-interlaced].png, made once
  local file=$out/bomb-$1x$2${3:+-$3}.png
  [ -s "$file" ] || python3 - "$file" "$1" "$2" "${3:-}" <<'PY'
import struct, sys, zlib
path, width, height, interlaced = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4] == "interlaced"
squeeze = zlib.compressobj(9)
# Adam7: seven passes, each a smaller picture of its own rows.
passes = ([(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
           (0, 1, 1, 2)] if interlaced else [(0, 0, 1, 1)])
data = b""
for x0, y0, dx, dy in passes:
    columns, rows = (width - x0 + dx - 1) // dx, (height - y0 + dy - 1) // dy
    row = bytes((columns + 7) // 8 + 1)
    data += b"".join(squeeze.compress(row) for _ in range(rows if columns > 0 else 0))
data += squeeze.flush()
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
with open(path, "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 1, 0, 0, 0, interlaced))
            + chunk(b"IDAT", data) + chunk(b"IEND", b""))
PY
}
# Decompression bombs: a few bytes of file per million pixels.
bomb 100000 100000
bomb 20000 20000
flat jpeg 60000 60000
flat jpeg 20000 20000
flat progressive-jpeg 20000 20000
flat png 16384 4096
flat png 20000 20000

run() {  # FILE [WIDTH HEIGHT | cut WIDTH HEIGHT]
  local label="$1${2:+ -> $2 x $3}"
  [ "${2:-}" = cut ] && label="$1 cut to $3 x $4"
  local line rss
  line=$(/usr/bin/time -f "%M" -o "$out/time.txt" "$out/load_picture" "$out/$1" "${@:2}")
  rss=$(cat "$out/time.txt")
  printf '%-44s %s  (max RSS %s KiB)\n' "$label" "$line" "$rss"
}

for _ in 1 2 3 4 5; do run photo-6000x4000.jpg 400 300; done
run photo-6000x4000.jpg
run flat-60000x60000.jpg 400 300
run flat-60000x60000.jpg 20000 20000
run flat-60000x60000.jpg cut 1920 1080
run flat-20000x20000.jpg 40 30
run flat-20000x20000.jpg
run flat-20000x20000.jpg cut 1920 1080
run flat-20000x20000.progressive.jpg 400 300
run flat-20000x20000.progressive.jpg
run flat-20000x20000.progressive.jpg cut 1920 1080
run flat-16384x4096.png 400 300
run flat-16384x4096.png
run flat-20000x20000.png 40 30
run flat-20000x20000.png
run flat-20000x20000.png cut 1920 1080
ls -l "$out/bomb-100000x100000.png" "$out/bomb-20000x20000.png" | awk '{print $5, $9}'
run bomb-100000x100000.png 400 300
run bomb-100000x100000.png cut 1920 1080
run bomb-20000x20000.png 400 300
run bomb-20000x20000.png
run bomb-20000x20000.png cut 1920 1080
# At the limit of 64 million pixels read, every row read to shrink it; the
# interlaced one, held whole before it is shrunk, is the slowest kind that
# is accepted.
bomb 8000 8000
bomb 8000 8000 interlaced
run bomb-8000x8000.png 400 300
run bomb-8000x8000-interlaced.png 400 300
run bomb-8000x8000-interlaced.png cut 1920 1080
