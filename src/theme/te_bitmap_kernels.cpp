// Scalar row operations and the dispatch table.
//
// Kernel naming: <operation>_<instruction set> in te_bitmap_kernels_<set>.cpp,
// each file compiled with its own -m flag and exporting one TteRowKernels table;
// only this file decides, once, which table runs.
#include "te_bitmap_kernels.h"

#include <cstring>

namespace te_kernels_scalar {

void Copy(TteColor* dst, const TteColor* src, int count) {
  for (int i = 0; i < count; ++i) dst[i] = src[i];
}

void KeyCopy(TteColor* dst, const TteColor* src, int count) {
  for (int i = 0; i < count; ++i)
    if (!IsKeyPixel(src[i])) dst[i] = src[i] | 0xFF000000u;
}

void Blend(TteColor* dst, const TteColor* src, int count) {
  for (int i = 0; i < count; ++i) dst[i] = BlendPixel(src[i], dst[i]);
}

// The next row's span is asked for a cache line per four pixels written, the one after
// it a line per eight: spread over the row, the requests overlap the loads instead of
// queueing up in one burst.
void Resample(TteColor* dst, const TteColor* row, const int32_t* columns, int count,
              const TteColor* next, const TteColor* afterNext) {
  TteRowAhead ahead(next, columns, count), later(afterNext, columns, count);
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    ahead.Line();
    if (i & 4) later.Line();
    const TteColor a = row[columns[i]], b = row[columns[i + 1]];
    const TteColor c = row[columns[i + 2]], d = row[columns[i + 3]];
    dst[i] = a;
    dst[i + 1] = b;
    dst[i + 2] = c;
    dst[i + 3] = d;
  }
  for (; i < count; ++i) dst[i] = row[columns[i]];
  ahead.Rest();
}

}  // namespace te_kernels_scalar

const TteRowKernels& ScalarRowKernels() {
  static const TteRowKernels kTable{"scalar", te_kernels_scalar::Copy, te_kernels_scalar::KeyCopy,
                                    te_kernels_scalar::Blend, te_kernels_scalar::Resample};
  return kTable;
}

#if defined(__x86_64__) || defined(__i386__)
extern const TteRowKernels kRowKernelsSse2;
extern const TteRowKernels kRowKernelsAvx2;

const TteRowKernels* Sse2RowKernels() {
  return __builtin_cpu_supports("sse2") ? &kRowKernelsSse2 : nullptr;
}
const TteRowKernels* Avx2RowKernels() {
  return __builtin_cpu_supports("avx2") ? &kRowKernelsAvx2 : nullptr;
}
#else
const TteRowKernels* Sse2RowKernels() { return nullptr; }
const TteRowKernels* Avx2RowKernels() { return nullptr; }
#endif

const TteRowKernels& RowKernels() {
  static const TteRowKernels* chosen = [] {
    if (const TteRowKernels* k = Avx2RowKernels()) return k;
    if (const TteRowKernels* k = Sse2RowKernels()) return k;
    return &ScalarRowKernels();
  }();
  return *chosen;
}
