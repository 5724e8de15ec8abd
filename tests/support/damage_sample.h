// Which damaged forms of a file a damage sweep loads: every cut length and every corruption in the
// normal build; under the sanitizers, which make each load tens of times slower, a fixed spread of
// them (the same every run), so that a sweep stays well inside its time limit on a busy machine.
// Long randomised loops take the same switch (DamageSample::Sampled()) for their smaller fixed count.
// KX_TEST_SAMPLED=1 in the environment asks for the samples in any build, so that a sample can be
// checked in the normal build too.
//
//   for (std::size_t length : DamageSample::CutLengths(file.size())) ...
//   for (const DamageSample::Corruption& c : DamageSample::Corruptions(file.size(), values.size())) ...
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KX_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KX_TEST_SANITIZED 1
#endif
#endif

namespace DamageSample {

#ifdef KX_TEST_SANITIZED
inline constexpr bool kSampled = true;
#else
inline constexpr bool kSampled = false;
#endif

// Whether this run takes the samples: a sanitizer build, or KX_TEST_SAMPLED=1.
inline bool Sampled() {
  const char* asked = std::getenv("KX_TEST_SAMPLED");
  return kSampled || (asked && std::strcmp(asked, "1") == 0);
}

// At most this many cuts and this many corruptions per file when sampled. A load costs about the
// file's size, so a file larger than kFullSampleBytes gets proportionally fewer (at least an eighth).
inline constexpr std::size_t kCutBudget = 192;
inline constexpr std::size_t kCorruptionBudget = 768;
inline constexpr std::size_t kFullSampleBytes = 2048;

inline std::size_t BudgetFor(std::size_t budget, std::size_t size) {
  if (size <= kFullSampleBytes) return budget;
  return std::max(budget * kFullSampleBytes / size, budget / 8);
}

// Lengths 0 .. size - 1. Sampled: every length of the first and last bytes (the version word, the
// first counts, the last blocks and the trailer), an even spread over the rest.
inline std::vector<std::size_t> CutLengths(std::size_t size, bool sampled = Sampled()) {
  std::vector<std::size_t> lengths;
  const std::size_t budget = BudgetFor(kCutBudget, size);
  if (!sampled || size <= budget) {
    for (std::size_t n = 0; n < size; ++n) lengths.push_back(n);
    return lengths;
  }
  const std::size_t edge = std::min<std::size_t>(64, budget / 3);
  const std::size_t middle = size - 2 * edge, spread = budget - 2 * edge;
  const std::size_t step = (middle + spread - 1) / spread;
  for (std::size_t n = 0; n < edge; ++n) lengths.push_back(n);
  for (std::size_t n = edge; n < size - edge; n += step) lengths.push_back(n);
  for (std::size_t n = size - edge; n < size; ++n) lengths.push_back(n);
  return lengths;
}

// A 4-byte value written at byte `at` (after the version word); `value` indexes the caller's list.
struct Corruption {
  std::size_t at;
  std::size_t value;
};

// Every offset 4 .. size - 4 with every value. Sampled: every k-th pair of that sequence, with k
// prime to the number of values, so that the values take turns over offsets spread through the
// whole file.
inline std::vector<Corruption> Corruptions(std::size_t size, std::size_t values, bool sampled = Sampled()) {
  std::vector<Corruption> out;
  if (size < 8 || values == 0) return out;
  const std::size_t offsets = size - 7;
  const std::size_t total = offsets * values;
  const std::size_t budget = BudgetFor(kCorruptionBudget, size);
  std::size_t step = 1;
  if (sampled && total > budget) {
    step = (total + budget - 1) / budget;
    while (std::gcd(step, values) != 1) ++step;
  }
  for (std::size_t i = 0; i < total; i += step) out.push_back({4 + i / values, i % values});
  return out;
}

}  // namespace DamageSample
