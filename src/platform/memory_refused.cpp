/*
 * Probes for memory with a throwaway mapping, and installs a terminate handler that exits on an
 * uncaught std::bad_alloc and leaves other cases to the earlier handler.
 */
#include "platform/memory_refused.h"

#include <sys/mman.h>
#include <unistd.h>

#include <exception>
#include <new>

#include "platform/file_io.h"

namespace plat {

bool RoomFor(std::size_t bytes) {
  // mmap refuses a length of 0, so RoomFor(0) is false.
  void* room = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (room == MAP_FAILED) return false;
  ::munmap(room, bytes);
  return true;
}

namespace {

std::terminate_handler gPrevious = nullptr;

[[noreturn]] void OnTerminate() {
  // Null when terminate was called with no exception in flight.
  if (std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::bad_alloc&) {
      // Nothing here may allocate: the line is written as it stands.
      static const char kLine[] = "kestrix: not enough memory; the run stops\n";
      (void)!::write(2, kLine, sizeof kLine - 1);
      EndWritesRemovingTemporaries();
      ::_exit(1);
    } catch (...) {
    }
  }
  if (gPrevious) gPrevious();
  std::abort();
}

}  // namespace

void EndOnUncaughtMemoryRefusal() {
  std::terminate_handler previous = std::set_terminate(OnTerminate);
  // On a second call previous is OnTerminate itself; storing it would make the handler call itself
  // endlessly.
  if (previous != OnTerminate) gPrevious = previous;
}

}  // namespace plat
