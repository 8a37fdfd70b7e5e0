#pragma once
// The process-wide pseudo-random generator behind the scripts' Random routines: a 32-bit linear
// congruential generator, so a given seed always yields the same sequence. One seed is shared by
// all threads and advanced atomically; each draw is unique, but threads drawing at the same time
// see interleaved sequences.
#include <cstdint>

namespace Zorbel::Rtl {

// The generator's state. Setting it makes the following draws reproducible.
uint32_t RandSeed();
void SetRandSeed(uint32_t ASeed);

// Seeds the generator from an unpredictable source.
void Randomize();

// A number in 0 .. ARange - 1 for ARange > 0: the range, taken as an unsigned 32-bit number, is
// multiplied by the next 32-bit state and the upper 32 bits are kept. Ranges of 0 or less follow
// the same rule: 0 gives 0, a negative range a number that callers should not rely on.
int32_t Random(int32_t ARange);

// AMin + Random(AMax - AMin) with wrap-around arithmetic: AMin .. AMax - 1 when AMin < AMax.
int32_t RandomRange(int32_t AMin, int32_t AMax);

// One of 0, 0.00001, ..., 0.99999: Random(100000) / 100000 rounded to single precision.
float RandomFloat();

// A number between AMin and AMax (in either order): the centre plus the absolute width times a
// random fraction in [-0.5, 0.5), in single precision.
float RandomFloatRange(float AMin, float AMax);

}  // namespace Zorbel::Rtl
