#include <malloc.h>

#include "app/program.h"
#include "platform/linux/input_file.h"
#include "platform/linux/linux_platform.h"

int main() {
  splashlaunch::make_standard_descriptors_valid();
  // One heap for every thread: the caption thread's few allocations would
  // otherwise start an arena of their own, a few hundred KiB more memory.
  mallopt(M_ARENA_MAX, 1);
  splashlaunch::LinuxPlatform platform;
  return splashlaunch::run_program(platform);
}
