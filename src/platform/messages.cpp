// Provisional implementation: plain queues, no suspension gate yet.
#include "platform/messages.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace plat {
namespace {

struct Queue {
  std::mutex m;
  std::condition_variable cv;
  std::deque<Msg> posted;
  bool quit = false;
  int quitCode = 0;
};

struct SentRequest {
  UINT msg;
  WPARAM w;
  LPARAM l;
  std::promise<LRESULT> result;
};

std::mutex gRegistryLock;
std::map<ThreadId, std::shared_ptr<Queue>> gQueues;
std::atomic<ThreadId> gNextId{1};

std::mutex gWindowLock;
WndProc gProc;
HWND gWindow = 0;
ThreadId gWindowThread = 0;
std::deque<std::shared_ptr<SentRequest>> gSent;

thread_local ThreadId tId = 0;
thread_local std::shared_ptr<Queue> tQueue;

std::shared_ptr<Queue> OwnQueue() {
  if (!tQueue) {
    tQueue = std::make_shared<Queue>();
    std::lock_guard lk(gRegistryLock);
    gQueues[CurrentThreadId()] = tQueue;
  }
  return tQueue;
}

std::shared_ptr<Queue> FindQueue(ThreadId id) {
  std::lock_guard lk(gRegistryLock);
  auto it = gQueues.find(id);
  return it == gQueues.end() ? nullptr : it->second;
}

}  // namespace

ThreadId CurrentThreadId() {
  if (tId == 0) tId = gNextId++;
  return tId;
}

bool PostThreadMessage(ThreadId thread, UINT msg, WPARAM w, LPARAM l) {
  auto q = FindQueue(thread);
  if (!q) return false;
  {
    std::lock_guard lk(q->m);
    if (msg == WM_QUIT) {
      q->quit = true;
      q->quitCode = static_cast<int>(w);
    } else {
      q->posted.push_back({msg, w, l});
    }
  }
  q->cv.notify_all();
  return true;
}

bool PeekMessage(Msg& out, bool remove) {
  auto q = OwnQueue();
  std::lock_guard lk(q->m);
  if (!q->posted.empty()) {
    out = q->posted.front();
    if (remove) q->posted.pop_front();
    return true;
  }
  if (q->quit) {
    out = {WM_QUIT, static_cast<WPARAM>(q->quitCode), 0};
    return true;
  }
  return false;
}

void WaitMessage() {
  auto q = OwnQueue();
  std::unique_lock lk(q->m);
  q->cv.wait(lk, [&] { return q->quit || !q->posted.empty(); });
}

void PostQuitMessage(int code) {
  OwnQueue();
  PostThreadMessage(CurrentThreadId(), WM_QUIT, static_cast<WPARAM>(code), 0);
}

HWND CreateMainWindow(WndProc proc) {
  OwnQueue();
  std::lock_guard lk(gWindowLock);
  gProc = std::move(proc);
  gWindowThread = CurrentThreadId();
  gWindow = 1;
  return gWindow;
}

void DestroyMainWindow(HWND wnd) {
  std::lock_guard lk(gWindowLock);
  if (wnd != gWindow) return;
  gWindow = 0;
  for (auto& r : gSent) r->result.set_value(0);
  gSent.clear();
}

bool IsWindowThread() {
  std::lock_guard lk(gWindowLock);
  return gWindow != 0 && gWindowThread == CurrentThreadId();
}

bool PostMessage(HWND wnd, UINT msg, WPARAM w, LPARAM l) {
  ThreadId target;
  {
    std::lock_guard lk(gWindowLock);
    if (wnd == 0 || wnd != gWindow) return false;
    target = gWindowThread;
  }
  // A window message travels in the window thread's queue, tagged by lParam's owner: there is one window.
  return PostThreadMessage(target, msg, w, l);
}

LRESULT SendMessage(HWND wnd, UINT msg, WPARAM w, LPARAM l) {
  std::shared_ptr<SentRequest> req;
  std::shared_ptr<Queue> q;
  {
    std::lock_guard lk(gWindowLock);
    if (wnd == 0 || wnd != gWindow) return 0;
    if (gWindowThread == CurrentThreadId()) {
      auto proc = gProc;
      return proc(wnd, msg, w, l);
    }
    req = std::make_shared<SentRequest>(SentRequest{msg, w, l, {}});
    gSent.push_back(req);
    q = FindQueue(gWindowThread);
  }
  if (q) q->cv.notify_all();
  return req->result.get_future().get();
}

namespace {
std::atomic<EventSource*> gSource{nullptr};
}

void SetWindowEventSource(EventSource* source) { gSource = source; }

bool PumpOnce() {
  for (;;) {
    std::shared_ptr<SentRequest> req;
    WndProc proc;
    HWND wnd;
    {
      std::lock_guard lk(gWindowLock);
      if (gSent.empty()) break;
      req = gSent.front();
      gSent.pop_front();
      proc = gProc;
      wnd = gWindow;
    }
    req->result.set_value(proc(wnd, req->msg, req->w, req->l));
  }
  if (EventSource* src = gSource) src->Poll();
  Msg m;
  if (!PeekMessage(m, true)) return true;
  if (m.message == WM_QUIT) return false;
  WndProc proc;
  HWND wnd;
  {
    std::lock_guard lk(gWindowLock);
    proc = gProc;
    wnd = gWindow;
  }
  if (proc && wnd) proc(wnd, m.message, m.wParam, m.lParam);
  return true;
}

void Sleep(unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void Checkpoint() {}

}  // namespace plat
