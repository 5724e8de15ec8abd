/*
 * Writes small settings files and compares what the reader makes of them with the expected
 * settings. A list of named entries first fills the settings by position; reading a file then lays
 * its values over them, matching keys by name. A file counts only if reading comes to a proper
 * end: an Exit line, a NUL where a key is read, or the 10000th line. Otherwise the result is 0 and
 * the settings stay as they were.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <sstream>
#include <vector>

#include "app/app_state.h"
#include "app/system_ini.h"
#include "../support/fifo.h"
#include "services_fixture.h"

namespace {

// The settings list as the System record's defaults hold it, with a FreeStage text so that "keeps its
// previous text" can be seen.
std::vector<SYSTEMINIENTRY> DefaultList() {
  // The order matters: SetSystemIniDefaults goes by position, so FreeStage has to stay at index 8
  // and Midi_DirectMusic at index 10, where the tests below rely on them.
  return {{"Direct3D", 2, ""},        {"WindowMode", 0, ""},      {"Bpp", 0, ""},
          {"VSync", 2, ""},           {"D3D_FontCache", 0, ""},   {"DD_FontCache", 1, ""},
          {"DD_VideoStretch", 0, ""}, {"ShowFps", 1, ""},         {"FreeStage", 0, "stg4\\first.stg4"},
          {"English", 0, ""},         {"Midi_DirectMusic", 1, ""}};
}

// Puts the settings into one line of text, so that a single comparison covers them and a failure
// shows both sides in full. A field left out here would go unchecked in the file cases.
std::string Describe(const SYSTEMINI& s) {
  std::ostringstream o;
  o << "D3D " << s.nDirect3D << " Win " << s.nWindowMode << " Bpp " << s.nBpp << " VSync " << s.nVSync << " D3DCache "
    << s.nD3DFontCache << " DDCache " << s.nDDFontCache << " Stretch " << s.nDDVideoStretch << " Fps " << s.nShowFps
    << " Eng " << s.nEnglish << " Midi " << s.nMidiDevice << " Free [" << s.strFreeStage << "]";
  for (const REPLAYOPTION* r : {&s.ReplayOn, &s.ReplayAutoSave, &s.ReplayOrder, &s.ReplayMsgProgress})
    o << " (" << r->bGiven << "," << r->nValue << ")";
  return o.str();
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// One file and its outcome. A null change means the settings must equal the defaults, whether the
// file was refused (result 0) or read without effect (result 1).
struct IniCase {
  const char* name;
  std::string bytes;
  int result;
  std::function<void(SYSTEMINI&)> change;  // from the defaults
};

TEST(SystemIni, FileCases) {
  const std::string s259(259, 's');
  // The cases with a NUL pass an explicit length, since a std::string built from a bare literal
  // would stop at the first NUL.
  const std::vector<IniCase> cases = {
      {"exit ends the file", "Direct3D=0\nExit\n", 1, [](SYSTEMINI& e) { e.nDirect3D = 0; }},
      {"without exit nothing applies", "Direct3D=0\n", 0, nullptr},
      {"value running into the end", "Bpp=16", 0, nullptr},
      {"blank ends a value, rest ignored", "ShowFps=2 any text\nExit\n", 1, [](SYSTEMINI& e) { e.nShowFps = 2; }},
      {"slash ends a value", "Bpp=16/ 32\nExit\n", 1, [](SYSTEMINI& e) { e.nBpp = 16; }},
      {"blanks, tabs and CR inside keys", "Show Fps=2\n\tBpp\r \t=16\nExit\n", 1,
       [](SYSTEMINI& e) { e.nShowFps = 2, e.nBpp = 16; }},
      {"CR LF lines", "Direct3D=0\r\nBpp=16\r\nFreeStage=stg4\\b.stg4\r\nExit\r\n", 1,
       [](SYSTEMINI& e) { e.nDirect3D = 0, e.nBpp = 16, e.strFreeStage = "stg4\\b.stg4"; }},
      {"unknown keys, comments, case", "; comment\n\nFoo=3\nbpp=16\nDirect3D\nExit\n", 1, nullptr},
      {"garbage bytes", "\xff\xfe\x81=\x82\xa0\nShowFps=abc\nVSync=\x83\x41\nExit\n", 1,
       [](SYSTEMINI& e) { e.nShowFps = 0, e.nVSync = 0; }},
      {"NUL in a key ends the file", std::string("Bpp=16\n\0Direct3D=0\n", 20), 1, [](SYSTEMINI& e) { e.nBpp = 16; }},
      {"NUL ends only a value", std::string("Bpp=16\0Exit\n", 12), 1, [](SYSTEMINI& e) { e.nBpp = 16; }},
      {"later line wins", "Bpp=16\nBpp=8\nExit\n", 1, [](SYSTEMINI& e) { e.nBpp = 8; }},
      {"overlong key and values",
       Repeat("K", 5000) + "=1\nBpp=" + Repeat("9", 3000) + "\nVSync=-" + Repeat("9", 3000) +
           "\nFreeStage=" + Repeat("f", 3000) + "\nExit\n",
       1, [](SYSTEMINI& e) { e.nBpp = INT_MAX, e.nVSync = INT_MIN; }},
      {"replay clamps",
       "Replay_AutomaticMessageProgress=25\nReplay_AutomaticSave=21\nReplay_PlaybackOrder=2\nReplay_On=7\nExit\n", 1,
       [](SYSTEMINI& e) {
         // 25 comes down to 20, and 21 and 7 come down to 2; the order's 2 is already in range.
         // Each line also marks its option as given.
         e.ReplayMsgProgress = {1, 20}, e.ReplayAutoSave = {1, 2}, e.ReplayOrder = {1, 2}, e.ReplayOn = {1, 2};
       }},
      {"message progress 21 stays", "Replay_AutomaticMessageProgress=21\nExit\n", 1,
       [](SYSTEMINI& e) {
         // 21 is kept although 25 becomes 20 in the case above, so the limit is not a plain
         // minimum with 20.
         e.ReplayMsgProgress = {1, 21};
       }},
      {"negative replay value cancels", "Replay_On=1\nReplay_On=-1\nExit\n", 1,
       [](SYSTEMINI& e) {
         // The -1 only withdraws the given mark; the value 1 from the line before stays.
         e.ReplayOn = {0, 1};
       }},
      {"FreeStage of one character", "FreeStage=a\nExit\n", 1, nullptr},
      {"FreeStage of two characters", "FreeStage=ab\nExit\n", 1, [](SYSTEMINI& e) { e.strFreeStage = "ab"; }},
      {"FreeStage of 259 characters", "FreeStage=" + s259 + "\nExit\n", 1,
       [&](SYSTEMINI& e) { e.strFreeStage = s259; }},
      {"FreeStage of 260 characters", "FreeStage=" + s259 + "s\nExit\n", 1, nullptr},
      {"10000th line is read", Repeat("x\n", 9999) + "Bpp=16\n", 1, [](SYSTEMINI& e) { e.nBpp = 16; }},
      {"lines after the 10000th are not", Repeat("x\n", 10000) + "Bpp=16\nExit\n", 1, nullptr},
  };

  TempFolder dir;
  const auto list = DefaultList();
  SYSTEMINI defaults;
  SetSystemIniDefaults(defaults, list);
  for (const IniCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir.File("System.ini");
    WriteBytes(path, c.bytes);
    // Expected and actual both start from the defaults, so a refused file that had already changed
    // a field would show up as a difference.
    SYSTEMINI expected = defaults;
    if (c.change) c.change(expected);
    SYSTEMINI ini = defaults;
    EXPECT_EQ(ReadSystemIni(path.c_str(), ini, list), c.result);
    EXPECT_EQ(Describe(ini), Describe(expected));
  }
}

// Missing, or something other than a file in its place: unreadable, at once, and nothing applies.
TEST(SystemIni, MissingOrNotAFileFails) {
  TempFolder dir;
  const std::string path = dir.File("System.ini");
  for (const char* what : {"missing", "folder", "FIFO"}) {
    SCOPED_TRACE(what);
    // Clears what the round before left at the path, which may be a folder.
    std::filesystem::remove_all(path);
    if (std::string(what) == "folder") std::filesystem::create_directory(path);
    if (std::string(what) == "FIFO") {
      // Opening a FIFO for reading normally blocks until a writer comes, hence the check below
      // that the call returns promptly.
      ASSERT_TRUE(MakeFifo(path));
    }
    SYSTEMINI ini;
    // -1 tells a read that never finished from one that reported 0.
    int result = -1;
    EXPECT_TRUE(ReturnsPromptly(path, [&] { result = ReadSystemIni(path.c_str(), ini, DefaultList()); }));
    EXPECT_EQ(result, 0);
    // The list passed in holds nonzero values and a FreeStage text, yet the settings stay blank:
    // reading alone does not apply the list's values.
    EXPECT_EQ(Describe(ini), Describe(SYSTEMINI{}));
  }
}

TEST(SystemIni, ListFeedsTheSettingsByPosition) {
  auto list = DefaultList();
  list[0].strName = "Renderer";  // the name does not matter for the defaults, only for the keys
  list[0].nValue = 1;
  list[2].nValue = 16;
  // A twelfth entry has no setting at its position; neither the defaults nor the file may trip
  // over it.
  list.push_back({"Twelfth", 5, ""});
  SYSTEMINI ini;
  ini.ReplayOn = {1, 2};
  SetSystemIniDefaults(ini, list);
  EXPECT_EQ(ini.nDirect3D, 1);
  EXPECT_EQ(ini.nBpp, 16);
  EXPECT_EQ(ini.strFreeStage, "stg4\\first.stg4");
  // Applying defaults clears the given mark but leaves the replay value, here 2, alone.
  EXPECT_EQ(ini.ReplayOn.bGiven, 0);
  EXPECT_EQ(ini.ReplayOn.nValue, 2);

  TempFolder dir;
  std::string path = dir.File("System.ini");
  WriteBytes(path, "Direct3D=0\nRenderer=0\nTwelfth=3\nExit\n");
  ASSERT_EQ(ReadSystemIni(path.c_str(), ini, list), 1);
  EXPECT_EQ(ini.nDirect3D, 0);

  // A FreeStage text too long for the field is refused; a short list leaves the later fields alone.
  list[8].strValue = std::string(260, 'x');
  SetSystemIniDefaults(ini, list);
  // The refused text leaves the field empty rather than keeping the earlier one, unlike an
  // overlong FreeStage line in a file, which changes nothing.
  EXPECT_EQ(ini.strFreeStage, "");
  SYSTEMINI shortList;
  shortList.nMidiDevice = 7;
  // Three entries reach only as far as Bpp, so the 16 arrives and the 7 set beforehand survives.
  SetSystemIniDefaults(shortList, std::span(list).first(3));
  EXPECT_EQ(shortList.nBpp, 16);
  EXPECT_EQ(shortList.nMidiDevice, 7);
}

// Before the System record is read, only the file's own English line counts, by the file's rules.
TEST(SystemIni, TheEarlyEnglishSettingIsTheFilesOwnLine) {
  TempFolder dir;
  const std::string path = dir.File("System.ini");
  const struct {
    const char* bytes;
    int english;
  } cases[] = {
      {"Direct3D=1\r\nEnglish=1\r\nExit\r\n", 1},
      {"English=1\nEnglish=0\nExit\n", 0},
      {"English=1\n", 0},  // no end marker: nothing applies
      {"Direct3D=1\nExit\n", 0},
      {"english=1\n=1\nExit\n", 0},
  };
  // Each round overwrites the same file. The cases repeat the reader's rules: the later line wins,
  // a missing Exit voids the file, and keys must match in case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    WriteBytes(path, c.bytes);
    EXPECT_EQ(ReadEarlyEnglishSetting(path.c_str()), c.english);
  }
  // With no file at all the answer is 0 too, the same as for a file without an English line.
  std::filesystem::remove(path);
  EXPECT_EQ(ReadEarlyEnglishSetting(path.c_str()), 0);
}

}  // namespace
