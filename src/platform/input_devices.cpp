#include "platform/input_devices.h"

#include <array>
#include <atomic>
#include <mutex>

namespace plat {
namespace {

std::array<std::atomic<std::uint8_t>, 256> gKeys{};

struct Slot {
  bool present = false;
  bool hasHat = false;
  JoystickPos pos;
};
std::mutex gJoyLock;
std::array<Slot, kJoystickSlots> gJoy;

}  // namespace

bool IsKeyDown(int vk) { return vk >= 0 && vk < 256 && gKeys[static_cast<std::size_t>(vk)].load() != 0; }

void SetKeyDown(int vk, bool down) {
  if (vk >= 0 && vk < 256) gKeys[static_cast<std::size_t>(vk)] = down ? 1 : 0;
}

void ReleaseAllKeys() {
  for (auto& k : gKeys) k = 0;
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
