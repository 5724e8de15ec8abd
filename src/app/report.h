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

void ErrorBox(const char* text);
void ErrorBoxf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void DebugErrorBoxf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void OutOfMemoryError();
