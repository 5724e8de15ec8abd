// The optional key configuration: user_data\KeyConfig.dat, a raw 108-byte block (not a record file),
// read once at start-up and never written by the player.
#pragma once

#include <cstdint>

#include "app/checked.h"

class cInputState;

struct KEYBINDING {
  std::int32_t nDevice;  // 8: keyboard (wCode is a virtual key); else an index into vecKeyState
  std::uint16_t wCode;   // joystick: 0x100 left, 0x200 right, 0x400 up, 0x800 down, else a button mask
  std::uint16_t wReserved;
};

inline constexpr int kKeyBindings = 12;       // left, right, up, down, buttons 1..8
inline constexpr int kDirectionBindings = 4;  // the first four, read whatever the binding count
inline constexpr int kKeyDeviceKeyboard = 8;  // any other number is an input state
inline constexpr int kKeyInputStates = 1;     // vecKeyState's, the first player's only

struct KEYCONFIG {
  KEYBINDING Binding[kKeyBindings];
  std::int32_t nBindingCount;
  std::int32_t nPlayerCount;
  std::int32_t bEnabled;
};
static_assert(sizeof(KEYCONFIG) == 108, "KeyConfig.dat is exactly this block");

// Reads the block from a game path; a shorter file fills what it holds and leaves the rest zero. False
// when the file cannot be read, or is damaged (counts the block cannot hold, a binding the poll tests
// on a device that is neither the keyboard nor an input state; said so in the report); the block is
// then left as it was.
bool LoadKeyConfig(const char* path, KEYCONFIG& block);
void SetDefaultKeyConfig(KEYCONFIG& block);
// 0 without doing anything when the configuration is off, else 1.
int PollKeyConfig(CheckedVector<cInputState>& states);
// A binding to a device that is neither the keyboard nor an input state is the checked access's stop
// (the report line, the program closes) and tests input state 0.
bool TestKeyBinding(CheckedVector<cInputState>& states, const KEYBINDING& binding);
