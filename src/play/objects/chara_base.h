// The common base of the objects that run flows (characters and the player): the live copy of the
// definition, the flows as they run, four target slots and a parent with the back-references that
// keep them consistent, HP and SP, variables, knock-back, the jump, ride and contact state the
// block and contact passes keep, animation overlays, the running character effect and two hit
// rectangles.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "app/checked.h"
#include "app/input.h"
#include "gamedata/chara_def.h"
#include "gamedata/record_copy.h"
#include "play/flow/flow_run.h"
#include "play/objects/object.h"
#include "play/world/effect_state.h"

struct DDSURFACEDATA;
struct GRAPHICSRC;
class cCharaBase;
class cItem;
class cMapBlock;
class cShot;

// Frames in one of the tenths of a second that flow and animation times are given in.
inline constexpr std::int64_t kTicksPerTenth = 6;

// Another character refers to this object: its target slot 0..3, or as its parent (4).
struct CHARALINK {
  cCharaBase* lpChara = nullptr;
  std::int32_t nSlot = 0;
  bool operator==(const CHARALINK&) const = default;
};

// A shot refers to this object: as its target (0) or as the object that fired it (4).
enum : std::int32_t { SHOTLINK_TARGET = 0, SHOTLINK_SHOOTER = 4 };
struct SHOTLINK {
  cShot* lpShot = nullptr;
  std::int32_t nRole = 0;
  bool operator==(const SHOTLINK&) const = default;
};

// The small HP or SP gauge over a character: visible for nFrames drawn frames after a change.
struct GAUGESTATE {
  std::int32_t nFrames = 0;  // frames left
  double dChange = 0.0;      // pixels of the segment showing the last change (a gain is positive)
  double dStep = 0.0;        // what dChange loses per frame while it shrinks
  std::int32_t nBar = 0;     // pixels of the bar for the current value (50 for the maximum)
};

struct INVINCIBLEFROM {
  std::int32_t nKey = 0;    // the attacker
  std::int32_t nSteps = 0;  // sub-steps left
};

// An animation playing over the base animation; its creator builds the sequence.
struct ANIMEOVERLAY {
  ANIMEOVERLAY() = default;
  ANIMEOVERLAY(int anime, int scheduled, int left, int hold, int flowSerial)
      : nAnime(anime), bScheduled(scheduled), nLeft(left), nHold(hold), nFlowSerial(flowSerial) {}
  cAnimeSeq Seq;
  std::int32_t nAnime = 0;
  std::int32_t bScheduled = 0;  // started by a flow's schedule (else by the animation command)
  std::int32_t nLeft = 0;       // frames until the command it leads into starts
  std::int32_t nHold = 0;       // frames of that command
  std::int32_t nFlowSerial = -1;
  std::int32_t bPaused = 0;
};

// A position in a player's input history while a key sequence is matched: for each of the 19
// edge lists (10 directions, then 9 buttons) the entry and the frames of that entry's run up to
// the cursor's time. The present is entry 0 with all of its frames.
struct KEYCURSOR {
  std::int32_t nIndex[kDirEdgeLists + kButtonEdgeLists] = {};
  std::int32_t nCount[kDirEdgeLists + kButtonEdgeLists] = {};
};
// The cursor at the present of input.
KEYCURSOR KeyCursorNow(const cInputState& input);
// d frames toward the present (d > 0) or back in time (d <= 0), on every list.
void MoveKeyCursor(KEYCURSOR& cursor, const cInputState& input, int d);
// The direction list whose current run is on (1..8 as in the key conditions, 9 another
// combination), 0 when none.
int GetFirstEdgeList(const cInputState& input);
// The input of the first player of o's world, which every key sequence reads (the first input
// state while the world has no player yet); null before there is one.
const cInputState* FirstPlayerInput(const cCharaBase& o);

// Loop commands (character kind 39, item kind 24) replaced by the commands they repeat: p0 times
// the p1 commands after them. A flow stops growing at kMaxUnrolledCmds commands (the repeats that
// do not fit are cut and reported).
inline constexpr int kMaxUnrolledCmds = 65536;
// Unrolls the first loop command; 0 when there is none. cut counts the commands left out.
int ExpandFirstLoopCmd(std::vector<cFlowCmd>& cmds, std::int64_t* cut = nullptr);
void ExpandLoopCmds(std::vector<cFlowCmd>& cmds);

// The pass results: 0 go on, 1 the stage ends, 2 the object tested dies.
enum : int { PASS_GO_ON = 0, PASS_STAGE_END = 1, PASS_DIES = 2 };

// The members of cCharaBase, kept apart so that copies of them stay plain member copies while
// cCharaBase points the copied flow runs at the copy's own flows.
class cCharaBaseFields : public cObject {
 public:
  CheckedVector<cCharaBase*> m_vTarget;
  cCharaBase* m_lpParent = nullptr;
  CheckedVector<CHARALINK> m_vCharaLink;
  CheckedVector<SHOTLINK> m_vShotLink;
  std::int32_t m_bParentTriggers = 0;
  std::int8_t m_cParentTriggerArg = 0;
  cCharaDef m_CharaDef;
  std::int32_t m_nFlowSerial = 0;
  CheckedVector<cFlowRun> m_vFlowRun;
  CheckedVector<std::int8_t> m_vFlowIDRun;
  CheckedVector<std::int8_t> m_vFlowIDEnd;
  CheckedVector<std::int8_t> m_vFlowIDStart;
  std::int32_t m_bFlowIDEnd = 0;
  std::int32_t m_bFlowDelete = 0;
  double m_dHomeX = 0.0, m_dHomeY = 0.0;
  std::int32_t m_bAnimeReq = 0;
  std::int32_t m_nAnimeReq = 0;
  std::int32_t m_nAnimeReqPri = 0;
  double m_dImpactX = 0.0, m_dImpactY = 0.0;
  std::int32_t m_bImpacted = 0;
  double m_dImpactYApplied = 0.0;
  std::int32_t m_bMoveDisabled = 0;
  std::int32_t m_nWallSide = 0;  // 0 left, 1 right, -1 none
  std::int32_t m_bAirborne = 0;
  std::int32_t m_bRiseEnded = 0;
  std::int32_t m_bJumping = 0;
  std::int32_t m_bHeadHit = 0;
  std::int32_t m_nAirSteps = 0;
  cMapBlock* m_lpFloorBlock = nullptr;
  cMapBlock* m_lpLandBlock = nullptr;
  cMapBlock* m_lpPrevLandBlock = nullptr;
  std::int32_t m_nSettle = 0;
  std::int32_t m_bFixScreenX = 0, m_bFixScreenY = 0;
  std::int32_t m_nFixScreenX = 0, m_nFixScreenY = 0;
  std::int32_t m_nExprTemp = 0;
  std::int32_t m_bDead = 0;
  std::int32_t m_nDyingTime = 0;
  std::int32_t m_bContactL = 0, m_bContactR = 0, m_bContactT = 0, m_bContactB = 0;
  double m_dPushL = 0.0, m_dPushR = 0.0, m_dPushT = 0.0, m_dPushB = 0.0;
  std::int32_t m_bRideLost = 0;
  std::int32_t m_bRiding = 0;
  std::int32_t m_nRideKey = 0;
  double m_dRideX = 0.0, m_dRideY = 0.0, m_dRideRight = 0.0, m_dRideBottom = 0.0;
  RECTD m_rcPrev{};
  std::int32_t m_nHp = 0;
  GAUGESTATE m_HpGauge;
  std::int32_t m_nSp = 0;
  GAUGESTATE m_SpGauge;
  CheckedVector<std::int32_t> m_vVar;
  std::int32_t m_nInvincible = 0;
  std::list<INVINCIBLEFROM> m_lstInvincibleFrom;
  std::list<ANIMEOVERLAY> m_lstAnime;
  CHARAEFFECTSTATE m_CharaEffect;
  std::int32_t m_bVanish = 0;
  std::int32_t m_nSightPx = 0;
  HITRECT m_hrContact{};
  HITRECT m_hrShot{};
};

class cCharaBase : public cCharaBaseFields {
 public:
  cCharaBase();
  // Copies take every member, links included; links are made only for objects in their final
  // place, and a copy that goes away removes only references to itself.
  cCharaBase(const cCharaBase& source);
  cCharaBase& operator=(const cCharaBase& source);
  ~cCharaBase() override;

  void AnchorAfterScale(int newScale, int oldScale, int flag) override;
  void SetCentre(int x, int y) override;
  void SetCentreEndMove(int x, int y, cFlowCmdRun* move) override;
  void SetCentreX(int x) override;
  void SetCentreXEndMove(int x, cFlowCmdRun* move) override;
  void SetCentreY(int y) override;
  void SetCentreYEndMove(int y, cFlowCmdRun* move) override;

  virtual void Assign(const cCharaBase& source);
  virtual cItem* GetItem() { return nullptr; }
  // After a position change: clamp, follow with the camera; the limit code.
  virtual int OnMovedX() { return 0; }
  virtual int OnMovedY() { return 0; }
  // One step of the object's own movement; the subclass's result code.
  virtual int MoveX() { return 0; }
  virtual int MoveY() { return 0; }
  // The frame's flows; 1 when the object is gone.
  virtual int Update(int dying) { return 0; }
  // One tick of the jump command.
  virtual void Jump(cFlowCmdRun* move) {}

  // Before placement: the definition's copy (kept when def is null), links and flags cleared.
  void Reset(const cCharaDef* def, double homeX, double homeY, short cloneNo);
  // Right after the object is in its list: slot 0 targets the player, the summoner is the parent.
  void InitLinks(cCharaBase* summoner);
  // Puts target into slot (0..3) with its back-reference, releasing the old one; with
  // onlyWhenFound a null target leaves the slot as it is.
  void SetTarget(int slot, cCharaBase* target, int onlyWhenFound);
  // Drops every link to and from this object.
  void UnlinkAll();
  void AddCharaLink(cCharaBase* from, int slot);
  void RemoveCharaLink(cCharaBase* from, int slot);
  void AddShotLink(cShot* shot, int role);
  void RemoveShotLink(cShot* shot, int role);
  // Points the flow runs at this object's own flows and commands (after a copy).
  void RebindFlowRuns();
  // The flows' run-time state copied from another object, pointed at this object's flows.
  void AssignFlowRuns(const CheckedVector<cFlowRun>& other);
  // Builds the run-time flows. add 0: flows is this object's own flow list and every run is made
  // anew. add 1: the flows are copied into the list before position index (appended when index is
  // outside the list), with fresh runs beside them. Loops are unrolled first, and every command's
  // time, speed and start routine worked out. Returns the number of flows given.
  int AddFlows(std::vector<cFlow>& flows, int add, int index);
  // Stops the flow at index and removes it with its animation overlays.
  void RemoveFlow(int index);
  // Number 0: every flow and overlay, returning 0. Otherwise the flows with that flow number;
  // returns the index of the first removed, -1 when none.
  int RemoveFlowsByNo(int number);
  // Per frame, before the sub-steps: every flow may be tried and started again.
  void ResetFlowTriggers();
  // The key conditions of a flow as its trigger is tried: false stops the start.
  bool CheckFlowKeyConds(cFlowRun& run);
  // Whether the flow's key conditions, a sequence in time, match the first player's input history;
  // tolerance is the frames the start of a step may lie before the end of the one before it.
  bool EvalKeySequence(cFlowRun& run, int tolerance);
  // One key condition at the cursor; out gets the frame count of the match.
  bool MatchKeyCond(const cKeyCond& cond, const KEYCURSOR& cursor, const cInputState& input, int& out) const;
  // A key condition against the keys as they are now, never mirrored, frame limits ignored.
  static bool KeyCondHoldsNow(const cKeyCond& cond, const cInputState& input);
  // The animation overlays whose scheduled start is the current step of their running flow.
  void StartScheduledAnimes();
  // One tick of every running flow (key conditions were tried by the triggers): flows without
  // commands are stopped, paused and stopped-for-good ones skipped, and while dying only death
  // flows run. Returns 1 at once when the object must go: its HP fell to 0 or below in a flow that
  // is not a death flow (when not dying), or it vanished (with vanishEnds). The context fields are
  // null on return.
  int RunFlows(int dying, int vanishEnds);
  // End of the object's update: flows marked for deletion removed, the IDs of ended flows released.
  void EndFlowFrame();
  // The start of every update: this object's flows run now, no death check is pending, the moves
  // brake unless a command says otherwise, no animation is asked for, and the settle time runs.
  void BeginUpdate();
  // The end of every update: the sequence a command asked for (forced), else standing when the
  // object's own speeds are 0 (2 when flying).
  void UpdateBaseAnime();
  // Conditions on the object's states (kind 5), yes/no states (kind 6) and distances (kind 7).
  int CheckStatusCond2(const cCond& cond);
  int CheckStatusCond3(const cCond& cond);
  int CheckDistanceCond(const cCond& cond);
  // One distance condition's area on the screen in the palette colour it names, moved along by the
  // blink counter; 1 when something was drawn.
  int DrawDistanceCond(DDSURFACEDATA* target, const cCond& cond, int counter);
  // The facing is not changed by moves (only by turn commands and forced turns). The definition's
  // byte is read and written as stored, 1 meaning fixed: the switch commands, the conditions on the
  // object's switches and the moves all go through these two, so the reading is made here alone.
  bool IsFacingFixed() const { return m_CharaDef.m_bTurn != 0; }
  void SetFacingFixed(int fixed) { m_CharaDef.m_bTurn = static_cast<std::int8_t>(fixed); }

  void PlaceAtCell(int column, int row, int flag);
  void PlaceAtCellX(int column);
  void PlaceAtCellY(int row, int flag);
  void SetBodyHitRect(int bottom, int width, int height);
  void SetAnimeSet(int set, int forced);

  void ClearContacts();
  // pusher: the object that touched (null for blocks and the screen edge: speed 0).
  void SetContactLeft(const cObject* pusher);
  void SetContactRight(const cObject* pusher);
  void SetContactTop(const cObject* pusher);
  void SetContactBottom(const cObject* pusher);
  bool IsCrushedX() const;
  bool IsCrushedY() const;
  void ApplyGravityStep();
  bool IsOnBlock() const;
  void LandOnBlock();
  void HitBlockAbove();
  void EndRide(int flag);
  void SavePrevPos();
  void RestorePrevPos();
  void ApplyImpactY();
  void ClearImpactY();
  void DecayImpactX();
  void DecayImpactY();
  // Invincibility in sub-steps: general after any damage, and per attacker after contact damage.
  void StartInvincibleTime();
  void AddInvincibleFrom(int attackerKey);
  void TickInvincible();
  bool IsInvincible() const { return m_nInvincible > 0; }
  bool IsInvincibleTo(int attackerKey) const;
  // The damage an attack of this power does: a power of 0 or below is given back (it heals); a
  // defended attack does at least the minimum rule's damage but never more than its power.
  int CalcDamage(int power) const;
  // 1 when HP is 0 afterwards. Without force a loss leaves an invincible definition alone.
  int AddHp(std::int64_t delta, int force, int gauge);
  // 1 when the object has no SP at all.
  int AddSp(std::int64_t delta, int gauge);
  // The knock-back after resistance, at most 20 half blocks and never more than the impact given.
  int CalcImpact(int impact) const;
  void ApplyImpact(int impact, double dx, double dy, int& out);
  void ApplyBodyImpact(const cCharaBase& attacker, int& out);
  void ApplyShotImpact(const cShot& shot, int& out);
  // One hit; 1 when HP reached 0. damage reports 0 for an invincible definition.
  int TakeBodyDamage(const cCharaBase& attacker, int& damage, int& impact);
  int TakeShotDamage(const cShot& shot, int& damage, int& impact);
  void RaiseBodyHitTriggers(cCharaBase& attacker, int damage, int impact);
  void RaiseShotHitTriggers(const cShot& shot, int damage, int impact);
  // The live score grows by points and stays within 0..999999.
  void AddScore(std::int64_t points) const;
  // Death flows, score, the carried item to the player, the death effect. 1 when the stage is
  // ending: the object is then neither unlinked nor marked dead.
  int Die();

  void RaiseTrigger(int trigger) { StartFlowsByTrigger(trigger, nullptr, 0); }
  // Starts every flow of the trigger kind whose rules, conditions and key conditions allow it; with
  // a number of 1 or more only the flows of that flow number. A partner goes into the flow's
  // partner slot while its conditions are tried. Raised while another command runs, the dispatch
  // leaves the context fields as it found them.
  void StartFlowsByTrigger(int trigger, cCharaBase* partner, int number);

  int GiantScale() const { return m_CharaDef.m_cGiant; }

  // Drawing, once per drawn frame; noAdvance (every draw but the play frame's) stands the
  // animations and the character effect still. The target is the back buffer.
  // The sub-number to draw and the invincible tint of out.
  int GetDrawPicture(GRAPHICSRC& out);
  // The frame to draw from the base animation and the overlays, advancing them unless noAdvance.
  int AdvanceAnime(int noAdvance);
  void RemoveAnimesByFlow(int serial);
  void RemoveAnimesByNumber(int anime);
  // Pauses the flow's overlays (under the older rule, erases those whose command has run out).
  void StopAnimesByFlow(int serial);
  void ResumeAnimesByFlow(int serial);
  void Draw(DDSURFACEDATA* target, int noAdvance);
  // A dead object; 1 when its disappearance is over.
  int DrawDying(DDSURFACEDATA* target, int noAdvance);
  // The character effect one frame without drawing; 1 when it ended.
  int UpdateCharaEffect(int noAdvance);
  // The handler of the running effect's kind; an end sets the effect number to 0. 1 when it ended.
  int RunCharaEffect(DDSURFACEDATA* target, GRAPHICSRC* src, int noAdvance, int draw);
  // The picture's cell on its sheet is not the object's cell on the screen.
  bool IsEnlarged(const GRAPHICSRC& src) const;
  // The object's cell at screen size at (0, 0) of a work surface, opaque: stretched from the
  // drawing sheet when enlarged, else copied from the system-memory sheet; tinted by the picture's
  // blend when it has one.
  void DrawCellToWork(DDSURFACEDATA* work, const GRAPHICSRC& src);
  // The cell of the video-memory sheet at (0, 0) of a work surface, always through the blend.
  void CopyCellToWork(DDSURFACEDATA* work, const GRAPHICSRC& src);
  // After HP or SP changed by change; a change of 0, or a maximum of 0, starts nothing.
  void StartHpGauge(int change);
  void StartSpGauge(int change);
  void DrawHpGauge(DDSURFACEDATA* target);
  void DrawSpGauge(DDSURFACEDATA* target);
  void DrawGauge(DDSURFACEDATA* target, GAUGESTATE& gauge, int which);
};

// The overlay AdvanceAnime shows, or null for the base animation.
const ANIMEOVERLAY* ChooseAnimeOverlay(const std::list<ANIMEOVERLAY>& overlays);
// A hit rectangle of (w, h) in the 32-pixel cell, centred on the cell or standing on its bottom, as
// offsets from the body box's corner (bodyX, bodyY); base and current alike.
void LayoutHitRect(HITRECT& r, int bodyX, int bodyY, int w, int h, int bottom);
// The body box of (w, h) in the 32-pixel cell: centred across, and centred or standing on the
// cell's bottom.
void LayoutBody(int w, int h, int bottom, int& x, int& y);

// The stage's hit sizes of the player, or of the other characters: the contact box of hit-box kind
// 0 when walking and when flying (each centred or on the bottom), the second box, the shot box size
// of kind 2.
struct HITSIZES {
  int nWalkW, nWalkH;
  bool bWalkBottom;
  int nFlyW, nFlyH;
  bool bFlyBottom;
  int nSecondW, nSecondH;
  int nShotBoxW, nShotBoxH;
};
// The contact box by hit-box kind (0 by flight, 1 the second box, 2 the shot box size, 3 the whole
// cell; another kind leaves it as it is) and the shot box (the second box), around the body box's
// corner (bodyX, bodyY).
void LayoutHitRects(HITRECT& contact, HITRECT& shot, int hitBox, bool flying, int bodyX, int bodyY, const HITSIZES& s);

// The players of the world (m_vPlayer in order), then its characters (m_lstChara); null when none.
cCharaBase* FindObjectByKey(cStageWorld& w, int key);
// Whether position statuses take the feet: mode 1, or mode 2 for an object that does not fly.
int UseFootY(int mode, int flying);
// A setting in hundredths of a pixel per frame squared, made per sub-step of the world.
double AccelToStepUnit(const cStageWorld& w, std::int16_t value);
// The first vertical speed whose discrete rise under the sub-step gravity reaches h half blocks;
// operation 0 (a player's input) damps it under the older jump rule.
double CalcJumpSpeed(const cStageWorld& w, std::int8_t h, int operation);
// Sub-steps of the rise; 0 without gravity.
int CalcJumpRiseSteps(const cStageWorld& w, double speed);
// Tenths of a second of the rise, plus one.
int CalcJumpTime(const cStageWorld& w, std::int8_t h, int operation);
