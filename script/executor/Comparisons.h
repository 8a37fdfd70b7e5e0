/*
 * Turns a three-way order into each comparison's truth by its sign alone: an order of -7 makes
 * Less, LessOrEqual and NotEqual true and the other three false.
 */
#pragma once
// How the comparison instructions read TValueUtils.Compare.
#include <cstdint>

namespace Zorbel::Comparisons {

constexpr bool Less(int32_t AOrder) { return AOrder < 0; }
constexpr bool LessOrEqual(int32_t AOrder) { return AOrder <= 0; }
constexpr bool Greater(int32_t AOrder) { return AOrder > 0; }
constexpr bool GreaterOrEqual(int32_t AOrder) { return AOrder >= 0; }
constexpr bool Equal(int32_t AOrder) { return AOrder == 0; }
constexpr bool NotEqual(int32_t AOrder) { return AOrder != 0; }

}  // namespace Zorbel::Comparisons
