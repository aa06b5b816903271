/*
 * Computes a * b / c on the unsigned magnitudes of a 64-bit product and reapplies the sign at the
 * end, so rounding is symmetric.
 */
#include "platform/core/Arith.h"

#include <climits>
#include <cstdint>

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const int64_t product = static_cast<int64_t>(a) * b;
  const bool negative = (product < 0) != (c < 0);
  const uint64_t num = product < 0 ? 0 - static_cast<uint64_t>(product) : static_cast<uint64_t>(product);
  const uint64_t den = c < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(c)) : static_cast<uint64_t>(c);
  // Halves away from zero: round the magnitude half up.
  const uint64_t q = num / den + ((num % den) * 2 >= den ? 1 : 0);
  if (negative) {
    // The negative side admits one more value, so INT_MIN fits; for example, MulDiv(-5, 3, 2)
    // gives -8.
    if (q > static_cast<uint64_t>(INT_MAX) + 1) return -1;
    return static_cast<int>(0 - static_cast<int64_t>(q));
  }
  if (q > static_cast<uint64_t>(INT_MAX)) return -1;
  return static_cast<int>(q);
}
