// This test binary's own malloc, calloc and realloc, through which operator new and the C libraries
// (libogg, libvorbis) allocate, and its own mmap, through which the player looks for room before a
// library that checks none of its allocations runs (plat::RoomFor): while a test asks, they count the
// allocations made on the threads it names, by the code it names, and refuse one of them as the
// system refuses memory (null or MAP_FAILED, ENOMEM). And its own pthread_create, which refuses the
// thread starts a test asks it to, as a system out of threads does (EAGAIN).
#pragma once

namespace kxtest {

enum class ALLOCTHREADS { kThisOne, kOthers };
enum class ALLOCCODE {
  kOurs,       // through operator new: ours and the standard library's
  kLibogg,     // libogg's own
  kLibvorbis,  // libvorbis's own
  kLarge,      // of 4 MB or more, whoever's
  kRoom,       // the room looked for (plat::RoomFor: a mapping of 4 MB or more that is never touched)
  kAll,        // through malloc, calloc, realloc and operator new
};

// False where a sanitizer brings an allocator of its own, which the replacement would bypass: it is
// not built there, and the tests that need it are skipped.
bool CanRefuseAllocations();

// From now on counts the allocations of `code` on `threads` (this one: the thread that calls), and
// refuses the `nth` (0: none).
void CountAllocations(ALLOCTHREADS threads, ALLOCCODE code, long nth);
// Stops counting; the allocations counted.
long StopCounting();

// Refuses the next `count` thread starts of the process, on any thread (0: none from now on). Where
// the allocations cannot be refused, neither can the starts.
void RefuseThreadStarts(int count);

}  // namespace kxtest
