#pragma once
// The platform's integer scaling rule, shared by every drawing layer.

// a * b / c with a 64-bit intermediate, halves away from zero; -1 when c is 0
// or the result does not fit 32 bits.
int MulDiv(int a, int b, int c);
