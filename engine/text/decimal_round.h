#pragma once
// Rounding on the decimal digits of a binary floating-point value, the way the
// game's decimal arithmetic does it: a float is first read with its 7 significant
// digits and a double with 15, so 0.3f rounded up at one place stays 0.3 (its
// binary value, 0.300000012, would give 0.4).
namespace engine {

// Rounds away from zero at `digits` decimals (0 or more): ceiling for a value of 0
// or more, floor for a negative one, on those decimal digits.
float RoundUpDecimal(float value, int digits);
double RoundUpDecimal(double value, int digits);

}  // namespace engine
