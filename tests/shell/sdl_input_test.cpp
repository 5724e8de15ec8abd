// SDL events, pushed into SDL's queue under the dummy video driver, through the window thread's event
// source into the device tables and the frame's input words.
#include <SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../support/test_world.h"
#include "box_button.h"
#include "app/app_state.h"
#include "app/input.h"
#include "app/key_config.h"
#include "platform/input_devices.h"
#include "platform/key_codes.h"
#include "platform/sdl_events.h"
#include "platform/sdl_window.h"
#include "platform/ui_window.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"
#include "shell/composition_root.h"
#include "platform/presenter.h"
#include "ui/dialog_name_entry.h"
#include "ui/dlg_message_box.h"
#include "ui/dlg_toolkit_host.h"
#include "ui/dlg_view.h"

namespace {

class SdlInputTest : public ::testing::Test {
 protected:
  cTestWorld world;
  void SetUp() override {
    ASSERT_TRUE(plat::StartSdl(true)) << plat::SdlError();
    plat::ReleaseAllKeys();
    plat::RemoveAllJoysticks();
    SetDefaultKeyConfig(KeyConfig);
    vecKeyState[0].SetDefaultJoyButtons();
    vecKeyState[0].SetRepeat(18, 6);
    SceneMgr.nTargetFps = 60;
    source = std::make_unique<plat::SdlEventSource>();
  }
  void TearDown() override {
    source.reset();
    plat::ReleaseAllKeys();
    plat::StopSdl();
  }
  // sym: the key as the layout gives it, which a dialog reads (the game reads the scancode).
  // mod: the modifiers and lock keys in force, as the event carries them.
  static void PushKey(SDL_Scancode sc, bool down, bool repeat = false, SDL_Keycode sym = SDLK_UNKNOWN,
                      Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
  static Uint16 NumLock(bool on) { return on ? KMOD_NUM : KMOD_NONE; }
  // One frame as the tick and the play scene run it: poll, then history, edges and the menu filter.
  void Frame() {
    source->Poll();
    SceneMgr.UpdateInput(vecKeyState);
    cInputState& s = vecKeyState[0];
    s.RecordHistory();
    s.UpdateEdgeLists();
    polled.push_back(s.m_wDir);
    s.RepeatDirection();
    repeated.push_back(s.m_wDir);
  }
  // The main window at twice the frame's size, showing a black frame, with the program's window
  // services (the dialogs over the game) installed; nullptr when SDL gives no window.
  static std::unique_ptr<plat::SdlWindow> OpenWindowAt2x() {
    std::unique_ptr<plat::SdlWindow> window = plat::SdlWindow::Create(640, 480);
    if (!window) return nullptr;
    window->SetClientSize(1280, 960);
    const std::vector<std::uint32_t> black(640 * 480, 0xFF000000u);
    plat::PresentFrame(black.data(), 640, 480, 640);
    InstallWindowServices(window.get());
    return window;
  }
  std::unique_ptr<plat::SdlEventSource> source;
  std::vector<std::uint16_t> polled, repeated;
};

TEST_F(SdlInputTest, KeyEventsReachTheWordsTheRepeatAndTheEdgeLists) {
  PushKey(SDL_SCANCODE_LEFT, true);
  PushKey(SDL_SCANCODE_Z, true);
  Frame();
  EXPECT_EQ(vecKeyState[0].m_wButton, 1);
  for (int f = 1; f < 20; ++f) {
    if (f == 5) PushKey(SDL_SCANCODE_LEFT, true, true);  // SDL's own key repeat changes nothing
    Frame();
  }
  PushKey(SDL_SCANCODE_LEFT, false);
  PushKey(SDL_SCANCODE_Z, false);
  PushKey(SDL_SCANCODE_DOWN, true);
  Frame();
  const cInputState& s = vecKeyState[0];
  EXPECT_EQ(s.m_wButton, 0);
  EXPECT_EQ(polled.front(), KEY_LEFT);
  EXPECT_EQ(polled.back(), KEY_DOWN);
  EXPECT_EQ(s.m_nDirCode, 8);
  // Held left for 20 frames: reported on its first frame and on the 18th after it.
  std::vector<int> leftReported;
  for (std::size_t f = 0; f < repeated.size(); ++f)
    if (repeated[f] & KEY_LEFT) leftReported.push_back(static_cast<int>(f));
  EXPECT_EQ(leftReported, (std::vector<int>{0, 18}));
  // Edge list 1 (left only): the current run is 1 frame inactive, the one before 20 frames active.
  EXPECT_EQ(s.m_vDirEdge[1][0].nState, 0);
  EXPECT_EQ(s.m_vDirEdge[1][0].nFrames, 1);
  EXPECT_EQ(s.m_vDirEdge[1][1].nState, 1);
  EXPECT_EQ(s.m_vDirEdge[1][1].nFrames, 20);
  EXPECT_EQ(s.GetHistory(1, 1), 1);
}

TEST_F(SdlInputTest, FocusLossReleasesHeldKeys) {
  PushKey(SDL_SCANCODE_X, true);
  Frame();
  EXPECT_EQ(vecKeyState[0].m_wButton, 2);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&e);
  Frame();
  EXPECT_EQ(vecKeyState[0].m_wButton, 0);
}

// A key pressed and let go between two frames is seen by the next frame, once; the generic Shift
// follows its side key and is not left held by a tap.
TEST_F(SdlInputTest, ATapShorterThanAFrameCountsForTheNextFrame) {
  Frame();
  PushKey(SDL_SCANCODE_Z, true);
  PushKey(SDL_SCANCODE_Z, false);
  PushKey(SDL_SCANCODE_LSHIFT, true);
  PushKey(SDL_SCANCODE_LSHIFT, false);
  Frame();
  EXPECT_EQ(vecKeyState[0].m_wButton, 1);
  EXPECT_TRUE(plat::IsKeyDown(VK_SHIFT));
  Frame();
  EXPECT_EQ(vecKeyState[0].m_wButton, 0);
  EXPECT_FALSE(plat::IsKeyDown(VK_SHIFT));
  EXPECT_FALSE(plat::IsKeyHeld(VK_SHIFT));
  // A key held over several frames is no longer held once let go.
  PushKey(SDL_SCANCODE_X, true);
  Frame();
  Frame();
  PushKey(SDL_SCANCODE_X, false);
  Frame();
  EXPECT_EQ(vecKeyState[0].m_wButton, 0);
}

// Past the repeat delay a held key repeats. A repeat is no press: a key let go in the frame of a
// repeat is up in that frame, as one let go without a repeat is.
TEST_F(SdlInputTest, AKeyLetGoInTheFrameOfARepeatIsUpInThatFrame) {
  for (bool repeat : {false, true}) {
    SCOPED_TRACE(repeat ? "with a repeat" : "without");
    PushKey(SDL_SCANCODE_Z, true);
    Frame();
    Frame();
    EXPECT_EQ(vecKeyState[0].m_wButton, 1);
    if (repeat) PushKey(SDL_SCANCODE_Z, true, true);
    PushKey(SDL_SCANCODE_Z, false);
    Frame();
    EXPECT_EQ(vecKeyState[0].m_wButton, 0);
  }
}

// A layout as the characters (SDL keycodes) its keys give without Shift: the letter keys A to Z, then
// the punctuation keys from minus to slash (the non-US hash key among them) and the ISO key beside the
// left Shift. The digit keys always give their digits (SDL names them so in every layout). U+2020
// stands for a dead key, which gives no character.
plat::KeyLayout Layout(const std::u32string& letters, const std::u32string& punctuation, char32_t iso = U'<') {
  return plat::KeyLayout([=](int sc) -> int {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return static_cast<int>(letters.at(sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
    if (sc == SDL_SCANCODE_0) return '0';
    if (sc >= SDL_SCANCODE_MINUS && sc <= SDL_SCANCODE_SLASH)
      return static_cast<int>(punctuation.at(sc - SDL_SCANCODE_MINUS));
    if (sc == SDL_SCANCODE_NONUSBACKSLASH) return static_cast<int>(iso);
    return SDL_SCANCODE_TO_KEYCODE(sc);
  });
}
const plat::KeyLayout kUs = Layout(U"abcdefghijklmnopqrstuvwxyz", U"-=[]\\#;'`,./");
const plat::KeyLayout kJapanese = Layout(U"abcdefghijklmnopqrstuvwxyz", U"-^@[]];:†,./");
const plat::KeyLayout kGerman = Layout(U"abcdefghijklmnopqrstuvwxzy", U"ß†ü+##öä†,.-");
const plat::KeyLayout kFrench = Layout(U"qbcdefghijkl,nopartsuvzxyw", U")=†$**mù²;:!");
const plat::KeyLayout kDvorak = Layout(U"axje.uidchtnmbrl'poygk,qf;", U"[]/=\\\\s-`wvz");
const plat::KeyLayout kRussian = Layout(U"фисвуапршолдьтщзйкыегмцчня", U"-=хъ\\\\жэёбю.", U'/');

// Every key of a PC keyboard has the code the original system gives it, in the US layout and in the
// Japanese one, where the punctuation keys of the main block have codes of their own.
TEST(KeyLayout, EveryKeyOfAPcKeyboardHasItsCode) {
  struct Case {
    SDL_Scancode sc;
    int us, jp;
  } cases[] = {
      {SDL_SCANCODE_A, 'A', 'A'},
      {SDL_SCANCODE_0, '0', '0'},
      {SDL_SCANCODE_F24, 0x87, 0x87},
      {SDL_SCANCODE_KP_0, 0x60, 0x60},
      {SDL_SCANCODE_KP_ENTER, VK_RETURN, VK_RETURN},
      {SDL_SCANCODE_PRINTSCREEN, 0x2C, 0x2C},
      {SDL_SCANCODE_SCROLLLOCK, 0x91, 0x91},
      {SDL_SCANCODE_PAUSE, VK_PAUSE, VK_PAUSE},
      {SDL_SCANCODE_NUMLOCKCLEAR, 0x90, 0x90},
      {SDL_SCANCODE_LGUI, 0x5B, 0x5B},
      {SDL_SCANCODE_RGUI, 0x5C, 0x5C},
      {SDL_SCANCODE_APPLICATION, 0x5D, 0x5D},
      {SDL_SCANCODE_LSHIFT, VK_LSHIFT, VK_LSHIFT},
      {SDL_SCANCODE_RCTRL, VK_RCONTROL, VK_RCONTROL},
      {SDL_SCANCODE_RALT, VK_RMENU, VK_RMENU},
      {SDL_SCANCODE_MINUS, 0xBD, 0xBD},
      {SDL_SCANCODE_EQUALS, 0xBB, 0xDE},
      {SDL_SCANCODE_LEFTBRACKET, 0xDB, 0xC0},
      {SDL_SCANCODE_RIGHTBRACKET, 0xDD, 0xDB},
      {SDL_SCANCODE_BACKSLASH, 0xDC, 0xDD},
      {SDL_SCANCODE_NONUSHASH, 0xDC, 0xDD},
      {SDL_SCANCODE_SEMICOLON, 0xBA, 0xBB},
      {SDL_SCANCODE_APOSTROPHE, 0xDE, 0xBA},
      {SDL_SCANCODE_GRAVE, 0xC0, VK_DBE_SBCSCHAR},
      {SDL_SCANCODE_CAPSLOCK, 0x14, 0xF0},
      {SDL_SCANCODE_COMMA, 0xBC, 0xBC},
      {SDL_SCANCODE_SLASH, 0xBF, 0xBF},
      {SDL_SCANCODE_NONUSBACKSLASH, 0xE2, 0xE2},
      {SDL_SCANCODE_INTERNATIONAL1, 0xC1, 0xE2},  // Ro
      {SDL_SCANCODE_INTERNATIONAL2, 0xF2, 0xF2},  // Katakana/Hiragana
      {SDL_SCANCODE_INTERNATIONAL3, 0xDC, 0xDC},  // Yen
      {SDL_SCANCODE_INTERNATIONAL4, 0x1C, 0x1C},  // Henkan
      {SDL_SCANCODE_INTERNATIONAL5, 0x1D, 0x1D},  // Muhenkan
      {SDL_SCANCODE_LANG1, 0x15, 0x15},           // Hangul
      {SDL_SCANCODE_LANG2, 0x19, 0x19},           // Hanja
      {SDL_SCANCODE_VOLUMEUP, 0xAF, 0xAF},
      {SDL_SCANCODE_CALCULATOR, 0xB7, 0xB7},
      {SDL_SCANCODE_UNKNOWN, 0, 0},
  };
  ASSERT_FALSE(kUs.Japanese());
  ASSERT_TRUE(kJapanese.Japanese());
  for (const Case& c : cases) {
    EXPECT_EQ(kUs.VirtualKeyOf(c.sc), c.us) << SDL_GetScancodeName(c.sc);
    EXPECT_EQ(kJapanese.VirtualKeyOf(c.sc), c.jp) << SDL_GetScancodeName(c.sc);
  }
}

// The letter keys are named by the letter the layout gives them, and so are the punctuation keys
// that give a US keyboard's punctuation; the other keys go by their place, and a layout without Latin
// letters names every key by its place. Each code names one key: a place whose code a character took
// gets a code no key has.
TEST(KeyLayout, KeysAreNamedByTheLayoutsCharacters) {
  struct Case {
    const char* name;
    const plat::KeyLayout& layout;
    std::vector<std::pair<SDL_Scancode, int>> codes;
  } cases[] = {
      {"German",
       kGerman,
       {{SDL_SCANCODE_Y, 'Z'},
        {SDL_SCANCODE_Z, 'Y'},
        {SDL_SCANCODE_RIGHTBRACKET, 0xBB},  // +
        {SDL_SCANCODE_SLASH, 0xBD},         // -
        {SDL_SCANCODE_SEMICOLON, 0xBA},     // the place of ö
        {SDL_SCANCODE_MINUS, 0xBF},         // ß: the place's code went to -
        {SDL_SCANCODE_EQUALS, 0xDD},        // the dead accent: the place's code went to +
        {SDL_SCANCODE_KP_1, 0x61}}},
      {"French",
       kFrench,
       {{SDL_SCANCODE_W, 'Z'},
        {SDL_SCANCODE_Z, 'W'},
        {SDL_SCANCODE_Q, 'A'},
        {SDL_SCANCODE_A, 'Q'},
        {SDL_SCANCODE_SEMICOLON, 'M'},
        {SDL_SCANCODE_M, 0xBC},      // ,
        {SDL_SCANCODE_COMMA, 0xBA},  // ;
        {SDL_SCANCODE_PERIOD, 0xBE},
        {SDL_SCANCODE_1, '1'}}},
      {"Dvorak",
       kDvorak,
       {{SDL_SCANCODE_SLASH, 'Z'},
        {SDL_SCANCODE_Z, 0xBA},  // ;
        {SDL_SCANCODE_SEMICOLON, 'S'},
        {SDL_SCANCODE_Q, 0xDE},  // '
        {SDL_SCANCODE_MINUS, 0xDB},
        {SDL_SCANCODE_LEFTBRACKET, 0xBF}}},
      {"Russian",
       kRussian,
       {{SDL_SCANCODE_Z, 'Z'},
        {SDL_SCANCODE_Y, 'Y'},
        {SDL_SCANCODE_SLASH, 0xBF},  // its full stop, by its place
        {SDL_SCANCODE_PERIOD, 0xBE},
        {SDL_SCANCODE_SEMICOLON, 0xBA}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.layout.Japanese());
    for (const auto& [sc, vk] : c.codes) EXPECT_EQ(c.layout.VirtualKeyOf(sc), vk) << SDL_GetScancodeName(sc);
  }
  for (const plat::KeyLayout* layout : {&kUs, &kJapanese, &kGerman, &kFrench, &kDvorak, &kRussian}) {
    std::map<int, SDL_Scancode> named;
    for (int sc = SDL_SCANCODE_A; sc <= SDL_SCANCODE_NONUSBACKSLASH; ++sc) {
      if ((sc > SDL_SCANCODE_0 && sc < SDL_SCANCODE_MINUS) || sc == SDL_SCANCODE_NONUSHASH ||
          (sc > SDL_SCANCODE_SLASH && sc < SDL_SCANCODE_NONUSBACKSLASH))
        continue;
      const auto [at, fresh] = named.emplace(layout->VirtualKeyOf(sc), static_cast<SDL_Scancode>(sc));
      EXPECT_TRUE(fresh) << SDL_GetScancodeName(at->second) << " and "
                         << SDL_GetScancodeName(static_cast<SDL_Scancode>(sc)) << " share the code " << at->first;
    }
  }
}

// The keypad, each key with NumLock off and on: without it the keys printed beneath the digits (and
// the fixed keys take its arrows as the arrow keys), with it the digits and the decimal point.
TEST_F(SdlInputTest, TheKeypadGivesItsArrowsWithoutNumLockAndItsDigitsWithIt) {
  struct Case {
    SDL_Scancode sc;
    int off, on;
    std::uint16_t dir;  // the direction word the fixed keys make of it without NumLock
  } cases[] = {
      {SDL_SCANCODE_KP_8, VK_UP, 0x68, KEY_UP},     {SDL_SCANCODE_KP_2, VK_DOWN, 0x62, KEY_DOWN},
      {SDL_SCANCODE_KP_4, VK_LEFT, 0x64, KEY_LEFT}, {SDL_SCANCODE_KP_6, VK_RIGHT, 0x66, KEY_RIGHT},
      {SDL_SCANCODE_KP_7, VK_HOME, 0x67, 0},        {SDL_SCANCODE_KP_1, VK_END, 0x61, 0},
      {SDL_SCANCODE_KP_9, VK_PRIOR, 0x69, 0},       {SDL_SCANCODE_KP_3, VK_NEXT, 0x63, 0},
      {SDL_SCANCODE_KP_0, VK_INSERT, 0x60, 0},      {SDL_SCANCODE_KP_PERIOD, VK_DELETE, 0x6E, 0},
      {SDL_SCANCODE_KP_5, VK_CLEAR, 0x65, 0},
  };
  for (const Case& c : cases) {
    for (bool numLock : {false, true}) {
      SCOPED_TRACE(std::string(SDL_GetScancodeName(c.sc)) + (numLock ? ", NumLock on" : ", NumLock off"));
      const int code = numLock ? c.on : c.off, notCode = numLock ? c.off : c.on;
      PushKey(c.sc, true, false, SDLK_UNKNOWN, NumLock(numLock));
      Frame();
      EXPECT_TRUE(plat::IsKeyHeld(code));
      EXPECT_FALSE(plat::IsKeyHeld(notCode));
      EXPECT_EQ(polled.back(), numLock ? 0 : c.dir);
      PushKey(c.sc, false, false, SDLK_UNKNOWN, NumLock(numLock));
      Frame();
      EXPECT_FALSE(plat::IsKeyHeld(code));
      EXPECT_EQ(polled.back(), 0);
    }
  }
}

// NumLock pressed while the keypad's 8 is held: the key repeats and goes up with the code it went down
// with, and nothing stays held.
TEST_F(SdlInputTest, AKeypadKeyGoesUpWithTheCodeItWentDownWith) {
  for (bool onAtPress : {true, false}) {
    SCOPED_TRACE(onAtPress ? "pressed with NumLock on" : "pressed with NumLock off");
    const int code = onAtPress ? 0x68 : VK_UP;
    PushKey(SDL_SCANCODE_KP_8, true, false, SDLK_UNKNOWN, NumLock(onAtPress));
    PushKey(SDL_SCANCODE_NUMLOCKCLEAR, true, false, SDLK_NUMLOCKCLEAR, NumLock(!onAtPress));
    PushKey(SDL_SCANCODE_NUMLOCKCLEAR, false, false, SDLK_NUMLOCKCLEAR, NumLock(!onAtPress));
    PushKey(SDL_SCANCODE_KP_8, true, true, SDLK_UNKNOWN, NumLock(!onAtPress));
    Frame();
    EXPECT_TRUE(plat::IsKeyHeld(code));
    EXPECT_FALSE(plat::IsKeyHeld(onAtPress ? VK_UP : 0x68));
    PushKey(SDL_SCANCODE_KP_8, false, false, SDLK_UNKNOWN, NumLock(!onAtPress));
    Frame();
    EXPECT_FALSE(plat::IsKeyHeld(code));
    EXPECT_FALSE(plat::IsKeyHeld(VK_UP));
    EXPECT_FALSE(plat::IsKeyHeld(0x68));
    EXPECT_EQ(polled.back(), 0);
  }
}

// Bindings to keys the program once dropped fire through the window thread's event source; a side's
// Ctrl reads as the generic Ctrl too, the Hankaku/Zenkaku key as both of its codes, and the Kana key as
// the kana-mode code besides its own.
TEST_F(SdlInputTest, BindingsToEveryKindOfKeyFire) {
  KeyConfig.bEnabled = 1;
  const std::uint16_t codes[] = {0x1C, 0x90, 0x5B, 0xE2, VK_KANA, VK_CONTROL, VK_RCONTROL, VK_DBE_DBCSCHAR};
  for (int n = 0; n < 8; ++n) KeyConfig.Binding[4 + n] = {kKeyDeviceKeyboard, codes[n], 0};
  const SDL_Scancode keys[] = {SDL_SCANCODE_INTERNATIONAL4, SDL_SCANCODE_NUMLOCKCLEAR,   SDL_SCANCODE_LGUI,
                               SDL_SCANCODE_NONUSBACKSLASH, SDL_SCANCODE_INTERNATIONAL2, SDL_SCANCODE_RCTRL,
                               SDL_SCANCODE_LANG5};
  for (SDL_Scancode k : keys) PushKey(k, true);
  Frame();
  EXPECT_EQ(vecKeyState[0].m_wButton, 0xFF);
  for (SDL_Scancode k : keys) PushKey(k, false);
  Frame();
  EXPECT_EQ(vecKeyState[0].m_wButton, 0);
}

// While a dialog has the keyboard, the key table follows it: a key held into the dialog and let go
// there is up afterwards, one pressed there and still held is down, and a tap made there was the
// dialog's, not the game's.
TEST_F(SdlInputTest, TheKeyTableFollowsTheKeyboardWhileADialogRuns) {
  if (!DialogFace()) GTEST_SKIP() << "no dialog font";
  PushKey(SDL_SCANCODE_RIGHT, true);
  Frame();
  ASSERT_EQ(polled.back(), KEY_RIGHT);
  PushKey(SDL_SCANCODE_RIGHT, false);
  PushKey(SDL_SCANCODE_X, true);
  PushKey(SDL_SCANCODE_C, true);
  PushKey(SDL_SCANCODE_C, false);
  plat::PushUiEvent({plat::UiEvent::KeyDown, VK_RETURN, {}, 0, 0});
  cMessageBoxDialog box("Would you like to quit?\n", "End confirmation", MB_YESNO, 1, nullptr);
  box.Open();
  auto overlay = plat::MakeUiOverlay(plat::Canvas(640, 480), [](const plat::Canvas&) {});
  EXPECT_EQ(cToolkitDialogHost::Run(box, *overlay), IDYES);
  Frame();
  EXPECT_EQ(polled.back(), 0);
  EXPECT_EQ(vecKeyState[0].m_wButton, 2);  // X only
  PushKey(SDL_SCANCODE_X, false);
  Frame();
  EXPECT_EQ(vecKeyState[0].m_wButton, 0);
}

// Tab moves the focus forward, Shift+Tab backward, as the keyboard delivers them to a dialog.
TEST_F(SdlInputTest, ShiftTabMovesADialogsFocusBackward) {
  if (!DialogFace()) GTEST_SKIP() << "no dialog font";
  auto answer = [](auto pushKeys) {
    pushKeys();
    PushKey(SDL_SCANCODE_RETURN, true, false, SDLK_RETURN);
    PushKey(SDL_SCANCODE_RETURN, false, false, SDLK_RETURN);
    cMessageBoxDialog box("Save the changes?\n", "Question", MB_YESNOCANCEL, 1, nullptr);
    box.Open();
    auto overlay = plat::MakeUiOverlay(plat::Canvas(640, 480), [](const plat::Canvas&) {});
    return cToolkitDialogHost::Run(box, *overlay);
  };
  auto tab = [] {
    PushKey(SDL_SCANCODE_TAB, true, false, SDLK_TAB);
    PushKey(SDL_SCANCODE_TAB, false, false, SDLK_TAB);
  };
  // From Yes: back round the end to Cancel; forward to No.
  EXPECT_EQ(answer([&] {
              PushKey(SDL_SCANCODE_LSHIFT, true, false, SDLK_LSHIFT);
              tab();
              PushKey(SDL_SCANCODE_LSHIFT, false, false, SDLK_LSHIFT);
            }),
            IDCANCEL);
  EXPECT_EQ(answer(tab), IDNO);
}

// In a Yes/No box the keypad's 6 without NumLock moves the focus to No, as the right arrow does; with
// NumLock it is a digit, which the box ignores, and Enter takes Yes.
TEST_F(SdlInputTest, TheKeypadsArrowsMoveADialogsFocusWithoutNumLock) {
  if (!DialogFace()) GTEST_SKIP() << "no dialog font";
  for (bool numLock : {false, true}) {
    SCOPED_TRACE(numLock ? "NumLock on" : "NumLock off");
    PushKey(SDL_SCANCODE_KP_6, true, false, SDLK_KP_6, NumLock(numLock));
    PushKey(SDL_SCANCODE_KP_6, false, false, SDLK_KP_6, NumLock(numLock));
    PushKey(SDL_SCANCODE_KP_ENTER, true, false, SDLK_KP_ENTER, NumLock(numLock));
    PushKey(SDL_SCANCODE_KP_ENTER, false, false, SDLK_KP_ENTER, NumLock(numLock));
    cMessageBoxDialog box("Would you like to quit?\n", "End confirmation", MB_YESNO, 1, nullptr);
    box.Open();
    auto overlay = plat::MakeUiOverlay(plat::Canvas(640, 480), [](const plat::Canvas&) {});
    EXPECT_EQ(cToolkitDialogHost::Run(box, *overlay), numLock ? IDYES : IDNO);
  }
}

// A dialog over the game in a window at twice the frame's size: a click lands on the control the
// window shows under the pointer, as the program's window services map it.
TEST_F(SdlInputTest, AClickInADialogLandsWhereTheScaledWindowShowsIt) {
  plat::FontFace* face = DialogFace();
  if (!face) GTEST_SKIP() << "no dialog font";
  const std::unique_ptr<plat::SdlWindow> window = OpenWindowAt2x();
  ASSERT_NE(window, nullptr) << plat::SdlError();
  const std::string text = "Save?\n", caption = "Question";
  const kxtest::FRAMEPOINT cancel = kxtest::BoxButtonOnFrame(*face, text, caption, MB_OKCANCEL, 0, IDCANCEL);
  plat::PushUiEvent({plat::UiEvent::MouseDown, 0, {}, 2 * cancel.x, 2 * cancel.y});
  plat::PushUiEvent({plat::UiEvent::KeyDown, VK_RETURN, {}, 0, 0});  // OK, should the click miss
  const int answer = ToolkitDialogHost().MessageBox(text, caption, MB_OKCANCEL);
  InstallWindowServices(nullptr);
  EXPECT_EQ(answer, IDCANCEL);
}

// Where there is no pointer to move (the dummy driver here), a dialog that puts the pointer changes
// nothing: the pointer's place stays and no motion is queued for the game.
TEST_F(SdlInputTest, WithoutAPointerToMoveADialogMovesNothing) {
  if (!DialogFace()) GTEST_SKIP() << "no dialog font";
  const std::unique_ptr<plat::SdlWindow> window = OpenWindowAt2x();
  ASSERT_NE(window, nullptr) << plat::SdlError();
  SDL_PumpEvents();
  SDL_FlushEvent(SDL_MOUSEMOTION);
  int x0 = 0, y0 = 0;
  SDL_GetMouseState(&x0, &y0);
  plat::PushUiEvent({plat::UiEvent::KeyDown, VK_RETURN, {}, 0, 0});
  std::string name = "abc";
  cNameEntryDialog dlg(&name, 0);
  const int answer = ToolkitDialogHost().RunDialog(dlg);
  InstallWindowServices(nullptr);
  EXPECT_EQ(answer, 1);
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  EXPECT_EQ(x, x0);
  EXPECT_EQ(y, y0);
  SDL_PumpEvents();
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION), 0);
}

// A held key's repeats still reach a dialog: each one takes back one more character.
TEST_F(SdlInputTest, AHeldKeysRepeatsReachADialog) {
  if (!DialogFace()) GTEST_SKIP() << "no dialog font";
  const std::unique_ptr<plat::SdlWindow> window = OpenWindowAt2x();
  ASSERT_NE(window, nullptr) << plat::SdlError();
  PushKey(SDL_SCANCODE_END, true, false, SDLK_END);
  PushKey(SDL_SCANCODE_END, false, false, SDLK_END);
  PushKey(SDL_SCANCODE_BACKSPACE, true, false, SDLK_BACKSPACE);
  PushKey(SDL_SCANCODE_BACKSPACE, true, true, SDLK_BACKSPACE);
  PushKey(SDL_SCANCODE_BACKSPACE, false, false, SDLK_BACKSPACE);
  PushKey(SDL_SCANCODE_RETURN, true, false, SDLK_RETURN);
  PushKey(SDL_SCANCODE_RETURN, false, false, SDLK_RETURN);
  std::string name = "abc";
  cNameEntryDialog dlg(&name, 0);
  const int answer = ToolkitDialogHost().RunDialog(dlg);
  InstallWindowServices(nullptr);
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(name, "a");
}

TEST_F(SdlInputTest, JoystickEventsReachTheWords) {
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 8, 1);
  if (device < 0) GTEST_SKIP() << "no virtual joysticks in this SDL: " << SDL_GetError();
  Frame();  // the device is added and opened; the first detection binds it
  ASSERT_EQ(vecKeyState[0].m_bJoystick, 1);
  SDL_Joystick* j = SDL_JoystickOpen(device);
  ASSERT_NE(j, nullptr);
  SDL_JoystickSetVirtualAxis(j, 0, -32768);
  SDL_JoystickSetVirtualButton(j, 2, SDL_PRESSED);
  PushKey(SDL_SCANCODE_RIGHT, true);  // the joystick's direction wins over the keys
  PushKey(SDL_SCANCODE_Z, true);      // and its button over the key buttons
  Frame();
  EXPECT_EQ(polled.back(), KEY_LEFT);
  EXPECT_EQ(vecKeyState[0].m_wButton, 4);
  SDL_JoystickSetVirtualAxis(j, 0, 0);
  SDL_JoystickSetVirtualButton(j, 2, SDL_RELEASED);
  SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_RIGHTDOWN);
  Frame();
  EXPECT_EQ(polled.back(), KEY_RIGHT | KEY_DOWN);
  EXPECT_EQ(vecKeyState[0].m_nDirCode, 9);
  EXPECT_EQ(vecKeyState[0].m_wButton, 1);  // no joystick button: Z counts again
  SDL_JoystickClose(j);
  SDL_JoystickDetachVirtual(device);
  Frame();
  Frame();
  EXPECT_EQ(vecKeyState[0].m_bJoystick, 0);
  EXPECT_EQ(polled.back(), KEY_RIGHT);  // the keyboard alone again
}

}  // namespace
