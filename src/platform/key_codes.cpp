#include "platform/key_codes.h"

#include <SDL.h>

#include "platform/input_devices.h"

namespace plat {
namespace {

// The keypad's keys while NumLock is off: the moving and editing keys printed under the digits.
int KeypadKeyWithoutNumLock(int sc) {
  switch (sc) {
    case SDL_SCANCODE_KP_8: return VK_UP;
    case SDL_SCANCODE_KP_2: return VK_DOWN;
    case SDL_SCANCODE_KP_4: return VK_LEFT;
    case SDL_SCANCODE_KP_6: return VK_RIGHT;
    case SDL_SCANCODE_KP_7: return VK_HOME;
    case SDL_SCANCODE_KP_1: return VK_END;
    case SDL_SCANCODE_KP_9: return VK_PRIOR;
    case SDL_SCANCODE_KP_3: return VK_NEXT;
    case SDL_SCANCODE_KP_0: return VK_INSERT;
    case SDL_SCANCODE_KP_PERIOD: return VK_DELETE;
    case SDL_SCANCODE_KP_5: return VK_CLEAR;
    default: return 0;
  }
}

// The letter, digit and punctuation keys (the non-US hash key stands for the backslash key, below).
bool InMainBlock(int sc) {
  return (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_0) ||
         (sc >= SDL_SCANCODE_MINUS && sc <= SDL_SCANCODE_SLASH && sc != SDL_SCANCODE_NONUSHASH) ||
         sc == SDL_SCANCODE_NONUSBACKSLASH;
}

bool IsLatinLetter(int c) { return c >= 'a' && c <= 'z'; }

// The code of the key that gives a character: the letters and digits, and the punctuation of a US
// keyboard ('+' is the US '=' key's upper character), 0 for any other character.
int VirtualKeyOfCharacter(int c, bool punctuation) {
  if (IsLatinLetter(c)) return 'A' + (c - 'a');
  if (c >= '0' && c <= '9') return c;
  if (!punctuation) return 0;
  switch (c) {
    case ';': return 0xBA;
    case '=':
    case '+': return 0xBB;
    case ',': return 0xBC;
    case '-': return 0xBD;
    case '.': return 0xBE;
    case '/': return 0xBF;
    case '`': return 0xC0;
    case '[': return 0xDB;
    case '\\': return 0xDC;
    case ']': return 0xDD;
    case '\'': return 0xDE;
    default: return 0;
  }
}

// The codes of the punctuation keys, in the order a key whose own code went to another key takes the
// first one no key has.
constexpr std::uint8_t kPunctuationCodes[] = {0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0,
                                              0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xE2};

}  // namespace

int VirtualKeyOfPlace(int sc, bool japanese, bool numLock) {
  if (!numLock) {
    if (const int vk = KeypadKeyWithoutNumLock(sc)) return vk;
  }
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return VK_F1 + (sc - SDL_SCANCODE_F1);
  if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) return VK_F1 + 12 + (sc - SDL_SCANCODE_F13);
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return 0x61 + (sc - SDL_SCANCODE_KP_1);
  if (japanese) {
    // The Japanese layout names some keys of the main block by other codes than the US one: the code
    // follows the character printed on the key ('@' has the code of the US '`', and so on).
    switch (sc) {
      case SDL_SCANCODE_EQUALS: return 0xDE;        // ^
      case SDL_SCANCODE_LEFTBRACKET: return 0xC0;   // @
      case SDL_SCANCODE_RIGHTBRACKET: return 0xDB;  // [
      case SDL_SCANCODE_SEMICOLON: return 0xBB;     // ;
      case SDL_SCANCODE_APOSTROPHE: return 0xBA;    // :
      case SDL_SCANCODE_BACKSLASH:
      case SDL_SCANCODE_NONUSHASH: return 0xDD;         // ]
      case SDL_SCANCODE_GRAVE: return VK_DBE_SBCSCHAR;  // Hankaku/Zenkaku
      case SDL_SCANCODE_CAPSLOCK: return 0xF0;          // Eisu
      case SDL_SCANCODE_INTERNATIONAL1: return 0xE2;    // Ro: backslash and underscore
      default: break;
    }
  }
  switch (sc) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_KP_0: return 0x60;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_PAUSE: return VK_PAUSE;
    case SDL_SCANCODE_CAPSLOCK: return 0x14;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 0x90;
    case SDL_SCANCODE_SCROLLLOCK: return 0x91;
    case SDL_SCANCODE_PRINTSCREEN:
    case SDL_SCANCODE_SYSREQ: return 0x2C;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_LGUI: return 0x5B;
    case SDL_SCANCODE_RGUI: return 0x5C;
    case SDL_SCANCODE_APPLICATION:
    case SDL_SCANCODE_MENU: return 0x5D;
    case SDL_SCANCODE_SLEEP: return 0x5F;
    case SDL_SCANCODE_KP_MULTIPLY: return 0x6A;
    case SDL_SCANCODE_KP_PLUS: return 0x6B;
    case SDL_SCANCODE_KP_MINUS: return 0x6D;
    case SDL_SCANCODE_KP_PERIOD: return 0x6E;
    case SDL_SCANCODE_KP_DIVIDE: return 0x6F;
    case SDL_SCANCODE_KP_COMMA: return 0xC2;  // the Brazilian keypad's dot
    case SDL_SCANCODE_LSHIFT: return VK_LSHIFT;
    case SDL_SCANCODE_RSHIFT: return VK_RSHIFT;
    case SDL_SCANCODE_LCTRL: return VK_LCONTROL;
    case SDL_SCANCODE_RCTRL: return VK_RCONTROL;
    case SDL_SCANCODE_LALT: return VK_LMENU;
    case SDL_SCANCODE_RALT: return VK_RMENU;
    // The browser, sound and launch keys of multimedia keyboards.
    case SDL_SCANCODE_AC_BACK: return 0xA6;
    case SDL_SCANCODE_AC_FORWARD: return 0xA7;
    case SDL_SCANCODE_AC_REFRESH: return 0xA8;
    case SDL_SCANCODE_AC_STOP: return 0xA9;
    case SDL_SCANCODE_AC_SEARCH: return 0xAA;
    case SDL_SCANCODE_AC_BOOKMARKS: return 0xAB;
    case SDL_SCANCODE_AC_HOME: return 0xAC;
    case SDL_SCANCODE_MUTE:
    case SDL_SCANCODE_AUDIOMUTE: return 0xAD;
    case SDL_SCANCODE_VOLUMEDOWN: return 0xAE;
    case SDL_SCANCODE_VOLUMEUP: return 0xAF;
    case SDL_SCANCODE_AUDIONEXT: return 0xB0;
    case SDL_SCANCODE_AUDIOPREV: return 0xB1;
    case SDL_SCANCODE_AUDIOSTOP: return 0xB2;
    case SDL_SCANCODE_AUDIOPLAY: return 0xB3;
    case SDL_SCANCODE_MAIL: return 0xB4;
    case SDL_SCANCODE_MEDIASELECT: return 0xB5;
    case SDL_SCANCODE_COMPUTER: return 0xB6;
    case SDL_SCANCODE_CALCULATOR: return 0xB7;
    case SDL_SCANCODE_SEMICOLON: return 0xBA;
    case SDL_SCANCODE_EQUALS: return 0xBB;
    case SDL_SCANCODE_COMMA: return 0xBC;
    case SDL_SCANCODE_MINUS: return 0xBD;
    case SDL_SCANCODE_PERIOD: return 0xBE;
    case SDL_SCANCODE_SLASH: return 0xBF;
    case SDL_SCANCODE_GRAVE: return 0xC0;
    case SDL_SCANCODE_LEFTBRACKET: return 0xDB;
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSHASH: return 0xDC;
    case SDL_SCANCODE_RIGHTBRACKET: return 0xDD;
    case SDL_SCANCODE_APOSTROPHE: return 0xDE;
    case SDL_SCANCODE_NONUSBACKSLASH:
      return 0xE2;  // the ISO key beside the left Shift
    // The keys of Japanese keyboards (Yen, Kana, Henkan, Muhenkan; Ro is the Brazilian slash key of
    // the layouts that are not Japanese) and of Korean ones (Hangul, Hanja).
    case SDL_SCANCODE_INTERNATIONAL1: return 0xC1;
    case SDL_SCANCODE_INTERNATIONAL2:
    case SDL_SCANCODE_LANG4: return VK_DBE_HIRAGANA;
    case SDL_SCANCODE_INTERNATIONAL3: return 0xDC;
    case SDL_SCANCODE_INTERNATIONAL4: return 0x1C;
    case SDL_SCANCODE_INTERNATIONAL5: return 0x1D;
    case SDL_SCANCODE_LANG1: return 0x15;
    case SDL_SCANCODE_LANG2: return 0x19;
    case SDL_SCANCODE_LANG3: return 0xF1;
    case SDL_SCANCODE_LANG5: return VK_DBE_SBCSCHAR;
    default: return 0;
  }
}

KeyLayout::KeyLayout(const std::function<int(int scancode)>& characterOf) {
  // Only the Japanese layout puts '@' and ':' where the US one has the left bracket and the quote.
  m_bJapanese = characterOf(SDL_SCANCODE_LEFTBRACKET) == '@' && characterOf(SDL_SCANCODE_APOSTROPHE) == ':';
  bool latin = false;
  for (int sc = SDL_SCANCODE_A; sc <= SDL_SCANCODE_Z; ++sc) latin = latin || IsLatinLetter(characterOf(sc));
  // Each code names one key. The keys named by their character come first (the Japanese layout's
  // punctuation keys have codes of their own, by their place); then the others by their place, unless a
  // character took that code; a key of such a place takes the first punctuation code no key has.
  std::array<bool, 256> taken{}, byCharacter{};
  auto give = [&](int sc, int vk) {
    m_code[static_cast<std::size_t>(sc)] = static_cast<std::uint8_t>(vk);
    taken[static_cast<std::size_t>(vk)] = true;
  };
  auto named = [&](int sc) { return m_code[static_cast<std::size_t>(sc)] != 0; };
  for (int sc = 0; sc < kMainBlockEnd && latin; ++sc) {
    const int vk = InMainBlock(sc) ? VirtualKeyOfCharacter(characterOf(sc), !m_bJapanese) : 0;
    if (vk != 0 && !taken[static_cast<std::size_t>(vk)]) give(sc, vk);
  }
  byCharacter = taken;
  for (int sc = 0; sc < kMainBlockEnd; ++sc) {
    const int vk = VirtualKeyOfPlace(sc, m_bJapanese);
    if (InMainBlock(sc) && !named(sc) && !byCharacter[static_cast<std::size_t>(vk)]) give(sc, vk);
  }
  for (int sc = 0; sc < kMainBlockEnd; ++sc) {
    if (!InMainBlock(sc) || named(sc)) continue;
    for (std::uint8_t vk : kPunctuationCodes) {
      if (!taken[vk]) {
        give(sc, vk);
        break;
      }
    }
    // No code left (no layout has so many keys): the place's, shared.
    if (!named(sc)) give(sc, VirtualKeyOfPlace(sc, m_bJapanese));
  }
}

KeyLayout CurrentKeyLayout() {
  return KeyLayout([](int sc) { return static_cast<int>(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(sc))); });
}

int KeyLayout::VirtualKeyOf(int sc, bool numLock) const {
  // The key beside Enter is the backslash key on some keyboards, the non-US hash key on others: one key.
  if (sc == SDL_SCANCODE_NONUSHASH) sc = SDL_SCANCODE_BACKSLASH;
  if (InMainBlock(sc)) return m_code[static_cast<std::size_t>(sc)];
  return VirtualKeyOfPlace(sc, m_bJapanese, numLock);
}

}  // namespace plat
