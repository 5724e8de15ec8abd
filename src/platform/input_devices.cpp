#include "platform/input_devices.h"

#include <array>
#include <atomic>
#include <mutex>

namespace plat {
namespace {

std::array<std::atomic<std::uint8_t>, 256> gKeys{};
// The frames' reading of the keys is numbered (never 0); each key keeps the number during which it was
// last pressed (0: no press counts). The window thread writes, the frame thread reads.
std::atomic<std::uint32_t> gKeyFrame{1};
std::array<std::atomic<std::uint32_t>, 256> gPressedIn{};

bool InTable(int vk) { return vk >= 0 && vk < 256; }

struct Slot {
  bool present = false;
  bool hasHat = false;
  JoystickPos pos;
};
std::mutex gJoyLock;
std::array<Slot, kJoystickSlots> gJoy;

}  // namespace

bool IsKeyHeld(int vk) { return InTable(vk) && gKeys[static_cast<std::size_t>(vk)].load() != 0; }

bool IsKeyDown(int vk) {
  if (!InTable(vk)) return false;
  if (gKeys[static_cast<std::size_t>(vk)].load() != 0) return true;
  const std::uint32_t pressed = gPressedIn[static_cast<std::size_t>(vk)].load();
  return pressed != 0 && gKeyFrame.load() - pressed <= 1;
}

void SetKeyDown(int vk, bool down) {
  if (InTable(vk)) gKeys[static_cast<std::size_t>(vk)] = down ? 1 : 0;
}

void KeyEvent(int vk, bool down, bool countPress) {
  if (!InTable(vk) || vk == 0) return;
  SetKeyDown(vk, down);
  if (down && countPress) gPressedIn[static_cast<std::size_t>(vk)] = gKeyFrame.load();
  // The generic modifier keys stay down while either side is down.
  int generic = 0;
  bool held = false;
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) {
    generic = VK_SHIFT;
    held = IsKeyHeld(VK_LSHIFT) || IsKeyHeld(VK_RSHIFT);
  } else if (vk == VK_LCONTROL || vk == VK_RCONTROL) {
    generic = VK_CONTROL;
    held = IsKeyHeld(VK_LCONTROL) || IsKeyHeld(VK_RCONTROL);
  } else if (vk == VK_LMENU || vk == VK_RMENU) {
    generic = VK_MENU;
    held = IsKeyHeld(VK_LMENU) || IsKeyHeld(VK_RMENU);
  } else if (vk == VK_DBE_HIRAGANA) {
    // A binding names the Kana key by either code.
    generic = VK_KANA;
    held = down;
  } else if (vk == VK_DBE_SBCSCHAR) {
    // Which of its two codes the key gives depends on how often it was pressed before: a binding to
    // either one takes it.
    generic = VK_DBE_DBCSCHAR;
    held = down;
  }
  if (generic == 0) return;
  SetKeyDown(generic, held);
  if (down && countPress) gPressedIn[static_cast<std::size_t>(generic)] = gKeyFrame.load();
}

void NextKeyFrame() {
  std::uint32_t next = gKeyFrame.load() + 1;
  if (next == 0) {
    // After 2^32 frames the numbers start again; no old press may look recent then.
    for (auto& p : gPressedIn) p = 0;
    next = 1;
  }
  gKeyFrame = next;
}

void ReleaseAllKeys() {
  for (auto& k : gKeys) k = 0;
  for (auto& p : gPressedIn) p = 0;
}

unsigned JoystickSlots() { return kJoystickSlots; }

bool GetJoystickPos(unsigned id, JoystickPos& out) {
  std::lock_guard lk(gJoyLock);
  if (id >= kJoystickSlots || !gJoy[id].present) return false;
  out = gJoy[id].pos;
  return true;
}

bool GetJoystickCaps(unsigned id, JoystickCaps& out) {
  std::lock_guard lk(gJoyLock);
  if (id >= kJoystickSlots || !gJoy[id].present) return false;
  out = JoystickCaps{};
  out.caps = gJoy[id].hasHat ? 0x10 : 0;
  return true;
}

void SetJoystick(unsigned id, const JoystickPos& pos, bool hasHat) {
  std::lock_guard lk(gJoyLock);
  if (id >= kJoystickSlots) return;
  gJoy[id] = Slot{true, hasHat, pos};
}

void RemoveJoystick(unsigned id) {
  std::lock_guard lk(gJoyLock);
  if (id < kJoystickSlots) gJoy[id] = Slot{};
}

void RemoveAllJoysticks() {
  std::lock_guard lk(gJoyLock);
  gJoy.fill(Slot{});
}

}  // namespace plat
