// What the definitions a palette holds (characters, blocks and items) share: each takes the groups
// of values its inheritance switches name from a palette entry {m_cInheritSrc, m_nInheritIdx}, is
// read whole before it keeps any of it, and is repaired after reading and before saving.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/record.h"

// Def supplies kInheritGroups, UpgradeLoaded(file) (its own changes to older files, before it
// inherits; false when they leave a member outside its range), InheritGroup(group, source) and
// Validate(). The members are defined in palette_lists.h, where the palettes are known, and
// instantiated once for each definition.
template <class Def>
class cPaletteDef : public cRecord {
 public:
  // Read whole, then upgraded, given the inherited groups and repaired.
  int Load(cRecordReader& file) override;
  // Saved repaired.
  void Save(cRecordWriter& file) override;
  // Takes the switched-on groups from the palette entry.
  void Inherit();
};
