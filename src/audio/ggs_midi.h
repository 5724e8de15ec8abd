// MIDI through the external MIDI library, when one is found beside the program at run time and its
// device opens. Such a library does not exist for this system: the default loader finds nothing and
// the music manager uses the built-in player. A loader can be put in (tests give a fake library).
#pragma once

#include <functional>
#include <string>

#include "platform/messages.h"

// Resolves an entry point by name; null when the library lacks it.
using GGS4RESOLVE = std::function<void*(const char* name)>;
// Loads the library at `path`; an empty resolver when it cannot be loaded.
using GGS4LOADER = std::function<GGS4RESOLVE(const std::string& path)>;

inline constexpr int kGgs4EntryCount = 19;
extern const char* const kGgs4EntryNames[kGgs4EntryCount];

// Result of a call whose entry point is missing.
inline constexpr int kGgs4Missing = 15;

class cGgs4Dll {
 public:
  static cGgs4Dll& Instance();
  static int Load();   // 0 loaded (or already), 1 when the library cannot be loaded
  static void Free();  // closes the device and unloads the library
  static void SetLoader(GGS4LOADER loader);

  int OpenDevice(int deviceId, HWND window);
  void CloseDevice();
  void Play(int option, int listId, int a, int b, int c);
  void Stop(int fadeTime);
  void Pause();
  void SetMasterVolume(int volume);
  int GetPlayerStatus(void* status, int size);
  int AddListFromFileA(const char* path, int option, int listId);
};

class cGgsMidi {
 public:
  int Init(int useDirectMusic);
  int Play(int channel, const char* path, int loop, int volume);
  void Stop(int pause);

  int GetMasterVolume() const { return m_nMasterVolume; }

 private:
  int m_nListId = 0;
  int m_nMasterVolume = 0;
};
