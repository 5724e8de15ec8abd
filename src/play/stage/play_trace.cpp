#include "play/stage/play_trace.h"

#include <cstdio>

#include "app/state_digest.h"
#include "play/objects/chara.h"
#include "play/objects/item.h"
#include "play/objects/player.h"
#include "play/objects/shot.h"
#include "play/stage/stage_scene.h"
#include "play/world/play_state.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"

namespace {

std::vector<std::string> gSounds;

// Only a traced run reads the list, once a frame; untraced, nothing is kept.
void Note(char kind, int n) {
  if (IsFrameTraceOpen()) gSounds.push_back(kind + std::to_string(n));
}

// The play scene while it is the current scene.
cStageScene* CurrentPlay() {
  cStageScene* scene = lpStageScene.load();
  return scene && SceneMgr.nCurScene == SCENE_PLAY ? scene : nullptr;
}

template <class F>
void ForEachObject(cStageScene& scene, F&& f) {
  for (cPlayer& p : vPlayer) f("player", p, p.m_nHp);
  for (cChara& c : lstChara)
    if (!c.m_bRemoved) f("chara", c, c.m_nHp);
  for (cItem& i : lstItem) f("item", i, 0);
  for (cShot& s : scene.m_World.m_lstShot) f("shot", s, 0);
}

}  // namespace

void cTracedPlayServices::PlaySystemSound(int n) {
  Note('s', n);
  m_Inner.PlaySystemSound(n);
}
void cTracedPlayServices::PlayDataSound(std::int16_t n) {
  Note('d', n);
  m_Inner.PlayDataSound(n);
}
void cTracedPlayServices::PlaySceneBgm(int number, std::uint8_t flag, int slot, int force) {
  Note('m', number);
  m_Inner.PlaySceneBgm(number, flag, slot, force);
}
void cTracedPlayServices::PlayStageBgm(int number, int loop) {
  Note('m', number);
  m_Inner.PlayStageBgm(number, loop);
}

std::vector<std::string>& TracedSounds() { return gSounds; }

void FeedStagePlayDigest(cStateDigest& d) {
  cStageScene* scene = CurrentPlay();
  if (!scene) return;
  const cStageWorld& w = scene->m_World;
  d.Feed(static_cast<std::int32_t>(w.m_nFrameCount));
  d.Feed(static_cast<std::int32_t>(scene->m_nState));
  d.Feed(static_cast<std::int32_t>(w.m_nTimer));
  ForEachObject(*scene, [&](const char*, cObject& o, std::int32_t hp) {
    d.Feed(static_cast<std::int32_t>(o.m_nKey));
    d.Feed(o.m_dX);
    d.Feed(o.m_dY);
    d.Feed(o.m_dSpeedX);
    d.Feed(o.m_dSpeedY);
    d.Feed(hp);
  });
  std::int32_t charas = 0;
  for (const cChara& c : lstChara) charas += c.m_bRemoved ? 0 : 1;
  d.Feed(charas);
  d.Feed(static_cast<std::int32_t>(lstItem.size()));
  d.Feed(static_cast<std::int32_t>(w.m_lstShot.size()));
  for (const std::string& s : gSounds) d.Feed(std::string_view(s));
}

void AppendStagePlayKeys(std::string& line) {
  cStageScene* scene = CurrentPlay();
  if (scene) {
    line += ",\"objects\":[";
    bool first = true;
    ForEachObject(*scene, [&](const char* kind, cObject& o, std::int32_t hp) {
      if (!first) line += ',';
      first = false;
      line += "{\"kind\":\"";
      line += kind;
      line += "\",\"m_nKey\":" + std::to_string(o.m_nKey) + ",\"m_dX\":";
      AppendJsonDouble(line, o.m_dX);
      line += ",\"m_dY\":";
      AppendJsonDouble(line, o.m_dY);
      line += ",\"m_dSpeedX\":";
      AppendJsonDouble(line, o.m_dSpeedX);
      line += ",\"m_dSpeedY\":";
      AppendJsonDouble(line, o.m_dSpeedY);
      line += ",\"m_nHp\":" + std::to_string(hp) + "}";
    });
    line += "],\"sounds\":[";
    for (std::size_t i = 0; i < gSounds.size(); ++i) line += (i ? ",\"" : "\"") + gSounds[i] + "\"";
    line += "]";
  }
  // The line is the frame's last use of the requests.
  gSounds.clear();
}

FRAMETRACEPLAY StagePlayTrace() {
  FRAMETRACEPLAY t;
  t.pfnDigest = FeedStagePlayDigest;
  t.pfnAppendKeys = AppendStagePlayKeys;
  return t;
}
