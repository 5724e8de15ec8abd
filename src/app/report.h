// The report file "Report_Game.txt", the (switched-off) debug log "EC_Game.txt" and the error boxes.
//
// Every line is one complete open-append-close, ended by CR LF (the line feeds of a text become CR LF
// too), so the report is whole even when the program stops abnormally. Lines from different threads
// never interleave. Texts are written as the program holds them (CP932 bytes); a formatted text is
// never used as a format a second time. A line that cannot be written (the file removed or read-only,
// the disk full) is given on stderr instead, after one line that says why, and ReportLinesLost() says so.
// On a thread that must not wait for a disk (the mix's, app/held_report.h) every call here that writes
// a line or closes the program holds what it was given for a thread that may wait, and returns at once.
#pragma once

#include <functional>
#include <string>

#include "app/message_box.h"
#include "platform/messages.h"

// Report file. Paths are game paths (CP932, backslashes), resolved at the file boundary.
// Creates (truncates) the file; 0 when it cannot be created, with the reason in `why` when given.
// Only a regular file is written, never through a symbolic link at its name (nor the debug log). A
// read-only report is kept as it is (1): its lines go to stderr, as lines the report cannot take do.
int ReportOpen(const char* path, std::string* why = nullptr);
int ReportWrite(const char* text);  // appends text and a line end; 0 when the file is gone
// ReportWrite where a thread left running may hold the report, stuck in a write on a disk that does
// not answer (the end of a run that could not stop its workers): the report is waited for waitMs at
// most, then the line goes to stderr instead, and ReportLinesLost() says so. 0 when it is not in the
// report.
int ReportWriteWithin(const std::string& text, unsigned waitMs);
// How long the end's lines wait for the report.
inline constexpr unsigned kEndReportWaitMs = 200;
int Reportf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ReportDebugf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ReportErrorf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Appends a block of text as it stands (its line feeds become CR LF; no line end is added).
int ReportAppend(const std::string& text);
// Whether a line meant for the report opened last could not be written into it.
bool ReportLinesLost();

// "kestrix: " and the text on stderr, for whoever started the program, always as UTF-8: the program's
// own texts (CP932) converted, the host's (paths and words the user gave, system messages) as they
// are; a byte that is neither shows as a replacement character.
void SayOnStderr(const std::string& cp932);
void SayHostTextOnStderr(const std::string& utf8);

// Called with every report line after its file is closed (tests; an in-game log view).
using ReportHook = std::function<void(const std::string& line)>;
void SetReportHook(ReportHook hook);

// Debug log: off in this program (the start passes 0); kept so that it can be switched on.
void SetDebugLog(int enable, const char* path);
int DebugLog(const char* text);
int DebugLogStr(const std::string& text);
void DebugLogf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int IsDebugLogEnabled();

// No report file, no hook, the debug log off: as before start-up opens them (ResetAppState).
void ResetReportState();

// bQuit, then WM_CLOSE to wnd: how the error paths end the program.
void CloseProgram(HWND wnd);
// The text as a debug-log line and a report line, then bQuit and WM_CLOSE to wnd. The first such text
// of a run is its cause (FatalStopCause).
void FatalErrorf(HWND wnd, const char* format, ...) __attribute__((format(printf, 2, 3)));
// What the first FatalErrorf of the run said ("" when none did): the end's last line names it.
std::string FatalStopCause();
// Inside a catch handler: what was thrown (a text, a standard exception, anything) as the fatal stop,
// FatalErrorf to the main window with where it was caught; memory refused says "WHERE: not enough
// memory".
void FatalCaughtError(const char* where);

// Boxes (the caption "エラー" for errors), shown by the dialog host on the window thread.
int ShowMessageBox(const char* text, const char* caption, unsigned type);
void ErrorBox(const char* text);
void ErrorBoxf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void DebugErrorBoxf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "メモリが不足しています！", then bQuit and WM_CLOSE to the main window.
void OutOfMemoryError();

// The caption of error boxes, "エラー" (CP932).
extern const char* const szErrorCaption;
// How the report and stderr name memory refused: "not enough memory".
extern const char* const kNotEnoughMemory;
