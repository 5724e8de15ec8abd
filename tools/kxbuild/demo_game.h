// The demo game: a short story of four stages on a world map, two challenge worlds (one in two
// parts), music for every menu in MIDI and OGG, and a distinct sound for every system event. It is
// written over the small folder of BuildGameFolder, whose first stage and first map node it extends.
#pragma once

#include <filesystem>
#include <string>

class cDatabase;
class cStageData;
class cSystemData;

namespace kxbuild {

inline constexpr const char* kDemoTitle = "STAR RIDGE";

// Sound list entries of the stages' own sounds (1 is the small folder's).
enum : int { kDemoSoundChime = 2, kDemoSoundShot, kDemoSoundRoar, kDemoSoundJump };
// Music list entries: the six front-end slots' tunes are 1 to 6, then the stages'.
enum : int { kDemoBgmMeadow = 7, kDemoBgmKeep, kDemoBgmFortress, kDemoBgmGrotto, kDemoBgmChallenge };
// Animation list entries: a jump, an attack and a hurt pose (frame columns of the character sheet).
enum : int { kDemoAnimeJump = 1, kDemoAnimeAttack, kDemoAnimeHurt };
// Animation set entries: the cast's own, and one that steps once through a fall (the hit's flash, a
// slump, then lying; the columns of the fallen lord's sheet row) whatever the character does.
enum : int { kDemoAnimeSetCast = 0, kDemoAnimeSetFallen };
// Effect list entries: the spark where a character is hit.
enum : int { kDemoEffectSpark = 1 };
// Character effect list entries: a flash (a gem taken) and the hero's blink while a hit spares him.
enum : int { kDemoCharaFlash = 1, kDemoCharaBlink };
// After a hit the hero cannot be hurt for this many frames, and blinks meanwhile.
inline constexpr int kDemoMercyFrames = 60;

// The column of the meadow's '?' block, in its floor where a jump over the pit lands: it gives a
// heart.
inline constexpr int kDemoHeartColumn = 28;

// The common variable the first stage's question sets, and the value that opens the grotto; the
// one that marks the question asked.
inline constexpr int kDemoPathVar = 5;
inline constexpr int kDemoGrottoValue = 3;
inline constexpr int kDemoAskedVar = 6;

// The keep's lord: his HP, and the speed of his fireballs (tenths of a pixel a frame).
inline constexpr int kDemoLordHp = 40;
inline constexpr int kDemoFireballSpeed = 40;

// What play scores: a coin, a gem (from a '?' block), a foe defeated, the keep's lord defeated.
inline constexpr int kDemoCoinScore = 100;
inline constexpr int kDemoGemScore = 100;
inline constexpr int kDemoFoeScore = 200;
inline constexpr int kDemoLordScore = 5000;

// Writes the demo into dir (created when missing). False with a message in error when a file cannot
// be written.
bool BuildDemoGame(const std::filesystem::path& dir, std::string& error);

// The demo's database: its animations, effects, sword, picture, sounds and music list.
cDatabase MakeDemoDatabase();

// Every text the System record holds, in English, and the English setting on.
void SetEnglishTexts(cSystemData& system);

// The stages (each fills a stage record made with Init).
void BuildMeadow(cStageData& stage);    // story 1: the first stage with a question and a goal
void BuildFortress(cStageData& stage);  // story 2: shooters, a swordsman, platforms and items
void BuildGrotto(cStageData& stage);    // story 3: reached by one answer to the question
void BuildKeep(cStageData& stage);      // story 4: the boss; its clear returns to the title
// Challenge world `world`, part `part` (world 1 has two parts).
void BuildChallenge(cStageData& stage, int world, int part);

}  // namespace kxbuild
