#include <malloc.h>

#include "app/program.h"
#include "platform/posix/input_file.h"
#include "platform/x11/x11_platform.h"

int main() {
  splashlaunch::make_standard_descriptors_valid();
  // One heap for every thread: the caption thread's few allocations would
  // otherwise start an arena of their own, a few hundred KiB more memory.
  mallopt(M_ARENA_MAX, 1);
  splashlaunch::X11Platform platform;
  return splashlaunch::run_program(platform);
}
