// The start of the HP and SP gauges after a change; the drawing keeps them running.
#include <cstdint>

#include "play/objects/chara_base.h"

namespace {
constexpr int kGaugeFrames = 120;
constexpr int kGaugeLength = 50;

void StartGauge(GAUGESTATE& g, int change, std::int32_t value, std::int32_t max) {
  if (change == 0 || max == 0) return;
  g.nFrames = kGaugeFrames;
  g.nBar = static_cast<std::int32_t>(static_cast<std::int64_t>(value) * kGaugeLength / max);
  g.dLength = static_cast<double>(change) * kGaugeLength / max;
  g.dStep = g.dLength / 60;
}
}  // namespace

void cCharaBase::StartHpGauge(int change) { StartGauge(m_HpGauge, change, m_nHp, m_CharaDef.m_nMaxHp); }
void cCharaBase::StartSpGauge(int change) { StartGauge(m_SpGauge, change, m_nSp, m_CharaDef.m_nMaxSp); }
