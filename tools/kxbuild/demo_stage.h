// The demo stage: a floor with a gap and a pit, a player that walks and jumps by its flows, a
// walking enemy, a block of each effect kind, a block that gives an item, a placed item and a time
// limit. Its layout is fixed, so that scripted runs of it can be checked frame by frame.
#pragma once

class cStageData;

namespace kxbuild {

// Stage cells of the layout (the floor's top row, the gap, the pit, where the player starts).
inline constexpr int kDemoFloorRow = 12;
inline constexpr int kDemoGapColumn = 10;  // two cells wide
inline constexpr int kDemoPitColumn = 24;  // four cells wide
inline constexpr int kDemoPlayerColumn = 3;
inline constexpr int kDemoEffectColumn = 30;  // spring, no jump, speed, push left, push right, item
inline constexpr int kDemoTimeLimit = 300;
// The player's walking speed (tenths of a pixel a frame) and jump height (half blocks).
inline constexpr int kDemoWalkSpeed = 30;
inline constexpr int kDemoJumpHeight = 6;

// Fills the stage record's map, palette, placed characters and items, and settings.
void BuildDemoStage(cStageData& stage);

// The question of the fixture stages: pressing button 2 shows a message that holds the stage until
// one of three choices is decided; the chosen value (10, 20 or 30) goes to the flow's fA. Given
// to the stage's player.
inline constexpr int kQuestionValues[3] = {10, 20, 30};
void AddQuestion(cStageData& stage);

}  // namespace kxbuild
