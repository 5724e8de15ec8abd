// The compiler's vector types (GCC and Clang) that the row loops of the software device work in:
// SSE2 registers on x86-64, whatever the target has elsewhere. Plain operators on them give the
// same integer steps lane by lane as on scalars, so a row loop keeps every rounding rule exactly.
#pragma once

#include <cstdint>
#include <cstring>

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

template <typename V, typename T>
inline V Load(const T* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <typename T, typename V>
inline void Store(T* p, V v) {
  std::memcpy(p, &v, sizeof v);
}

// True when every lane of a comparison's mask is set.
template <typename M>
inline bool All(M mask) {
#if defined(__SSE2__)
  return __builtin_ia32_pmovmskb128(reinterpret_cast<i8x16>(mask)) == 0xFFFF;
#else
  const u64x2 q = reinterpret_cast<u64x2>(mask);
  return (q[0] & q[1]) == ~std::uint64_t{0};
#endif
}
// True when no lane of a comparison's mask is set.
template <typename M>
inline bool None(M mask) {
#if defined(__SSE2__)
  return __builtin_ia32_pmovmskb128(reinterpret_cast<i8x16>(mask)) == 0;
#else
  const u64x2 q = reinterpret_cast<u64x2>(mask);
  return (q[0] | q[1]) == 0;
#endif
}

// The high half of each 16-bit product, (a * b) >> 16.
inline u16x8 MulHigh(u16x8 a, u16x8 b) {
#if defined(__SSE2__)
  return reinterpret_cast<u16x8>(__builtin_ia32_pmulhuw128(reinterpret_cast<i16x8>(a), reinterpret_cast<i16x8>(b)));
#else
  using u32x8 = std::uint32_t __attribute__((vector_size(32)));
  const u32x8 p = __builtin_convertvector(a, u32x8) * __builtin_convertvector(b, u32x8);
  return __builtin_convertvector(p >> 16, u16x8);
#endif
}

// A comparison's lanes (all ones or zero) as a mask of the lane type.
template <typename V, typename M>
inline V Mask(M m) {
  return reinterpret_cast<V>(m);
}

// Lanes of a where the mask is set, of b elsewhere.
template <typename V>
inline V Select(V mask, V a, V b) {
  return (mask & a) | (~mask & b);
}

// A row of n pixels through a kernel that takes whole vectors: full vectors in place, the last few
// through a small buffer, so that one kernel serves the whole row. f(dst, src) returns the new dst.
template <typename V, typename T, typename F>
inline void Rows2(T* dst, const T* src, long long n, F f) {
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
