// The common palette (data\CommonPalette.cplt4): the game-wide block, character and item
// definitions that every stage can inherit from and refer to.
#pragma once

#include "gamedata/palette_lists.h"
#include "records/record.h"

class cCommonPalette : public cRecord, public cPaletteLists {
 public:
  // The file has an empty record block before its lists.
  void RegisterMembers(unsigned version) override { ClearRegistration(); }
  void Blocks(cBlockVisitor& v) override { ListBlocks(v); }
  int Load(cRecordReader& file) override;
  void Save(cRecordWriter& file) override;
  // At least 2 entries per list, every entry validated.
  void Normalize();
};
