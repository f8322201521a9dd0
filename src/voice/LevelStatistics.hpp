#pragma once

#include <vector>

// Loudness figures over a recording's RMS levels, in single precision; 0 for an empty list, and
// minus infinity where a level of 0 is taken.
namespace LevelStatistics {

// 20 * log10(mean).
float meanLevelDecibels(const std::vector<float>& levels);
// 20 * log10 of the level at index trunc((count - 1) * 0.5) of the sorted list.
float medianLevelDecibels(const std::vector<float>& levels);
// The same at index trunc((count - 1) * 0.9).
float p90LevelDecibels(const std::vector<float>& levels);

}  // namespace LevelStatistics
