#include "gamedata/common_palette.h"

#include <algorithm>

int cCommonPalette::Load(cRecordReader& file) {
  if (!cRecord::Load(file)) return 0;
  BlankFirstEntries();
  // Entries inherited while they loaded; from now on they are definitions of their own.
  for (cBlockDef& d : m_vBlockDef) std::fill(d.m_vInherit.begin(), d.m_vInherit.end(), 0);
  for (cCharaDef& d : m_vCharaDef) std::fill(d.m_vInherit.begin(), d.m_vInherit.end(), 0);
  for (cItemDef& d : m_vItemDef) std::fill(d.m_vInherit.begin(), d.m_vInherit.end(), 0);
  Normalize();
  return 1;
}

void cCommonPalette::Save(cRecordWriter& file) {
  Normalize();
  cRecord::Save(file);
}

void cCommonPalette::Normalize() {
  GrowLists();
  ValidateEntries();
}
