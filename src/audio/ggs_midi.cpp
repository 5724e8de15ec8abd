/*
 * Plays MIDI files through an external library, reached by function pointers that a replaceable
 * loader resolves by name. One process-wide table holds them; cGgs4Dll forwards the library calls
 * through it, and a missing entry becomes an error code or no action. cGgsMidi sits on top: its
 * Init loads the library and opens the device, which has to happen before its Play can register a
 * file and start it.
 */
#include "audio/ggs_midi.h"

#include "audio/midi_stream.h"

// clang-format off
const char* const kGgs4EntryNames[kGgs4EntryCount] = {
    "GGS4OpenDevice",       "GGS4CloseDevice",       "GGS4Play",          "GGS4Stop",
    "GGS4Pause",            "GGS4SetMasterVolume",   "GGS4GetPlayerStatus", "GGS4AddListFromFileA",
    "GGS4AddDlsW",          "GGS4AddDlsA",           "GGS4Restart",       "GGS4SetMasterTempo",
    "GGS4SetMasterPitch",   "GGS4AddListFromFileW",  "GGS4AddListFromMemory", "GGS4DeleteListItem",
    "GGS4ClearList",        "GGS4EnumList",          "GGS4GetSmfInformation"};
// clang-format on

namespace {

// Indexes into lpEntry, so the order must match the first eight names of kGgs4EntryNames.
enum { eOpenDevice, eCloseDevice, ePlay, eStop, ePause, eSetMasterVolume, eGetPlayerStatus, eAddListFromFileA };

struct GGS4LIBRARY {
  bool bLoaded = false;
  void* lpEntry[kGgs4EntryCount] = {};
};

GGS4LIBRARY gLib;
cGgs4Dll* gpInstance = nullptr;
// Nothing provides the library on this system.
GGS4LOADER gLoader = [](const std::string&) { return GGS4RESOLVE{}; };

// The cast is unchecked: F must be the entry's real signature. Gives null before Load and for a
// name that was not resolved.
template <class F>
F* Entry(int i) {
  return reinterpret_cast<F*>(gLib.lpEntry[i]);
}

}  // namespace

cGgs4Dll& cGgs4Dll::Instance() {
  if (gpInstance == nullptr) gpInstance = new cGgs4Dll();
  return *gpInstance;
}

void cGgs4Dll::SetLoader(GGS4LOADER loader) { gLoader = std::move(loader); }

int cGgs4Dll::Load() {
  if (gLib.bLoaded) return 0;
  // The library is looked for beside the program, never on the search path.
  GGS4RESOLVE resolve = gLoader ? gLoader("GuruGuruSMF4.dll") : GGS4RESOLVE{};
  if (!resolve) return 1;
  // A name the library lacks leaves a null entry, and loading still succeeds. The resolver is gone
  // once Load returns, so the pointers must stay valid without it.
  for (int i = 0; i < kGgs4EntryCount; ++i) gLib.lpEntry[i] = resolve(kGgs4EntryNames[i]);
  gLib.bLoaded = true;
  return 0;
}

void cGgs4Dll::Free() {
  // Comes before the table is cleared, as closing the device calls through it.
  if (gLib.bLoaded) Instance().CloseDevice();
  delete gpInstance;
  gpInstance = nullptr;
  gLib = GGS4LIBRARY{};
}

int cGgs4Dll::OpenDevice(int deviceId, HWND window) {
  auto* f = Entry<int(int, HWND)>(eOpenDevice);
  // kGgs4Missing is not zero, so cGgsMidi::Init takes a missing entry as a failed opening.
  return f != nullptr ? f(deviceId, window) : kGgs4Missing;
}

void cGgs4Dll::CloseDevice() {
  if (auto* f = Entry<void()>(eCloseDevice)) f();
}

void cGgs4Dll::Play(int option, int listId, int a, int b, int c) {
  if (auto* f = Entry<void(int, int, int, int, int)>(ePlay)) f(option, listId, a, b, c);
}

void cGgs4Dll::Stop(int fadeTime) {
  if (auto* f = Entry<void(int)>(eStop)) f(fadeTime);
}

void cGgs4Dll::Pause() {
  if (auto* f = Entry<void()>(ePause)) f();
}

void cGgs4Dll::SetMasterVolume(int volume) {
  if (auto* f = Entry<void(int)>(eSetMasterVolume)) f(volume);
}

int cGgs4Dll::GetPlayerStatus(void* status, int size) {
  auto* f = Entry<int(void*, int)>(eGetPlayerStatus);
  return f != nullptr ? f(status, size) : kGgs4Missing;
}

int cGgs4Dll::AddListFromFileA(const char* path, int option, int listId) {
  auto* f = Entry<int(const char*, int, int)>(eAddListFromFileA);
  return f != nullptr ? f(path, option, listId) : kGgs4Missing;
}

// ---- cGgsMidi

int cGgsMidi::Init(int useDirectMusic) {
  if (cGgs4Dll::Load() != 0) return 0;
  if (cGgs4Dll::Instance().OpenDevice(useDirectMusic ? -1100 : -1, 0) != 0) return 0;
  m_nListId = 0;
  m_nMasterVolume = 0;
  return 1;
}

void cGgsMidi::Stop(int pause) {
  if (pause) cGgs4Dll::Instance().Pause();
  else cGgs4Dll::Instance().Stop(0);
}

int cGgsMidi::Play(int channel, const char* path, int loop, int volume) {
  // What is playing is paused even when the new file is then refused.
  Stop(1);
  if (!HasExtension(path, "mid")) return 0;
  // The channel number doubles as the list id, here and in the Play call below.
  if (cGgs4Dll::Instance().AddListFromFileA(path, 0, channel) != 0) return 0;
  m_nMasterVolume = MidiMasterVolume(volume);
  cGgs4Dll::Instance().SetMasterVolume(m_nMasterVolume);
  cGgs4Dll::Instance().Play(loop ? 1 : 0, channel, 0, 0, 0);
  m_nListId = channel;
  return 1;
}
