/*
 * Forwards the play code's sound, music, window-request and seed-clock calls to the program's own
 * functions, with the fixed-seed flag as its only state.
 */
#include "shell/window_play_services.h"

#include "app/app_state.h"
#include "audio/sound.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"
#include "scene/window_requests.h"

// The leading :: picks the global function; without it the name would find this method again and
// recurse without end.
void cWindowPlayServices::PlaySystemSound(int n) { ::PlaySystemSound(n); }
void cWindowPlayServices::PlayDataSound(std::int16_t n) { ::PlayDataSound(n); }
// The sound layer serves any thread; the cursor sound is the first of the table.
void cWindowPlayServices::PlayCursorSound(int dirWord, int mode) { DS_PlayCursorSound(dirWord, mode, 0); }
void cWindowPlayServices::PlaySceneBgm(int number, std::uint8_t flag, int slot, int force) {
  SceneMgr.PlaySceneBgm(number, flag, slot, force);
}
// hWndMain is read anew at each call, not kept.
void cWindowPlayServices::PlayStageBgm(int number) { plat::SendMessage(hWndMain.load(), WM_PLAYBGM, 6, number); }
WINDOWREPLY cWindowPlayServices::AskWindow(const WINDOWREQUEST& request) { return ::AskWindow(request); }
std::uint32_t cWindowPlayServices::SeedClockMs() { return m_bFixedSeed ? 0 : plat::TickMs(); }
