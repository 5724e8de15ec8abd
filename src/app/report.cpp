#include "app/report.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <exception>
#include <new>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/app_state.h"
#include "app/checked.h"
#include "app/held_report.h"
#include "app/sjis_literal.h"
#include "platform/file_io.h"
#include "platform/host_path.h"
#include "platform/standard_streams.h"
#include "platform/text_codec.h"

const char* const szErrorCaption = "エラー"_sjis;
const char* const kNotEnoughMemory = "not enough memory";

namespace {

// One lock for the report and the debug log: two threads appending at once would otherwise both find
// the same end of the file, and one line would overwrite the other. A thread left running may hold it
// for ever, stuck in a write on a disk that does not answer (ReportWriteWithin).
std::mutex gFileLock;
std::string gReportPath;  // host path
ReportHook gReportHook;
// Read without the lock by the end's status, which must not wait for a stuck writer.
std::atomic<bool> gReportLost{false};
std::atomic<bool> gReportHeldSaid{false};

// The first fatal error's text: what stopped the run, for its last line.
std::mutex gStopCauseLock;
std::string gStopCause;

// Read without the lock: by a thread that must not wait, which holds a line only for a log that is on,
// and with the log off (as in this program) a debug line takes no lock at all, so that the end's debug
// lines never wait for a writer stuck in the report.
std::atomic<int> gDebugEnabled{0};
std::string gDebugPath;  // host path
bool gDebugStarted = false;

// The buffers of the formatted writers are 1024 bytes: longer texts are cut, never overrun.
constexpr std::size_t kFormatBuffer = 1024;

// Into `buf`, without allocating (a thread that must not wait formats its lines so).
std::string_view VFormatBounded(char (&buf)[kFormatBuffer], const char* format, va_list ap) {
  if (std::vsnprintf(buf, sizeof buf, format, ap) < 0) buf[0] = '\0';
  return buf;
}

std::string VFormatAll(const char* format, va_list ap) {
  va_list copy;
  va_copy(copy, ap);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return {};
  std::vector<char> buf(static_cast<std::size_t>(n) + 1);
  std::vsnprintf(buf.data(), buf.size(), format, ap);
  return std::string(buf.data(), static_cast<std::size_t>(n));
}

// Text mode of the original: every line feed is written as CR LF.
std::string TextModeBytes(std::string_view text, bool addLineEnd) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  if (addLineEnd) out += "\r\n";
  return out;
}

// Text the report cannot take, on stderr, the only place left where it can be read: why, once for each
// `said` flag, then each of its lines. The run's status then says lines were lost.
void ReportLinesToStderr(std::string_view text, const std::string& why, std::atomic<bool>& said) {
  if (!said.exchange(true)) SayOnStderr("cannot write the report Report_Game.txt: " + why + "; its lines follow here");
  gReportLost = true;
  std::size_t at = 0;
  for (std::size_t end; at < text.size(); at = end + 1) {
    end = std::min(text.find('\n', at), text.size());
    std::string line(text.substr(at, end - at));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    SayOnStderr("report: " + line);
  }
}

// Appends to the report, which must already exist ("rt+": a report that was removed is not made
// again), never through a symbolic link that took its name, nor into a FIFO or a device. Under
// gFileLock. Text the report cannot take goes to stderr, the only place left where it can be read.
bool AppendToReport(std::string_view text, bool addLineEnd) {
  if (gReportPath.empty()) return false;
  const std::string bytes = TextModeBytes(text, addLineEnd);
  std::string why;
  if (plat::AppendToFile(gReportPath, bytes.data(), bytes.size(), false, &why)) return true;
  ReportLinesToStderr(text, why, gReportLost);
  return false;
}

// The line under the lock that lk holds; the hook is called once the lock is let go.
int WriteLockedReportLine(std::string_view text, std::unique_lock<std::mutex> lk) {
  if (!AppendToReport(text, true)) return 0;
  const ReportHook hook = gReportHook;
  lk.unlock();
  if (hook) hook(std::string(text));
  return 1;
}

// The report layer's two writers, and the close: on a thread that must not wait, what they are given is
// held for a thread that may (held_report.h), whichever call gave it.
int WriteReportLine(std::string_view text) {
  if (OnNoWaitThread()) {
    Hold(HeldLine::kReport, text);
    return 1;
  }
  return WriteLockedReportLine(text, std::unique_lock<std::mutex>(gFileLock));
}

int WriteDebugLine(std::string_view text) {
  if (!gDebugEnabled) return 0;
  if (OnNoWaitThread()) {
    Hold(HeldLine::kDebugLog, text);
    return 1;
  }
  std::lock_guard lk(gFileLock);
  if (!gDebugEnabled.load() || gDebugPath.empty()) return 0;
  // The first line of a run starts the log afresh; later lines append.
  if (!gDebugStarted && !plat::CreateEmptyFile(gDebugPath)) return 0;
  gDebugStarted = true;
  const std::string bytes = TextModeBytes(text, true);
  return plat::AppendToFile(gDebugPath, bytes.data(), bytes.size(), true) ? 1 : 0;
}

}  // namespace

void CloseProgram(HWND wnd) {
  // After the lines held before it, as a close on any thread comes after its lines.
  if (OnNoWaitThread()) {
    Hold(HeldLine::kClose, {}, wnd);
    return;
  }
  bQuit = 1;
  plat::PostMessage(wnd, WM_CLOSE, 0, 0);
}

int ReportOpen(const char* path, std::string* why) {
  std::string host = plat::HostPath(path ? path : "");
  std::lock_guard lk(gFileLock);
  // A report that cannot be made takes no lines: not even into one opened before.
  gReportPath.clear();
  gReportLost = false;
  gReportHeldSaid = false;
  // A report its user made read-only stays as it is, as any file the player may not write does. The
  // run goes on: each line it refuses goes to stderr, and the run's status says lines were lost.
  if (!plat::IsReadOnlyRegularFile(host) && !plat::CreateEmptyFile(host, why)) return 0;
  gReportPath = host;
  return 1;
}

int ReportWrite(const char* text) { return WriteReportLine(text ? text : ""); }

int ReportWriteWithin(const std::string& text, unsigned waitMs) {
  // Tried each millisecond rather than through a timed lock, which the thread sanitizer cannot see taken.
  std::unique_lock<std::mutex> lk(gFileLock, std::defer_lock);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  while (!lk.try_lock() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (lk.owns_lock()) return WriteLockedReportLine(text, std::move(lk));
  // The writer that holds the report is not waited for.
  ReportLinesToStderr(text, "a thread that does not answer holds it", gReportHeldSaid);
  return 0;
}

int ReportAppend(const std::string& text) {
  if (OnNoWaitThread()) {
    // Held as a line: its last line end is the one the line gets.
    Hold(HeldLine::kReport, std::string_view(text).substr(0, text.size() - (!text.empty() && text.back() == '\n')));
    return 1;
  }
  std::lock_guard lk(gFileLock);
  return AppendToReport(text, false) ? 1 : 0;
}

bool ReportLinesLost() { return gReportLost.load(); }

void SayOnStderr(const std::string& cp932) {
  std::string utf8;
  plat::Cp932ToUtf8(cp932, utf8);  // bytes that are not CP932 show as replacement characters
  plat::WriteStderr("kestrix: " + utf8 + "\n");
}

void SayHostTextOnStderr(const std::string& utf8) { plat::WriteStderr("kestrix: " + plat::ShowableUtf8(utf8) + "\n"); }

void SetReportHook(ReportHook hook) {
  std::lock_guard lk(gFileLock);
  gReportHook = std::move(hook);
}

int Reportf(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  int written = 0;
  // Held, the line is cut as the other formatted writers cut theirs.
  if (OnNoWaitThread()) {
    char buf[kFormatBuffer];
    written = WriteReportLine(VFormatBounded(buf, format, ap));
  } else {
    written = WriteReportLine(VFormatAll(format, ap));
  }
  va_end(ap);
  return written;
}

namespace {
// The bounded text, formatted into `buf`, as one report line and one debug-log line; returns the text.
std::string_view ReportAndLog(char (&buf)[kFormatBuffer], const char* format, va_list ap) {
  const std::string_view s = VFormatBounded(buf, format, ap);
  WriteReportLine(s);
  WriteDebugLine(s);
  return s;
}
}  // namespace

void ReportDebugf(const char* format, ...) {
  char buf[kFormatBuffer];
  va_list ap;
  va_start(ap, format);
  ReportAndLog(buf, format, ap);
  va_end(ap);
}

void ReportErrorf(const char* format, ...) {
  char buf[kFormatBuffer];
  va_list ap;
  va_start(ap, format);
  ReportAndLog(buf, format, ap);
  va_end(ap);
  // The line is on disk before the box opens: the box may stay up while the program is killed.
  ErrorBox(buf);
}

void SetDebugLog(int enable, const char* path) {
  std::string host = path ? plat::HostPath(path) : std::string();
  std::lock_guard lk(gFileLock);
  gDebugEnabled = enable;
  // A log moved elsewhere starts afresh there too.
  if (host != gDebugPath) gDebugStarted = false;
  gDebugPath = host;
}

void ResetReportState() {
  {
    std::lock_guard lk(gStopCauseLock);
    gStopCause.clear();
  }
  std::lock_guard lk(gFileLock);
  gReportPath.clear();
  gReportLost = false;
  gReportHeldSaid = false;
  gReportHook = nullptr;
  gDebugEnabled = 0;
  gDebugPath.clear();
  gDebugStarted = false;
}

int IsDebugLogEnabled() { return gDebugEnabled; }

int DebugLog(const char* text) { return WriteDebugLine(text ? text : ""); }

int DebugLogStr(const std::string& text) { return WriteDebugLine(text); }

void DebugLogf(const char* format, ...) {
  if (!IsDebugLogEnabled()) return;
  char buf[kFormatBuffer];
  va_list ap;
  va_start(ap, format);
  WriteDebugLine(VFormatBounded(buf, format, ap));
  va_end(ap);
}

void FatalErrorf(HWND wnd, const char* format, ...) {
  char buf[kFormatBuffer];
  va_list ap;
  va_start(ap, format);
  VFormatBounded(buf, format, ap);
  va_end(ap);
  // Its cause, its lines and its close wait together for a thread that may write them.
  if (OnNoWaitThread()) {
    Hold(HeldLine::kFatal, buf, wnd);
    return;
  }
  // The close comes whatever happens to the lines: a run short of memory may not even make them.
  try {
    const std::string s(buf);
    {
      std::lock_guard lk(gStopCauseLock);
      if (gStopCause.empty()) gStopCause = s;
    }
    WriteDebugLine(s);
    // The report is what the user sends: the cause of the end is there, not only in the log that is off.
    WriteReportLine(s);
  } catch (...) {
  }
  CloseProgram(wnd);
}

std::string FatalStopCause() {
  std::lock_guard lk(gStopCauseLock);
  return gStopCause;
}

void FatalCaughtError(const char* where) {
  // Called inside a catch handler: rethrow to learn what was thrown.
  try {
    throw;
  } catch (const char* text) {
    FatalErrorf(hWndMain.load(), "%s", text);
  } catch (const std::string& text) {
    FatalErrorf(hWndMain.load(), "%s", text.c_str());
  } catch (const std::bad_alloc&) {
    FatalErrorf(hWndMain.load(), "%s: %s", where, kNotEnoughMemory);
  } catch (const std::exception& e) {
    FatalErrorf(hWndMain.load(), "%s: %s", where, e.what());
  } catch (...) {
    FatalErrorf(hWndMain.load(), "%s: unknown error", where);
  }
}

int ShowMessageBox(const char* text, const char* caption, unsigned type) {
  return RunMessageBox(text ? text : "", caption ? caption : "", type);
}

void ErrorBox(const char* text) { ShowMessageBox(text, szErrorCaption, MB_OK); }

void ErrorBoxf(const char* format, ...) {
  char buf[kFormatBuffer];
  va_list ap;
  va_start(ap, format);
  VFormatBounded(buf, format, ap);
  va_end(ap);
  ErrorBox(buf);
}

void DebugErrorBoxf(const char* format, ...) {
  if (!IsDebugLogEnabled()) return;
  char buf[kFormatBuffer];
  va_list ap;
  va_start(ap, format);
  VFormatBounded(buf, format, ap);
  va_end(ap);
  ErrorBox(buf);
}

void OutOfMemoryError() {
  ErrorBox("メモリが不足しています！"_sjis);
  CloseProgram(hWndMain);
}

void ReportBadIndex(char kind, int index, int count, int elementSize) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "err %c[%d] ( %d , %d )", kind, index, count, elementSize);
  // Order matters: the line is written and its file closed before the close request goes out.
  WriteDebugLine(buf);
  WriteReportLine(buf);
  CloseProgram(hWndMain);
}
