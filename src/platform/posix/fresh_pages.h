// Memory that is about to be written whole, mapped in at once.
#pragma once

#include <cstddef>

namespace splashlaunch {

// Every pixel of a new image is written soon after it is made, so its pages
// are mapped in with one system call instead of a page fault for each
// 4 KiB, which is a good part of what a first frame costs. Kernels without
// MADV_POPULATE_WRITE (before 5.14) refuse it, and the pages come one fault
// at a time.
void map_in_pages(void* start, std::size_t bytes);

}  // namespace splashlaunch
