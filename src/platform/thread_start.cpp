/*
 * Starts POSIX threads with a chosen stack size and name, and hands back a movable handle that
 * must be joined or detached. The body crosses to the new thread as a heap object: StartThread
 * owns it until pthread_create succeeds, and from then on RunBody frees it. A refused start comes
 * back as an empty handle with the error's text.
 */
#include "platform/thread_start.h"

#include <SDL.h>
#include <pthread.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <system_error>
#include <type_traits>
#include <utility>

namespace plat {
namespace {

static_assert(std::is_same_v<pthread_t, unsigned long>, "the handle holds a pthread_t");

void* RunBody(void* arg) {
  const std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(arg));
  (*body)();
  // What SDL keeps for this thread (its error text, set by a failed open of a sound device) is freed
  // only for threads SDL started itself.
  SDL_TLSCleanup();
  return nullptr;
}

// A name the system takes: at most 15 bytes.
void NameThread(pthread_t thread, const char* name) {
  // The zeroed array and the copy of one byte less keep a NUL at the end; pthread_setname_np
  // refuses a longer name instead of cutting it.
  char shortName[16] = {};
  std::strncpy(shortName, name, sizeof shortName - 1);
  pthread_setname_np(thread, shortName);
}

Thread RefusedStart(int error, std::string* why) {
  if (why) *why = std::system_category().message(error);
  return {};
}

}  // namespace

// The source is left empty, so its destructor does not end the process.
Thread::Thread(Thread&& other) noexcept
    : handle_(std::exchange(other.handle_, 0)), started_(std::exchange(other.started_, false)) {}

Thread& Thread::operator=(Thread&& other) noexcept {
  if (started_) std::terminate();
  handle_ = std::exchange(other.handle_, 0);
  started_ = std::exchange(other.started_, false);
  return *this;
}

Thread::~Thread() {
  if (started_) std::terminate();
}

void Thread::Join() {
  if (!started_) return;
  pthread_join(handle_, nullptr);
  // Clearing the flag is what lets the handle be destroyed or assigned to, and makes a second Join
  // do nothing.
  started_ = false;
}

void Thread::Detach() {
  if (!started_) return;
  pthread_detach(handle_);
  started_ = false;
}

Thread StartThread(const ThreadShape& shape, std::function<void()> body, std::string* why) {
  auto* owned = new (std::nothrow) std::function<void()>(std::move(body));
  if (!owned) return RefusedStart(ENOMEM, why);
  pthread_attr_t attr;
  int error = pthread_attr_init(&attr);
  if (error == 0) {
    error = pthread_attr_setstacksize(&attr, shape.stackBytes);
    pthread_t handle;
    if (error == 0) error = pthread_create(&handle, &attr, RunBody, owned);
    pthread_attr_destroy(&attr);
    if (error == 0) {
      NameThread(handle, shape.name);
      Thread thread;
      thread.handle_ = handle;
      thread.started_ = true;
      return thread;
    }
  }
  // Reached only when no thread was created, so RunBody cannot also free the body.
  delete owned;
  return RefusedStart(error, why);
}

}  // namespace plat
