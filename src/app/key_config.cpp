#include "app/key_config.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/app_state.h"
#include "app/input.h"
#include "app/report.h"
#include "platform/file_io.h"
#include "platform/host_path.h"
#include "platform/input_devices.h"

namespace {

std::int32_t ReadInt32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t ReadUInt16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// Whether the poll can use the block. Counts beyond the one set of 12 bindings the block holds would
// make it read past them. A binding it tests names the keyboard or one of the input states; the
// program keeps one, so any other device number would stop the program at the first poll, through the
// checked access, over one stored word.
bool Playable(const KEYCONFIG& block) {
  if (block.nBindingCount < 0 || block.nBindingCount > kKeyBindings) return false;
  if (block.nPlayerCount < 0 || block.nPlayerCount > 1) return false;
  const int tested = std::max(kDirectionBindings, block.nBindingCount);
  for (int k = 0; k < tested; ++k) {
    const std::int32_t device = block.Binding[k].nDevice;
    if (device != kKeyDeviceKeyboard && (device < 0 || device >= kKeyInputStates)) return false;
  }
  return true;
}

}  // namespace

bool LoadKeyConfig(const char* path, KEYCONFIG& block) {
  std::vector<std::uint8_t> bytes;
  if (plat::ReadWholeFile(plat::HostPath(path), bytes, 1 << 16) != plat::ReadStatus::Ok) return false;
  // The block is read raw: a shorter file fills what it holds and the rest stays zero, so that its
  // bindings stay off.
  std::uint8_t raw[sizeof(KEYCONFIG)] = {};
  std::memcpy(raw, bytes.data(), std::min(bytes.size(), sizeof raw));
  KEYCONFIG loaded{};
  for (int k = 0; k < kKeyBindings; ++k) {
    const std::uint8_t* b = raw + 8 * k;
    loaded.Binding[k] = KEYBINDING{ReadInt32(b), ReadUInt16(b + 4), ReadUInt16(b + 6)};
  }
  loaded.nBindingCount = ReadInt32(raw + 96);
  loaded.nPlayerCount = ReadInt32(raw + 100);
  loaded.bEnabled = ReadInt32(raw + 104);
  if (!Playable(loaded)) {
    Reportf("%s: damaged; the defaults take its place", path);
    return false;
  }
  block = loaded;
  return true;
}

void SetDefaultKeyConfig(KEYCONFIG& block) {
  static constexpr std::uint16_t kKeys[kKeyBindings] = {0x25, 0x27, 0x26, 0x28, 0x5A, 0x58,
                                                        0x43, 0x56, 0x41, 0x53, 0x44, 0x46};
  for (int k = 0; k < kKeyBindings; ++k) block.Binding[k] = KEYBINDING{kKeyDeviceKeyboard, kKeys[k], 0};
  block.nBindingCount = kKeyBindings;
  block.nPlayerCount = 1;
  block.bEnabled = 0;
}

bool TestKeyBinding(CheckedVector<cInputState>& states, const KEYBINDING& binding) {
  if (binding.nDevice == kKeyDeviceKeyboard) return plat::IsKeyDown(binding.wCode);
  // Any other device is an input state; one the program does not keep is the checked access's stop.
  return states.At(binding.nDevice).TestCode(binding);
}

int PollKeyConfig(CheckedVector<cInputState>& states) {
  if (!KeyConfig.bEnabled) return 0;
  for (cInputState& s : states) s.Poll(1);
  const int sets = KeyConfig.nPlayerCount < 0 ? 0 : KeyConfig.nPlayerCount > 1 ? 1 : KeyConfig.nPlayerCount;
  const int count = KeyConfig.nBindingCount < 0              ? 0
                    : KeyConfig.nBindingCount > kKeyBindings ? kKeyBindings
                                                             : KeyConfig.nBindingCount;
  struct SetResult {
    std::uint16_t dir = 0, button = 0;
    int code = 5;
  };
  SetResult result[1];
  for (int p = 0; p < sets; ++p) {
    SetResult& r = result[p];
    const KEYBINDING* b = KeyConfig.Binding;
    // The direction bindings are always read; the count says how many button bindings follow.
    if (TestKeyBinding(states, b[0])) {
      r.dir |= KEY_LEFT;
      r.code -= 1;
    } else if (TestKeyBinding(states, b[1])) {
      r.dir |= KEY_RIGHT;
      r.code += 1;
    }
    if (TestKeyBinding(states, b[2])) {
      r.dir |= KEY_UP;
      r.code -= 3;
    } else if (TestKeyBinding(states, b[3])) {
      r.dir |= KEY_DOWN;
      r.code += 3;
    }
    for (int k = kDirectionBindings; k < count; ++k)
      if (TestKeyBinding(states, b[k])) r.button |= static_cast<std::uint16_t>(1u << (k - kDirectionBindings));
  }
  for (int p = 0; p < sets && static_cast<std::size_t>(p) < states.size(); ++p) {
    states[static_cast<std::size_t>(p)].m_wDir = result[p].dir;
    states[static_cast<std::size_t>(p)].m_wButton = result[p].button;
    states[static_cast<std::size_t>(p)].m_nDirCode = result[p].code;
  }
  return 1;
}
