// AVX2 row operations: eight pixels per step, the scalar ones for the tail.
#include <immintrin.h>

#include <cstring>

#include "te_bitmap_kernels.h"

namespace {

// As in the SSE2 table: the C library's copy is the fastest plain move there is.
void copy_argb32_avx2(TteColor* dst, const TteColor* src, int count) {
  if (count > 0) std::memcpy(dst, src, size_t(count) * sizeof(TteColor));
}

void keycopy_argb32_avx2(TteColor* dst, const TteColor* src, int count) {
  const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
  const __m256i key = _mm256_set1_epi32(0x007F007F);
  const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    const __m256i isKey = _mm256_cmpeq_epi32(_mm256_and_si256(s, rgb), key);
    const int keyMask = _mm256_movemask_epi8(isKey);
    if (keyMask == -1) continue;
    const __m256i solid = _mm256_or_si256(s, opaque);
    __m256i* d = reinterpret_cast<__m256i*>(dst + i);
    if (keyMask == 0)
      _mm256_storeu_si256(d, solid);
    else
      _mm256_storeu_si256(d, _mm256_blendv_epi8(solid, _mm256_loadu_si256(d), isKey));
  }
  te_kernels_scalar::KeyCopy(dst + i, src + i, count - i);
}

// Each byte: ((256 - a) d + a s) >> 8 in 16-bit lanes. The sum is at most
// 256 * 255, so it fits an unsigned lane and the logical shift is the floor. The
// even bytes (blue, red) are masked in place and the odd ones (green, alpha) shifted
// down, so no unpacking or packing is needed. Alpha 255 is weighted as 256, which
// gives s exactly; alpha 0 gives d by the formula itself.
inline __m256i BlendEight(__m256i s, __m256i d) {
  const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
  const __m256i k256 = _mm256_set1_epi16(256);
  const __m256i alphaToWords = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1,
                                                3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
  __m256i a = _mm256_shuffle_epi8(s, alphaToWords);
  a = _mm256_sub_epi16(a, _mm256_cmpeq_epi16(a, lowBytes));
  const __m256i ia = _mm256_sub_epi16(k256, a);
  const __m256i rb = _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(d, lowBytes), ia),
                       _mm256_mullo_epi16(_mm256_and_si256(s, lowBytes), a)),
      8);
  const __m256i ag = _mm256_andnot_si256(
      lowBytes, _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(d, 8), ia),
                                 _mm256_mullo_epi16(_mm256_srli_epi16(s, 8), a)));
  return _mm256_or_si256(rb, ag);
}

void blend_argb32_on_argb32_avx2(TteColor* dst, const TteColor* src, int count) {
  const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    __m256i* dp = reinterpret_cast<__m256i*>(dst + i);
    // One test finds the groups that are all clear or all opaque: the first leave d,
    // the second replace it without reading it.
    if (!_mm256_testnzc_si256(s, alpha)) {
      if (!_mm256_testz_si256(s, alpha)) _mm256_storeu_si256(dp, s);
      continue;
    }
    _mm256_storeu_si256(dp, BlendEight(s, _mm256_loadu_si256(dp)));
  }
  te_kernels_scalar::Blend(dst + i, src + i, count - i);
}

// Eight pixels per gather; per step the next row's span is asked for two cache lines,
// the one after it for one.
void resample_argb32_avx2(TteColor* dst, const TteColor* row, const int32_t* columns, int count,
                          const TteColor* next, const TteColor* afterNext) {
  te_kernels_scalar::TteRowAhead ahead(next, columns, count), later(afterNext, columns, count);
  const int* base = reinterpret_cast<const int*>(row);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    ahead.Line();
    ahead.Line();
    later.Line();
    const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_i32gather_epi32(base, at, 4));
  }
  ahead.Rest();
  te_kernels_scalar::Resample(dst + i, row, columns + i, count - i, nullptr, nullptr);
}

}  // namespace

extern const TteRowKernels kRowKernelsAvx2{"avx2", copy_argb32_avx2, keycopy_argb32_avx2,
                                           blend_argb32_on_argb32_avx2, resample_argb32_avx2};
