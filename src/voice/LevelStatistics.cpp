/*
 * Reduces linear RMS levels to one decibel figure, taken from their mean or from the level at a
 * given rank.
 */
#include "src/voice/LevelStatistics.hpp"

#include <algorithm>
#include <cmath>

namespace LevelStatistics {

namespace {
float levelAtFraction(std::vector<float> levels, float fraction) {
    // Without this, size() - 1 would wrap for an empty list.
    if (levels.empty()) return 0;
    std::sort(levels.begin(), levels.end());
    // With 4 levels, 3 * 0.5 = 1.5 truncates to index 1, the lower of the middle two.
    const auto index = static_cast<std::size_t>(static_cast<float>(levels.size() - 1) * fraction);
    return 20.0F * std::log10(levels[index]);
}
}  // namespace

float meanLevelDecibels(const std::vector<float>& levels) {
    if (levels.empty()) return 0;
    float sum = 0;
    for (const float v : levels) sum += v;
    return 20.0F * std::log10(sum / static_cast<float>(levels.size()));
}

float medianLevelDecibels(const std::vector<float>& levels) {
    return levelAtFraction(levels, 0.5F);
}
float p90LevelDecibels(const std::vector<float>& levels) {
    return levelAtFraction(levels, 0.9F);
}

}  // namespace LevelStatistics
