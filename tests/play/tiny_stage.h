// A small hand-built stage for the object and collision tests: a block map drawn as text, the
// stage settings objects read, an installed world on the scene manager's input states, and
// characters made in its m_lstChara. Everything
// it changes is put back when it goes.
#pragma once

#include <string>
#include <vector>

#include "../support/test_world.h"
#include "gamedata/database.h"
#include "gamedata/stage_data.h"
#include "gamedata/system_data.h"
#include "play/objects/chara.h"
#include "play/stage/cmd_tables.h"
#include "play/world/stage_world.h"

// Map characters: '.' empty, '#' solid, 'X' deadly; a letter a..z is a solid block whose graphic
// number tells it apart (1 for 'a'). Every library is as at start while the stage lives, and again
// after it.
class cTinyStage {
  cTestWorld m_World;  // first: built before the stage, gone after it

 public:
  explicit cTinyStage(const std::vector<std::string>& rows, int hitCheckLevel = 1, double gravity = 0.4);
  ~cTinyStage();
  cTinyStage(const cTinyStage&) = delete;
  cTinyStage& operator=(const cTinyStage&) = delete;

  // A character at stage cell (column, row): flying kind, who operates it (0 a player's input),
  // giant scale; the next key.
  cChara& AddChara(int column, int row, int fly = 0, int operation = 1, int giant = 1);
  // A character of the definition (its flows included) at stage cell (column, row).
  cChara& AddChara(int column, int row, const cCharaDef& def);
  // The map cell of stage block (x, y).
  cMapBlock& Cell(int x, int y);
  // World pixel of the left (top) edge of stage column (row).
  static double CellX(int column) { return (column + 10) * 32.0; }
  static double CellY(int row) { return (row + 10) * 32.0; }

  cStageWorld world{m_World.Records(), PlayCmdTables()};

 private:
  int m_nNextKey = 1;
};

// Writes the lines to data/NAME when KX_UPDATE_GOLDENS is set; otherwise compares them with it
// and returns a description of the first difference ("" when equal).
std::string CompareGoldenLines(const std::string& name, const std::vector<std::string>& lines);
