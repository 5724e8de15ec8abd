// The contact pass runs on every sub-step, so it must not allocate when nothing happens in it. This
// binary replaces the global operator new with one that counts, while a test asks it to, the
// allocations of the code it runs.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "play/objects/chara.h"
#include "play/objects/player.h"
#include "play/objects/shot.h"
#include "play/stage/chara_pass.h"
#include "play/stage/spawning.h"
#include "play/world/stage_world.h"
#include "tiny_stage.h"
#include "stage_world_access.h"

namespace {

std::atomic<bool> bCounting{false};
std::atomic<long> nAllocations{0};

void* Allocate(std::size_t n) {
  if (bCounting.load(std::memory_order_relaxed)) nAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}

void* AllocateAligned(std::size_t n, std::align_val_t a) {
  if (bCounting.load(std::memory_order_relaxed)) nAllocations.fetch_add(1, std::memory_order_relaxed);
  const std::size_t align = static_cast<std::size_t>(a);
  return std::aligned_alloc(align, (n + align - 1) / align * align);
}

// The allocations a pass over the world makes; its result goes to result.
long PassAllocations(cStageWorld& w, int& result) {
  nAllocations = 0;
  bCounting = true;
  result = RunCharaPass(w);
  bCounting = false;
  return nAllocations;
}

}  // namespace

void* operator new(std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) {
  if (void* p = AllocateAligned(n, a)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
  if (void* p = AllocateAligned(n, a)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

// The player and two foes that stand apart, with a shot of the player's in flight between them:
// every pass walks the sides and finds nothing. The first pass may make the lists' room; later
// passes reuse it. More foes than ever before make room once more, and then none again.
TEST(CharaPassAllocTest, APassWhereNothingTouchesAllocatesNothing) {
  cTinyStage stage(std::vector<std::string>(10, std::string(20, '.')), 1);
  cStageWorld& w = stage.world;
  w.MakePlayers(1);
  cPlayer& player = w.m_vPlayer.At(0);
  player.m_nKey = 0;
  player.m_bAppear = 1;
  player.m_hrContact.rc = player.m_hrShot.rc = RECTD{32, 32, 63, 63};
  FileChara(player);
  const auto foe = [&](int column) {
    cChara& c = stage.AddChara(column, 2);
    c.m_CharaDef.m_cSide = 1;
    c.m_bAppear = 1;
    c.m_nHp = 10;
    c.m_hrShot.rc = c.m_hrContact.rc = RECTD{c.m_dX, c.m_dY, c.m_dRight, c.m_dBottom};
    FileChara(c);
  };
  foe(8);
  foe(14);
  cShot shot;
  shot.SetWorld(w);
  shot.m_EdShot.m_cSide = 0;
  shot.m_EdShot.m_nPower = 1;
  shot.m_rcHit =
      RECTD{cTinyStage::CellX(11), cTinyStage::CellY(2), cTinyStage::CellX(11) + 15, cTinyStage::CellY(2) + 15};
  AddShot(w.m_lstShot, shot);

  int result = -1;
  ASSERT_EQ(RunCharaPass(w), 0);
  for (int pass = 0; pass < 3; ++pass) {
    EXPECT_EQ(PassAllocations(w, result), 0) << "pass " << pass;
    EXPECT_EQ(result, 0);
  }
  foe(17);
  ASSERT_EQ(RunCharaPass(w), 0);
  EXPECT_EQ(PassAllocations(w, result), 0) << "a third foe";
  EXPECT_EQ(result, 0);
  EXPECT_EQ(w.m_lstShot.size(), 1u) << "the shot hit nobody";
}

}  // namespace
