// The compiler's vector types (GCC and Clang) that the row loops of the software device work in:
// SSE2 registers on x86-64, whatever the target has elsewhere. Plain operators on them give the
// same integer steps lane by lane as on scalars, so a row loop keeps every rounding rule exactly.
//
// A loop written for a lane set (Narrow or Wide) runs twice as wide where the processor has AVX2:
// lanes::Run picks the set once per call and runs the wide form inside one function built for AVX2.
// Everything that takes or returns a vector is KX_LANES_INLINE (lambdas: KX_LANES_LAMBDA), so that the
// wide form is inlined whole into that function in every build, optimised or not; nothing built
// without AVX ever handles a 32-byte vector.
#pragma once

#include <cstdint>
#include <cstring>

#define KX_LANES_INLINE __attribute__((always_inline)) inline
#define KX_LANES_LAMBDA __attribute__((always_inline))
// Clang checks a builtin's target where it is written, not where it is inlined, so the wide form
// is built by GCC only; with Clang every loop runs in the narrow lanes.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define KX_LANES_WIDE 1
#else
#define KX_LANES_WIDE 0
#endif

namespace lanes {

using u8x8 = std::uint8_t __attribute__((vector_size(8)));
using u8x16 = std::uint8_t __attribute__((vector_size(16)));
using u16x8 = std::uint16_t __attribute__((vector_size(16)));
using u32x4 = std::uint32_t __attribute__((vector_size(16)));
using u64x2 = std::uint64_t __attribute__((vector_size(16)));
using i8x16 = char __attribute__((vector_size(16)));
using i16x8 = short __attribute__((vector_size(16)));
using i32x4 = int __attribute__((vector_size(16)));
using f32x4 = float __attribute__((vector_size(16)));
using f64x2 = double __attribute__((vector_size(16)));
using u8x32 = std::uint8_t __attribute__((vector_size(32)));
using u16x16 = std::uint16_t __attribute__((vector_size(32)));
using u32x8 = std::uint32_t __attribute__((vector_size(32)));
using u64x4 = std::uint64_t __attribute__((vector_size(32)));
using i8x32 = char __attribute__((vector_size(32)));
using i16x16 = short __attribute__((vector_size(32)));
using i32x8 = int __attribute__((vector_size(32)));
using f32x8 = float __attribute__((vector_size(32)));

// The vector types of a loop: 16 bytes on every processor, or 32 inside a function built for AVX2.
struct Narrow {
  using u8 = u8x16;
  using u16 = u16x8;
  using i16 = i16x8;
  using u32 = u32x4;
  using i32 = i32x4;
  using f32 = f32x4;
  static constexpr bool kWide = false;
};
struct Wide {
  using u8 = u8x32;
  using u16 = u16x16;
  using i16 = i16x16;
  using u32 = u32x8;
  using i32 = i32x8;
  using f32 = f32x8;
  static constexpr bool kWide = true;
};

// Whether lanes::Run takes the wide lanes: the processor has AVX2, and no test has turned them off.
bool WideOn();
// Tests run each loop in both lane sets.
void SetWideOn(bool on);

#if KX_LANES_WIDE
// f(Wide{}) inside one function built for AVX2.
template <typename F>
__attribute__((target("avx2"), flatten, noinline)) void RunWide(F& f) {
  f(Wide{});
}
#endif

// f(Wide{}) where the wide lanes are on, f(Narrow{}) elsewhere. Whatever f calls is built into the
// wide form too, so a slow fallback belongs outside it.
template <typename F>
inline void Run(F&& f) {
#if KX_LANES_WIDE
  if (WideOn()) return RunWide(f);
#endif
  f(Narrow{});
}

template <typename V, typename T>
KX_LANES_INLINE V Load(const T* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <typename T, typename V>
KX_LANES_INLINE void Store(T* p, V v) {
  std::memcpy(p, &v, sizeof v);
}

// One bit per byte of a vector, the lowest byte's in bit 0.
template <typename M>
KX_LANES_INLINE unsigned ByteBits(M mask) {
#if KX_LANES_WIDE
  // The 32-byte form only ever runs inlined into a function built for AVX2.
  if constexpr (sizeof(M) == 32)
    return static_cast<unsigned>(__builtin_ia32_pmovmskb256(reinterpret_cast<i8x32>(mask)));
  else return static_cast<unsigned>(__builtin_ia32_pmovmskb128(reinterpret_cast<i8x16>(mask)));
#else
  unsigned bits = 0;
  for (unsigned i = 0; i < sizeof(M); ++i) bits |= (reinterpret_cast<const std::uint8_t*>(&mask)[i] >> 7) << i;
  return bits;
#endif
}

// True when every lane of a comparison's mask is set.
template <typename M>
KX_LANES_INLINE bool All(M mask) {
  return ByteBits(mask) == (sizeof(M) == 32 ? 0xFFFFFFFFu : 0xFFFFu);
}
// True when no lane of a comparison's mask is set.
template <typename M>
KX_LANES_INLINE bool None(M mask) {
  return ByteBits(mask) == 0;
}

// The high half of each 16-bit product, (a * b) >> 16.
template <typename V>
KX_LANES_INLINE V MulHigh(V a, V b) {
#if KX_LANES_WIDE
  if constexpr (sizeof(V) == 32)
    return reinterpret_cast<V>(__builtin_ia32_pmulhuw256(reinterpret_cast<i16x16>(a), reinterpret_cast<i16x16>(b)));
  else return reinterpret_cast<V>(__builtin_ia32_pmulhuw128(reinterpret_cast<i16x8>(a), reinterpret_cast<i16x8>(b)));
#else
  using W = std::uint32_t __attribute__((vector_size(sizeof(V) * 2)));
  const W p = __builtin_convertvector(a, W) * __builtin_convertvector(b, W);
  return __builtin_convertvector(p >> 16, V);
#endif
}

// a - b of each 16-bit lane, 0 where b is larger.
template <typename V>
KX_LANES_INLINE V SubSat(V a, V b) {
#if KX_LANES_WIDE
  if constexpr (sizeof(V) == 32)
    return reinterpret_cast<V>(__builtin_ia32_psubusw256(reinterpret_cast<i16x16>(a), reinterpret_cast<i16x16>(b)));
  else return reinterpret_cast<V>(__builtin_ia32_psubusw128(reinterpret_cast<i16x8>(a), reinterpret_cast<i16x8>(b)));
#else
  return a > b ? a - b : V{};
#endif
}

// A comparison's lanes (all ones or zero) as a mask of the lane type.
template <typename V, typename M>
KX_LANES_INLINE V Mask(M m) {
  return reinterpret_cast<V>(m);
}

// Lanes of a where the mask is set, of b elsewhere.
template <typename V>
KX_LANES_INLINE V Select(V mask, V a, V b) {
  return (mask & a) | (~mask & b);
}

// A row of n pixels through a kernel that takes whole vectors: full vectors in place, the last few
// through a small buffer, so that one kernel serves the whole row. f(dst, src) returns the new dst.
template <typename V, typename T, typename F>
KX_LANES_INLINE void Rows2(T* dst, const T* src, long long n, F f) {
  constexpr long long k = sizeof(V) / sizeof(T);
  long long i = 0;
  for (; i + k <= n; i += k) Store(dst + i, f(Load<V>(dst + i), Load<V>(src + i)));
  if (i < n) {
    T d[k] = {}, s[k] = {};
    const std::size_t bytes = static_cast<std::size_t>(n - i) * sizeof(T);
    std::memcpy(d, dst + i, bytes);
    std::memcpy(s, src + i, bytes);
    Store(d, f(Load<V>(d), Load<V>(s)));
    std::memcpy(dst + i, d, bytes);
  }
}

}  // namespace lanes
