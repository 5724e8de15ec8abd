#include "platform/messages.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/clock.h"

namespace plat {
namespace {

struct ThreadState;

// Carried by a message a worker posted to the window thread, from the post until the window
// procedure has returned from it (or the message is dropped): its end tells the poster, which may be
// waiting for the window to have served its posts.
struct PostTicket {
  explicit PostTicket(std::shared_ptr<ThreadState> p);
  ~PostTicket();
  PostTicket(const PostTicket&) = delete;
  PostTicket& operator=(const PostTicket&) = delete;
  const std::shared_ptr<ThreadState> poster;
};

struct Posted {
  Msg msg;
  std::shared_ptr<PostTicket> ticket;  // null unless a worker posted it to the window thread
};

// One per thread that uses the layer. Everything below is guarded by m; cv wakes both the thread
// itself (new message, resume, stop) and whoever waits for it to reach a safe point.
struct ThreadState {
  explicit ThreadState(ThreadId i) : id(i) {}
  const ThreadId id;
  std::mutex m;
  std::condition_variable cv;
  bool hasQueue = false;  // posts fail until the thread has peeked or waited once
  std::deque<Posted> posted;
  int windowPending = 0;  // its posts to the window thread whose tickets are still held
  bool quit = false;
  int quitCode = 0;
  int suspendCount = 0;
  int safeDepth = 0;  // > 0 while blocked somewhere that counts as a safe point
  bool stopRequested = false;
  std::atomic<bool> stopFlag{false};  // stopRequested, readable under the send lock
  bool stopped = false;               // parked for good
  bool finished = false;              // the thread has ended
};

std::mutex gRegistryLock;
std::map<ThreadId, std::shared_ptr<ThreadState>> gThreads;
std::atomic<ThreadId> gNextId{1};

std::shared_ptr<ThreadState> NewState() {
  auto s = std::make_shared<ThreadState>(gNextId++);
  std::lock_guard lk(gRegistryLock);
  gThreads[s->id] = s;
  return s;
}

std::shared_ptr<ThreadState> FindState(ThreadId id) {
  std::lock_guard lk(gRegistryLock);
  auto it = gThreads.find(id);
  return it == gThreads.end() ? nullptr : it->second;
}

// The thread's own state; when the thread ends, it leaves the registry (posts to it fail again).
struct StateHolder {
  std::shared_ptr<ThreadState> state;
  ~StateHolder() {
    if (!state) return;
    {
      std::lock_guard lk(state->m);
      state->finished = true;
    }
    state->cv.notify_all();
    std::lock_guard lk(gRegistryLock);
    gThreads.erase(state->id);
  }
};
thread_local StateHolder tHolder;

PostTicket::PostTicket(std::shared_ptr<ThreadState> p) : poster(std::move(p)) {
  std::lock_guard lk(poster->m);
  ++poster->windowPending;
}

PostTicket::~PostTicket() {
  {
    std::lock_guard lk(poster->m);
    --poster->windowPending;
  }
  poster->cv.notify_all();
}

// On the window thread: the ticket of the worker's message being served; what the window procedure
// posts to its own thread meanwhile is done on that worker's behalf.
thread_local std::shared_ptr<PostTicket> tServing;

ThreadState& Self() {
  if (!tHolder.state) tHolder.state = NewState();
  return *tHolder.state;
}

// The safe point proper. Called with the thread's own lock held.
void ParkIfAsked(ThreadState& t, std::unique_lock<std::mutex>& lk) {
  while (t.stopRequested || t.suspendCount > 0) {
    if (t.stopRequested) {
      t.stopped = true;
      t.cv.notify_all();
      for (;;) t.cv.wait(lk);
    }
    ++t.safeDepth;
    t.cv.notify_all();
    t.cv.wait(lk);
    --t.safeDepth;
  }
}

void EnterSafe(ThreadState& t) {
  std::unique_lock lk(t.m);
  ParkIfAsked(t, lk);
  ++t.safeDepth;
  if (t.suspendCount > 0) t.cv.notify_all();
}

void LeaveSafe(ThreadState& t) {
  std::unique_lock lk(t.m);
  --t.safeDepth;
  ParkIfAsked(t, lk);
}

// ---- the main window ----

std::mutex gWindowLock;
WndProc gProc;
HWND gWindow = 0;
HWND gLastWindow = 0;
std::shared_ptr<ThreadState> gWindowThread;
std::atomic<EventSource*> gSource{nullptr};

void WakeWindowThread(ThreadState& win) {
  { std::lock_guard lk(win.m); }
  win.cv.notify_all();
  if (EventSource* src = gSource.load()) src->Wake();
}

// ---- sent requests ----

enum class SendState { Queued, Running, Done, Cancelled };

struct SentRequest {
  UINT msg;
  WPARAM w;
  LPARAM l;
  LRESULT result = 0;
  SendState state = SendState::Queued;
};

std::mutex gSendLock;
std::condition_variable gSendCv;
std::deque<std::shared_ptr<SentRequest>> gSent;
std::atomic<int> gSentCount{0};
std::atomic<bool> gThreadsEnding{false};

void CancelQueued(SentRequest& r) {  // gSendLock held
  gSent.erase(std::find_if(gSent.begin(), gSent.end(), [&](auto& p) { return p.get() == &r; }));
  --gSentCount;
  r.state = SendState::Cancelled;
}

// Window thread: run every pending request, oldest first. A request's procedure may itself pump
// (a dialog), which serves later requests in turn.
void ServeSent() {
  while (gSentCount.load() > 0) {
    std::shared_ptr<SentRequest> req;
    {
      std::lock_guard lk(gSendLock);
      if (gSent.empty()) return;
      req = gSent.front();
      gSent.pop_front();
      --gSentCount;
      req->state = SendState::Running;
    }
    WndProc proc;
    HWND wnd;
    {
      std::lock_guard lk(gWindowLock);
      proc = gProc;
      wnd = gWindow;
    }
    LRESULT r = (proc && wnd) ? proc(wnd, req->msg, req->w, req->l) : 0;
    {
      std::lock_guard lk(gSendLock);
      req->result = r;
      req->state = SendState::Done;
    }
    gSendCv.notify_all();
  }
}

// The first message of the own queue; a removed one comes with its ticket, which the caller keeps
// while it serves the message.
bool PeekOwn(ThreadState& t, Msg& out, bool remove, std::shared_ptr<PostTicket>* ticket = nullptr) {
  std::shared_ptr<PostTicket> dropped;  // released after the lock: its end takes the poster's lock
  std::lock_guard lk(t.m);
  t.hasQueue = true;
  if (!t.posted.empty()) {
    out = t.posted.front().msg;
    if (remove) {
      (ticket != nullptr ? *ticket : dropped) = std::move(t.posted.front().ticket);
      t.posted.pop_front();
    }
    return true;
  }
  if (t.quit) {
    out = {WM_QUIT, static_cast<WPARAM>(t.quitCode), 0};
    return true;
  }
  return false;
}

}  // namespace

ThreadId CurrentThreadId() { return Self().id; }

bool PostThreadMessage(ThreadId thread, UINT msg, WPARAM w, LPARAM l) {
  auto t = FindState(thread);
  if (!t) return false;
  bool toWindow;
  {
    std::lock_guard lk(gWindowLock);
    toWindow = gWindowThread == t;
  }
  // A worker's post to the window thread is followed to its end (WaitForWindowToServePosts); so is
  // one the window posts itself while serving a worker's message.
  std::shared_ptr<PostTicket> ticket;
  if (toWindow && msg != WM_QUIT) {
    if (t.get() != &Self()) ticket = std::make_shared<PostTicket>(tHolder.state);
    else if (tServing) ticket = std::make_shared<PostTicket>(tServing->poster);
  }
  {
    std::lock_guard lk(t->m);
    if (!t->hasQueue) return false;
    if (msg == WM_QUIT) {
      t->quit = true;
      t->quitCode = static_cast<int>(w);
    } else {
      t->posted.push_back({{msg, w, l}, std::move(ticket)});
    }
  }
  t->cv.notify_all();
  if (toWindow) {
    if (EventSource* src = gSource.load()) src->Wake();
  }
  return true;
}

bool PeekMessage(Msg& out, bool remove) {
  ThreadState& t = Self();
  if (IsWindowThread()) {
    ServeSent();
  } else {
    std::unique_lock lk(t.m);
    ParkIfAsked(t, lk);
  }
  return PeekOwn(t, out, remove);
}

void WaitWindowWork(unsigned timeoutMs) {
  ThreadState& t = Self();
  {
    std::unique_lock lk(t.m);
    t.hasQueue = true;
    if (t.quit || !t.posted.empty() || gSentCount.load() > 0) return;
    if (!gSource.load()) {
      t.cv.wait_for(lk, std::chrono::milliseconds(timeoutMs),
                    [&] { return t.quit || !t.posted.empty() || gSentCount.load() > 0; });
      return;
    }
  }
  // Posts and sends push an event to the source too, so its wait ends for them as well.
  if (EventSource* src = gSource.load()) src->Wait(timeoutMs);
}

void WaitMessage() {
  ThreadState& t = Self();
  if (IsWindowThread()) {
    {
      std::unique_lock lk(t.m);
      t.hasQueue = true;
      if (t.quit || !t.posted.empty() || gSentCount.load() > 0) return;
      if (!gSource.load()) {
        t.cv.wait(lk, [&] { return t.quit || !t.posted.empty() || gSentCount.load() > 0; });
        return;
      }
    }
    // The source's events are not in our queue: any wake-up may be one, so let the caller pump.
    if (EventSource* src = gSource.load()) src->Wait(100);
    return;
  }
  std::unique_lock lk(t.m);
  ParkIfAsked(t, lk);
  t.hasQueue = true;
  ++t.safeDepth;
  if (t.suspendCount > 0) t.cv.notify_all();
  t.cv.wait(lk, [&] { return t.quit || !t.posted.empty() || t.stopRequested; });
  --t.safeDepth;
  ParkIfAsked(t, lk);
}

void PostQuitMessage(int code) {
  ThreadState& t = Self();
  {
    std::lock_guard lk(t.m);
    t.hasQueue = true;
    t.quit = true;
    t.quitCode = code;
  }
  t.cv.notify_all();
}

HWND CreateMainWindow(WndProc proc) {
  ThreadState& t = Self();
  {
    std::lock_guard lk(t.m);
    t.hasQueue = true;
  }
  std::lock_guard lk(gWindowLock);
  gProc = std::move(proc);
  gWindowThread = tHolder.state;
  gWindow = ++gLastWindow;
  return gWindow;
}

void DestroyMainWindow(HWND wnd) {
  {
    std::lock_guard lk(gWindowLock);
    if (wnd == 0 || wnd != gWindow) return;
    gWindow = 0;
    gProc = nullptr;
    gWindowThread.reset();
  }
  {
    std::lock_guard lk(gSendLock);
    while (!gSent.empty()) CancelQueued(*gSent.front());
  }
  gSendCv.notify_all();
}

bool IsWindowThread() {
  ThreadState& t = Self();
  std::lock_guard lk(gWindowLock);
  // The window thread's state is held from the window's creation to its destruction, no longer.
  return gWindowThread.get() == &t;
}

bool MainWindowExists() {
  std::lock_guard lk(gWindowLock);
  return gWindow != 0;
}

bool PostMessage(HWND wnd, UINT msg, WPARAM w, LPARAM l) {
  ThreadId target;
  {
    std::lock_guard lk(gWindowLock);
    if (wnd == 0 || wnd != gWindow) return false;
    target = gWindowThread->id;
  }
  // One window: its messages travel in the window thread's queue.
  return PostThreadMessage(target, msg, w, l);
}

LRESULT SendMessage(HWND wnd, UINT msg, WPARAM w, LPARAM l) {
  ThreadState& t = Self();
  std::shared_ptr<ThreadState> win;
  WndProc proc;
  {
    std::lock_guard lk(gWindowLock);
    if (wnd == 0 || wnd != gWindow) return 0;
    win = gWindowThread;
    proc = gProc;
  }
  // On the window thread a send is a plain call, made without the lock: the procedure may send,
  // post or destroy the window itself.
  if (win.get() == &t) return proc ? proc(wnd, msg, w, l) : 0;

  Checkpoint();
  if (gThreadsEnding.load() || t.stopFlag.load()) return 0;
  auto req = std::make_shared<SentRequest>(SentRequest{msg, w, l});
  {
    std::lock_guard lk(gSendLock);
    gSent.push_back(req);
    ++gSentCount;
  }
  WakeWindowThread(*win);

  EnterSafe(t);
  LRESULT result = 0;
  {
    std::unique_lock lk(gSendLock);
    for (;;) {
      if (req->state == SendState::Done || req->state == SendState::Cancelled) break;
      if (req->state == SendState::Queued && (gThreadsEnding.load() || t.stopFlag.load())) {
        CancelQueued(*req);
        break;
      }
      gSendCv.wait(lk);
    }
    if (req->state == SendState::Done) result = req->result;
  }
  LeaveSafe(t);
  return result;
}

void SetWindowEventSource(EventSource* source) { gSource = source; }

bool PumpOnce() {
  ServeSent();
  if (EventSource* src = gSource.load()) src->Poll();
  ThreadState& t = Self();
  Msg m;
  std::shared_ptr<PostTicket> ticket;
  if (!PeekOwn(t, m, true, &ticket)) return true;
  if (m.message == WM_QUIT) return false;
  WndProc proc;
  HWND wnd;
  {
    std::lock_guard lk(gWindowLock);
    proc = gProc;
    wnd = gWindow;
  }
  // Nested pumps serve other messages inside this one: each restores the ticket it found.
  std::shared_ptr<PostTicket> outer = std::exchange(tServing, ticket);
  if (proc && wnd) proc(wnd, m.message, m.wParam, m.lParam);
  tServing = std::move(outer);
  return true;
}

void Sleep(unsigned ms) {
  ThreadState& t = Self();
  EnterSafe(t);
  CurrentClock().SleepMs(ms);
  LeaveSafe(t);
}

void SleepUntil(std::uint32_t deadlineMs) {
  ThreadState& t = Self();
  EnterSafe(t);
  CurrentClock().SleepUntilMs(deadlineMs);
  LeaveSafe(t);
}

void WaitForWindowToServePosts() {
  ThreadState& t = Self();
  std::unique_lock lk(t.m);
  ParkIfAsked(t, lk);
  if (t.windowPending == 0) return;
  ++t.safeDepth;
  if (t.suspendCount > 0) t.cv.notify_all();
  t.cv.wait(lk, [&] { return t.windowPending == 0 || t.quit || t.stopRequested; });
  --t.safeDepth;
  ParkIfAsked(t, lk);
}

void Checkpoint() {
  ThreadState& t = Self();
  std::unique_lock lk(t.m);
  ParkIfAsked(t, lk);
}

ThreadId ReserveThread() { return NewState()->id; }

void BindCurrentThread(ThreadId thread) {
  if (auto s = FindState(thread)) tHolder.state = std::move(s);
}

void ReleaseThread(ThreadId thread) {
  std::lock_guard lk(gRegistryLock);
  gThreads.erase(thread);
}

bool SuspendThread(ThreadId thread, unsigned timeoutMs) {
  auto t = FindState(thread);
  if (!t) return true;
  std::unique_lock lk(t->m);
  ++t->suspendCount;
  return t->cv.wait_for(lk, std::chrono::milliseconds(timeoutMs),
                        [&] { return t->safeDepth > 0 || t->stopped || t->finished; });
}

void ResumeThread(ThreadId thread, bool all) {
  auto t = FindState(thread);
  if (!t) return;
  {
    std::lock_guard lk(t->m);
    if (t->suspendCount > 0) t->suspendCount = all ? 0 : t->suspendCount - 1;
  }
  t->cv.notify_all();
}

void RequestThreadStop(ThreadId thread) {
  auto t = FindState(thread);
  if (!t) return;
  {
    std::lock_guard lk(t->m);
    t->stopRequested = true;
    t->stopFlag = true;
  }
  t->cv.notify_all();
  { std::lock_guard lk(gSendLock); }
  gSendCv.notify_all();
}

bool IsThreadStopped(ThreadId thread) {
  auto t = FindState(thread);
  if (!t) return true;
  std::lock_guard lk(t->m);
  return t->stopped || t->finished;
}

bool WaitThreadHeld(ThreadId thread, unsigned timeoutMs) {
  auto t = FindState(thread);
  if (!t) return true;
  std::unique_lock lk(t->m);
  // A thread that enters a safe point after the request parks there, which notifies; one already
  // waiting in one is counted at once.
  return t->cv.wait_for(lk, std::chrono::milliseconds(timeoutMs),
                        [&] { return t->stopped || t->finished || t->safeDepth > 0; });
}

void ParkForGood() {
  ThreadState& t = Self();
  std::unique_lock lk(t.m);
  t.stopRequested = true;
  t.stopFlag = true;
  ParkIfAsked(t, lk);
  for (;;) t.cv.wait(lk);  // (ParkIfAsked does not come back from a stop)
}

void SetThreadsEnding(bool ending) {
  {
    std::lock_guard lk(gSendLock);
    gThreadsEnding = ending;
  }
  gSendCv.notify_all();
}

bool ThreadsEnding() { return gThreadsEnding.load(); }

}  // namespace plat
