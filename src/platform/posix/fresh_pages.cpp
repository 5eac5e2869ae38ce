/*
 * Asks the kernel to populate the whole pages inside a range, ignoring refusal.
 */
#include "platform/posix/fresh_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace splashlaunch {

void map_in_pages(void* start, std::size_t bytes) {
  static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  // Rounded inwards to whole pages: start 5000 with 10000 bytes and 4096-byte pages gives 8192 to
  // 12288.
  auto first = (reinterpret_cast<std::uintptr_t>(start) + page - 1) / page * page;
  auto end = (reinterpret_cast<std::uintptr_t>(start) + bytes) / page * page;
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

}  // namespace splashlaunch
