// Fresh memory that is about to be written whole (pixel buffers, decoded pictures, files read in)
// costs a page fault per page on first touch, and under a hypervisor each fault is dear: a 640 x 480
// surface is 300 of them. Asking for the pages in one call beforehand does the same work at a
// fraction of the cost.
#pragma once

#include <cstddef>

namespace plat {

// Makes the whole pages inside [data, data + bytes) resident and writable without changing their
// contents. Small ranges are left alone; a kernel without the request simply faults as before.
void PrefaultForWrite(void* data, std::size_t bytes);

}  // namespace plat
