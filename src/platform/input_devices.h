// Keyboard and joystick state as the game thread reads it, and the Windows virtual-key codes that name keys
// everywhere in the program.
//
// The window thread owns the devices: it writes key transitions (Windows virtual-key numbering, which
// KeyConfig.dat stores) and joystick snapshots here; the frame thread reads them once a frame. Scripted
// runs and tests write here directly.
#pragma once

#include <cstdint>

inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_CLEAR = 0x0C;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_PAUSE = 0x13;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_F1 = 0x70;
inline constexpr int VK_LSHIFT = 0xA0;
inline constexpr int VK_RSHIFT = 0xA1;
inline constexpr int VK_LCONTROL = 0xA2;
inline constexpr int VK_RCONTROL = 0xA3;
inline constexpr int VK_LMENU = 0xA4;
inline constexpr int VK_RMENU = 0xA5;
// The Japanese Hankaku/Zenkaku key gives these two by turns, press after press.
inline constexpr int VK_DBE_SBCSCHAR = 0xF3;
inline constexpr int VK_DBE_DBCSCHAR = 0xF4;
// The Japanese Kana key: the keyboard gives the hiragana code, and the kana-mode code names the same key.
inline constexpr int VK_KANA = 0x15;
inline constexpr int VK_DBE_HIRAGANA = 0xF2;

namespace plat {

// Key table, indexed by virtual-key code (0..255).
// Whether the frame sees the key down: held now, or pressed by the user since the frame before this one
// began (a tap shorter than a frame still reaches the frame after it).
bool IsKeyDown(int vk);
// Whether the key is held now, as the last event left it (the device side's own checks).
bool IsKeyHeld(int vk);
// Holds or lets go of a key as it is, without counting a press (scripted input, tests).
void SetKeyDown(int vk, bool down);
// The user pressed or released a key (vk as VirtualKeyOfKeyEvent gives it). A press with countPress
// set counts for at least the next frame, whenever it is let go; the generic Shift, Ctrl and Alt keys
// stay down while either of their sides is, and both codes of the Hankaku/Zenkaku key go together.
void KeyEvent(int vk, bool down, bool countPress = true);
// The frame's reading of the keys begins: presses from before the previous frame stop counting.
void NextKeyFrame();
void ReleaseAllKeys();  // focus lost: nothing stays held, no press counts any more

// One joystick as the frame thread sees it: axes 0..65535, hat in hundredths of a degree (65535 centred).
struct JoystickPos {
  std::uint32_t x = 32767;
  std::uint32_t y = 32767;
  std::uint32_t buttons = 0;  // bit n: button n+1
  std::uint32_t pov = 65535;
};
struct JoystickCaps {
  std::uint32_t xMin = 0, xMax = 65535, yMin = 0, yMax = 65535;
  std::uint32_t caps = 0;  // 0x10: has a point-of-view hat
};

inline constexpr unsigned kJoystickSlots = 16;
unsigned JoystickSlots();
bool GetJoystickPos(unsigned id, JoystickPos& out);    // false: no device in that slot
bool GetJoystickCaps(unsigned id, JoystickCaps& out);  // false: no device in that slot

// Device side.
void SetJoystick(unsigned id, const JoystickPos& pos, bool hasHat);
void RemoveJoystick(unsigned id);
void RemoveAllJoysticks();

}  // namespace plat
