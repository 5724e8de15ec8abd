// The report file "Report_Game.txt", the (switched-off) debug log and the error boxes.
#pragma once

#include <string>

#include "platform/messages.h"

int ReportOpen(const char* path);
int ReportWrite(const char* text);
int Reportf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ReportDebugf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ReportErrorf(const char* format, ...) __attribute__((format(printf, 1, 2)));

void SetDebugLog(int enable, const char* path);
int DebugLog(const char* text);
int DebugLogStr(const std::string& text);
void DebugLogf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void FatalErrorf(HWND wnd, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Message-box types and results, as the callers pass and test them.
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

int ShowMessageBox(const char* text, const char* caption, unsigned type);
void ErrorBox(const char* text);
void ErrorBoxf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void DebugErrorBoxf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void OutOfMemoryError();
