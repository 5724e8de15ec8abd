// The Windows virtual-key codes of the keyboard's keys (the numbering KeyConfig.dat stores and the
// game reads), as the layout in force names them.
//
// On the original system the letter keys are named by the letter the layout prints on them (the key
// printed Z gives 'Z' on a German keyboard too), and so are the digits and most punctuation keys; the
// keypad, function, moving and control keys are named by their place. A layout without Latin letters
// (Russian, Greek) names every key by its place on a US keyboard.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace plat {

class KeyLayout {
 public:
  // characterOf: the character (SDL's keycode) a key (SDL scancode) gives without Shift in the layout.
  explicit KeyLayout(const std::function<int(int scancode)>& characterOf);

  // The Japanese layout, whose punctuation keys have codes of their own.
  bool Japanese() const { return m_bJapanese; }
  // The code of a key, 0 for a key no PC keyboard has. With NumLock off the keypad's digits and point
  // are the moving and editing keys printed beneath them.
  int VirtualKeyOf(int scancode, bool numLock = true) const;

 private:
  bool m_bJapanese = false;
  // The codes of the letter, digit and punctuation keys, by scancode; the other keys go by their place.
  static constexpr int kMainBlockEnd = 101;
  std::array<std::uint8_t, kMainBlockEnd> m_code{};
};

// The layout in force, as SDL's keymap shows it now.
KeyLayout CurrentKeyLayout();

// The code a key has by its place alone: on a US keyboard, or on a Japanese one.
int VirtualKeyOfPlace(int scancode, bool japanese, bool numLock = true);

}  // namespace plat
