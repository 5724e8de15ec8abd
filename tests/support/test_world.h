// The test world: every library's state as the program starts with it, from a test's start to its
// end. A fixture holds one as its first member (or a test declares one first):
//
//   class cSaveTest : public ::testing::Test {
//     cTestWorld world;   // reset now, and again when the test ends
//     ...
//   };
//
// It resets the libraries the test binary links, in InitGlobalData's order (the scene library, then
// the front end, last),
// then sets what start-up sets before any file is read: the program's data version and the stripping
// of carriage returns. When the test ends it resets them all again, so nothing a test changed reaches
// the next one; a test that starts a device or a thread ends it before that (in TearDown or its own
// destructor), as the program does.
#pragma once

#include "app/app_state.h"
#if KX_TEST_HAS_RECORDS
#include "records/record_file.h"
#include "records/records_state.h"
#endif
#if KX_TEST_HAS_SHELL
#include "shell/shell_state.h"
#endif
#if KX_TEST_HAS_PLAY
#include "play/stage/play_reset.h"
#endif
#if KX_TEST_HAS_GFX
#include "gfx/gfx_state.h"
#endif
#if KX_TEST_HAS_AUDIO
#include "audio/audio_state.h"
#endif
#if KX_TEST_HAS_GAMEDATA
#include "gamedata/game_records.h"
#endif
#if KX_TEST_HAS_SCENE
#include "scene/scene_state.h"
#endif
#if KX_TEST_HAS_FRONTEND
#include "frontend/frontend_state.h"
#endif

#if KX_TEST_HAS_GAMEDATA
// The records of the code a test runs outside any test world: made and installed for the whole test
// program before its first test.
inline cGameRecordsOwner TestRecordsHome;
#endif

class cTestWorld {
 public:
  cTestWorld() { Reset(); }
  ~cTestWorld() { Reset(); }
#if KX_TEST_HAS_GAMEDATA
  // The test's own records, installed while the world lasts.
  cGameRecords& Records() { return m_Records.Records(); }
#endif
#if KX_TEST_HAS_FRONTEND
  // The front end's state for the scenes the test makes; it outlives the scenes the world's reset
  // deletes, whose deletion releases the work surfaces they built.
  cFrontendState& Front() { return m_Front; }
#endif
  cTestWorld(const cTestWorld&) = delete;
  cTestWorld& operator=(const cTestWorld&) = delete;

  static void Reset() {
#if KX_TEST_HAS_RECORDS
    ResetRecordsState();
#endif
#if KX_TEST_HAS_SHELL
    ResetShellState();
#endif
    ResetAppState();
#if KX_TEST_HAS_PLAY
    ResetPlayState();
#endif
#if KX_TEST_HAS_GFX
    ResetGfxState();
#endif
#if KX_TEST_HAS_AUDIO
    ResetAudioState();
#endif
#if KX_TEST_HAS_GAMEDATA
    GameRecords().Reset();
#endif
#if KX_TEST_HAS_SCENE
    ResetSceneState();
#endif
#if KX_TEST_HAS_RECORDS
    nDataVersion = kCurrentDataVersion;
    bStripCR = 1;
#endif
  }
 private:
#if KX_TEST_HAS_GAMEDATA
  cGameRecordsOwner m_Records;
#endif
#if KX_TEST_HAS_FRONTEND
  cFrontendState m_Front;
#endif
};
