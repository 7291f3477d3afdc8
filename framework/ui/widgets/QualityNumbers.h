#pragma once
// The item qualities the widgets tell apart, by the configuration's quality
// numbers. Any other number is no quality.
namespace QualityNumber {
inline constexpr int B = 1;
inline constexpr int A = 2;
inline constexpr int S = 3;
inline constexpr int SS = 4;
inline constexpr bool IsQuality(int quality) { return quality >= B && quality <= SS; }
}  // namespace QualityNumber
