/*
 * Turns the state of a running stage into a digest or a JSON trace line. The same walk templates
 * serve both, each value going to a sink that either feeds the digest or appends text, so the two
 * cover the same values in the same order. Sound and music requests join them through
 * cTracedPlayServices, which notes each one in a shared list before passing it on. The digest has
 * to be taken before the line is appended, because appending empties that list.
 */
#include "play/stage/play_trace.h"

#include <cstdio>

#include "app/state_digest.h"
#include "gamedata/game_records.h"
#include "gamedata/save_data.h"
#include "play/objects/chara.h"
#include "play/objects/effect_obj.h"
#include "play/objects/item.h"
#include "play/objects/picture_obj.h"
#include "play/objects/player.h"
#include "play/objects/shot.h"
#include "play/stage/stage_scene.h"
#include "play/world/stage_world.h"
#include "scene/frame_trace.h"

namespace {

// The requests since the last trace line, in the order they were made.
std::vector<std::string> gSounds;

// Only a traced run reads the list, once a frame; untraced, nothing is kept.
void Note(char kind, int n) {
  // The kind letter joins the number as text: kind s with 9 is kept as "s9".
  if (IsFrameTraceOpen()) gSounds.push_back(kind + std::to_string(n));
}

// Where the walk below sends each value: the digest (values in order, list lengths first) or the
// trace line (JSON with the members' names).
class cDigestSink {
 public:
  explicit cDigestSink(cStateDigest& d) : m_Digest(d) {}
  // Names are ignored, so renaming a member leaves the digest as it was, while adding, dropping or
  // reordering a value in the walk changes it.
  void Int(const char*, std::int64_t v) { m_Digest.Feed(v); }
  void Dbl(const char*, double v) { m_Digest.Feed(v); }
  void Text(const char*, const char* v) { m_Digest.Feed(std::string_view(v)); }
  // The length goes in first to keep neighbouring lists apart: {1},{2,3} feeds 1,1,2,2,3 but
  // {1,2},{3} feeds 2,1,2,1,3. That is why the end of a list needs no mark.
  void List(const char*, std::size_t n) { m_Digest.Feed(static_cast<std::uint64_t>(n)); }
  void EndList() {}
  void Open(const char*) {}
  void Item() {}
  void EndItem() {}

 private:
  cStateDigest& m_Digest;
};

// Writes commas with a single flag instead of a stack. Opening a list or object sets it, as
// nothing stands inside yet; closing clears it, as the closed value is itself an entry of whatever
// encloses it.
class cJsonSink {
 public:
  explicit cJsonSink(std::string& line) : m_Line(line) {}
  void Int(const char* name, std::int64_t v) {
    Key(name);
    m_Line += std::to_string(v);
  }
  void Dbl(const char* name, double v) {
    Key(name);
    AppendJsonDouble(m_Line, v);
  }
  void Text(const char* name, const char* v) {
    Key(name);
    m_Line += '"';
    // The text goes in without escaping, so it must hold no quotes, backslashes or control
    // characters; the walks pass only fixed words such as "player".
    m_Line += v;
    m_Line += '"';
  }
  void List(const char* name, std::size_t) {
    Key(name);
    m_Line += '[';
    m_bFirst = true;
  }
  void EndList() {
    m_Line += ']';
    m_bFirst = false;
  }
  void Open(const char* name) {
    Key(name);
    m_Line += '{';
    m_bFirst = true;
  }
  // An element of a list has no name, so it writes its own comma and brace, then starts afresh for
  // its first member.
  void Item() {
    if (!m_bFirst) m_Line += ',';
    m_Line += '{';
    m_bFirst = true;
  }
  void EndItem() {
    m_Line += '}';
    m_bFirst = false;
  }
  // Values of a list of numbers have no name.
  void Key(const char* name) {
    // A list m_vVar of 3 and 7 becomes "m_vVar":[3,7]: the bracket sets the flag, 3 goes in
    // without a comma and clears it, and 7 gets one.
    if (!m_bFirst) m_Line += ',';
    m_bFirst = false;
    if (name) {
      m_Line += '"';
      m_Line += name;
      m_Line += "\":";
    }
  }

 private:
  std::string& m_Line;
  // Starts false because the sink continues a line that already has members, so the first key
  // written begins with a comma.
  bool m_bFirst = false;
};

template <class S>
void WalkInts(S& s, const char* name, const std::vector<std::int32_t>& v) {
  s.List(name, v.size());
  for (std::int32_t x : v) s.Int(nullptr, x);
  s.EndList();
}

template <class S>
void WalkObject(S& s, const char* kind, const cObject& o) {
  // The kind is part of the digest too, so an item and a shot with equal fields still differ.
  s.Text("kind", kind);
  s.Int("m_nKey", o.m_nKey);
  s.Dbl("m_dX", o.m_dX);
  s.Dbl("m_dY", o.m_dY);
  s.Dbl("m_dSpeedX", o.m_dSpeedX);
  s.Dbl("m_dSpeedY", o.m_dSpeedY);
}

// A player's or character's life, statuses, variables and flows, after the fields every object has.
template <class S>
void WalkChara(S& s, const char* kind, const cCharaBase& c) {
  WalkObject(s, kind, c);
  s.Int("m_nHp", c.m_nHp);
  s.Int("m_nSp", c.m_nSp);
  s.Int("m_nDir", c.m_nDir);
  s.Int("m_nInvincible", c.m_nInvincible);
  s.Int("m_bDead", c.m_bDead);
  s.Int("m_nDyingTime", c.m_nDyingTime);
  s.Int("m_bVanish", c.m_bVanish);
  s.Int("m_bAirborne", c.m_bAirborne);
  s.Int("m_bJumping", c.m_bJumping);
  s.Int("m_bRiding", c.m_bRiding);
  s.Int("m_nEffect", c.m_CharaEffect.m_nEffect);
  s.Int("m_nEffectCounter", c.m_CharaEffect.m_nCounter);
  WalkInts(s, "m_vVar", c.m_vVar);
  s.List("m_vFlowRun", c.m_vFlowRun.size());
  for (const cFlowRun& f : c.m_vFlowRun) {
    s.Item();
    s.Int("m_nIndex", f.m_nIndex);
    s.Int("m_bRun", f.m_bRun);
    s.Int("m_bPause", f.m_bPause);
    s.Int("m_nCur", f.m_nCur);
    s.Int("m_nStepCount", f.m_nStepCount);
    s.List("m_vCmdRun", f.m_vCmdRun.size());
    for (const cFlowCmdRun& r : f.m_vCmdRun) {
      s.Item();
      s.Int("m_bDone", r.m_bDone);
      s.Int("m_nTime", r.m_nTime);
      s.Int("m_nRest", r.m_nRest);
      s.Int("m_nCallCount", r.m_nCallCount);
      s.EndItem();
    }
    s.EndList();
    s.EndItem();
  }
  s.EndList();
}

// Every object: the players, the characters (block characters among them), the items and the shots.
template <class S>
void WalkObjects(S& s, cStageScene& scene) {
  const cStageWorld& w = scene.m_World;
  std::size_t n = w.m_vPlayer.size() + w.m_lstItem.size() + w.m_lstShot.size();
  // The count is written ahead of the elements, so it must skip the same characters as the loop
  // below: those removed but still in the list. Dead ones that have not been removed are counted
  // and walked.
  for (const cChara& c : w.m_lstChara) n += c.m_bRemoved ? 0 : 1;
  s.List("objects", n);
  for (const cPlayer& p : w.m_vPlayer) {
    s.Item();
    WalkChara(s, "player", p);
    s.EndItem();
  }
  for (const cChara& c : w.m_lstChara) {
    if (c.m_bRemoved) continue;
    s.Item();
    WalkChara(s, "chara", c);
    s.EndItem();
  }
  for (const cItem& i : w.m_lstItem) {
    s.Item();
    WalkObject(s, "item", i);
    s.EndItem();
  }
  for (const cShot& shot : w.m_lstShot) {
    s.Item();
    WalkObject(s, "shot", shot);
    s.EndItem();
  }
  s.EndList();
}

// The stage's own state: counters and timers, the scroll, variables, score and lives, the running
// screen effects and colour, the message request and windows, hit effects and pictures.
template <class S>
void WalkStage(S& s, cStageScene& scene) {
  const cStageWorld& w = scene.m_World;
  s.Int("m_nFrameCount", w.m_nFrameCount);
  s.Int("m_nState", scene.m_nState);
  s.Int("m_nSubStepTotal", w.m_nSubStepTotal);
  s.Int("m_nTimer", w.m_nTimer);
  s.Int("m_bTimerStopped", w.m_bTimerStopped);
  s.Int("m_nPlayFrames", w.m_nPlayFrames);
  s.Int("m_nPlayTime", w.m_nPlayTime);
  s.Int("m_nEndRequest", w.m_nEndRequest);
  s.Int("m_nBlockItemCooldown", w.m_nBlockItemCooldown);
  s.Int("m_nNextCharaKey", w.m_nNextCharaKey);
  s.Int("m_nNextItemKey", w.m_nNextItemKey);
  s.Int("m_nNextShotKey", w.m_nNextShotKey);
  s.Dbl("m_dScrollX", w.m_ScrollX.m_dPos);
  s.Dbl("m_dScrollY", w.m_ScrollY.m_dPos);
  WalkInts(s, "m_vStageVar", w.m_vStageVar);
  // Common variables, score and lives come from the save data records, not from the stage world.
  WalkInts(s, "m_vCommonVar", scene.Records().recSave.m_vCommonVar);
  s.Int("m_nScore", scene.Records().recSave.m_nScore);
  s.Int("m_nLives", scene.Records().recSave.m_nLives);
  s.Int("m_nScrEffect", w.m_ScrEffect.m_nEffect);
  s.Int("m_nScrEffectCounter", w.m_ScrEffect.m_nCounter);
  s.Dbl("m_dScrEffectValue", w.m_ScrEffect.m_dValue);
  s.Int("m_bScreenColor", scene.m_ScreenColor.m_bActive);
  s.Int("m_nScreenColorCounter", scene.m_ScreenColor.m_nCounter);
  s.Int("m_nScreenColorAlpha", scene.m_ScreenColor.m_nAlpha);
  s.Int("m_nMsgKind", scene.m_MsgRequest.m_nKind);
  s.Int("m_nMsgCountdown", scene.m_MsgRequest.m_nCountdown);
  s.Int("m_nMsgFrames", scene.m_MsgRequest.m_nFrames);
  s.Int("m_nMsgChosen", scene.m_MsgRequest.m_nChosen);
  s.Int("m_bHolding", scene.m_bHolding);
  // Only the number of windows is recorded, not their texts or places.
  s.Int("m_nMsgWindows", static_cast<std::int64_t>(scene.m_lstMsgWnd.size()));
  s.List("m_lstHitEffect", w.m_lstHitEffect.size());
  for (const cEffectObj& e : w.m_lstHitEffect) {
    s.Item();
    s.Int("m_nEffect", e.m_nEffect);
    s.Dbl("m_dX", e.m_dX);
    s.Dbl("m_dY", e.m_dY);
    s.EndItem();
  }
  s.EndList();
  s.List("m_lstPicture", w.m_lstPicture.size());
  for (const cPictureObj& p : w.m_lstPicture) {
    s.Item();
    s.Int("m_nPicture", p.m_nPicture);
    s.Int("m_nPlaceX", p.m_nPlaceX);
    s.Int("m_nPlaceY", p.m_nPlaceY);
    s.Int("m_nRemain", p.m_nRemain);
    s.EndItem();
  }
  s.EndList();
}

}  // namespace

void cTracedPlayServices::PlaySystemSound(int n) {
  // Noted before the call is passed on, so the list keeps the order of the requests whatever the
  // inner service does with them.
  Note('s', n);
  m_Inner.PlaySystemSound(n);
}
void cTracedPlayServices::PlayDataSound(std::int16_t n) {
  Note('d', n);
  m_Inner.PlayDataSound(n);
}
void cTracedPlayServices::PlaySceneBgm(int number, std::uint8_t flag, int slot, int force) {
  // Scene and stage music share the letter m, and the flag, slot and force are not noted, so two
  // requests that differ only in those look alike in the trace.
  Note('m', number);
  m_Inner.PlaySceneBgm(number, flag, slot, force);
}
void cTracedPlayServices::PlayStageBgm(int number) {
  Note('m', number);
  m_Inner.PlayStageBgm(number);
}

// Hands out the list itself, not a copy: a change made through the reference shows in the next
// digest and line.
std::vector<std::string>& TracedSounds() { return gSounds; }

void FeedStagePlayDigest(cStageScene* scene, cStateDigest& d) {
  // Without a scene nothing is fed, not even noted sounds; those reach only the trace line.
  if (!scene) return;
  cDigestSink sink(d);
  WalkStage(sink, *scene);
  WalkObjects(sink, *scene);
  for (const std::string& s : gSounds) d.Feed(std::string_view(s));
}

void AppendStagePlayKeys(cStageScene* scene, std::string& line) {
  if (scene) {
    cJsonSink sink(line);
    sink.Open("play");
    WalkStage(sink, *scene);
    // Open and Item both leave one brace open, so EndItem closes the "play" object here. The
    // objects then follow as a list beside it, not inside it.
    sink.EndItem();
    WalkObjects(sink, *scene);
  }
  // The front-end scenes ask for their sounds through the same services: their lines name them too.
  if (scene || !gSounds.empty()) {
    // The leading comma relies on the line already holding a member. Requests s9 and d3 add
    // ,"sounds":["s9","d3"]; a stage frame without requests adds an empty list.
    line += ",\"sounds\":[";
    for (std::size_t i = 0; i < gSounds.size(); ++i) line += (i ? ",\"" : "\"") + gSounds[i] + "\"";
    line += "]";
  }
  // The line is the frame's last use of the requests.
  gSounds.clear();
}
