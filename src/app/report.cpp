// Provisional: plain appends, console boxes.
#include "app/report.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "app/app_globals.h"
#include "app/checked.h"

namespace {
std::mutex gLock;
std::string gReportPath;
int gDebugEnabled = 0;
std::string gDebugPath;

std::string VFormat(const char* format, va_list ap) {
  char buf[1024];
  std::vsnprintf(buf, sizeof buf, format, ap);
  return buf;
}
}  // namespace

int ReportOpen(const char* path) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return 0;
  std::fclose(f);
  std::lock_guard lk(gLock);
  gReportPath = path;
  return 1;
}

int ReportWrite(const char* text) {
  std::lock_guard lk(gLock);
  if (gReportPath.empty()) return 0;
  std::FILE* f = std::fopen(gReportPath.c_str(), "ab");
  if (!f) return 0;
  std::fprintf(f, "%s\r\n", text);
  std::fclose(f);
  return 1;
}

int Reportf(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string s = VFormat(format, ap);
  va_end(ap);
  return ReportWrite(s.c_str());
}

void ReportDebugf(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string s = VFormat(format, ap);
  va_end(ap);
  ReportWrite(s.c_str());
  DebugLog(s.c_str());
}

void ReportErrorf(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string s = VFormat(format, ap);
  va_end(ap);
  ReportWrite(s.c_str());
  DebugLog(s.c_str());
  ErrorBox(s.c_str());
}

void SetDebugLog(int enable, const char* path) {
  gDebugEnabled = enable;
  gDebugPath = path ? path : "";
}

int DebugLog(const char* text) {
  if (!gDebugEnabled) return 0;
  return 0;
}

int DebugLogStr(const std::string& text) { return DebugLog(text.c_str()); }

void DebugLogf(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string s = VFormat(format, ap);
  va_end(ap);
  DebugLog(s.c_str());
}

void FatalErrorf(HWND wnd, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string s = VFormat(format, ap);
  va_end(ap);
  DebugLog(s.c_str());
  bQuit = 1;
  plat::PostMessage(wnd, WM_CLOSE, 0, 0);
}

int ShowMessageBox(const char* text, const char* caption, unsigned type) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
  return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
}

void ErrorBox(const char* text) { ShowMessageBox(text, "エラー", MB_OK); }

void ErrorBoxf(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string s = VFormat(format, ap);
  va_end(ap);
  ErrorBox(s.c_str());
}

void DebugErrorBoxf(const char* format, ...) {}

void OutOfMemoryError() {
  ErrorBox("メモリが不足しています！");
  bQuit = 1;
  plat::PostMessage(hWndMain, WM_CLOSE, 0, 0);
}

void ReportBadIndex(char kind, int index, int count, int elementSize) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "err %c[%d] ( %d , %d )", kind, index, count, elementSize);
  DebugLog(buf);
  ReportWrite(buf);
  bQuit = 1;
  plat::PostMessage(hWndMain, WM_CLOSE, 0, 0);
}
