// The frame trace of a scripted run (--trace FILE): one JSON line per game frame, appended to the file,
// so that outside tools and tests can follow a whole run without linking the program. Keys are only
// ever added, never renamed:
//   frame   the game frame, counted from 1
//   scene   the current scene slot (0-7)
//   state   that scene's m_nState (-1 while the slot holds no scene)
//   rand    the game thread's generator state
//   digest  the frame's state digest, 16 hex digits
// and whatever stage play appends through its hooks (its objects, and the sounds asked for, also
// outside play when there were any). Doubles print with 17 significant digits, so that they read
// back to the same value.
#pragma once

#include <cstdint>
#include <string>

class cStateDigest;

// What stage play adds to every frame: its fields to the digest, and its keys to the line (each added
// key written as `,"name":value`). Either may be left out while stage play has nothing to add.
struct FRAMETRACEPLAY {
  void (*pfnDigest)(cStateDigest& digest) = nullptr;
  void (*pfnAppendKeys)(std::string& line) = nullptr;
};
void SetFrameTracePlay(const FRAMETRACEPLAY& play);

// The digest of the state after the current game frame (the frame counter, the scene manager's slot and
// state, the calling thread's generator state, then what stage play feeds).
std::uint64_t FrameDigest(long frame);

// Starts appending to the host file path; false (with the reason in error) when it cannot be opened.
bool OpenFrameTrace(const std::string& path, std::string& error);
bool IsFrameTraceOpen();
// Writes the line of the frame that just ran on the game thread.
void TraceFrame(long frame);
// False when a line could not be written (a full disk): the trace is not whole.
bool CloseFrameTrace();

// Appends v as JSON with 17 significant digits.
void AppendJsonDouble(std::string& out, double v);
