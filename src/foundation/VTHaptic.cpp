/*
 * Plays impact haptics at once or through a throttle that remembers when the voice token last
 * fired. A throttled call reads the replaceable clock, compares the time with the table and, if it
 * passes, stores it and goes on to the plain impact. Generators, table and clock are
 * function-local statics, created on first use and shared by all callers without a lock.
 */
#include "src/foundation/VTHaptic.hpp"

#include <map>
#include <memory>

#include "platform/concurrency/Clock.hpp"

namespace VTHaptic {

namespace {
UIKit::UIImpactFeedbackGenerator& cached(UIKit::UIImpactFeedbackStyle style) {
    static std::map<UIKit::UIImpactFeedbackStyle, std::unique_ptr<UIKit::UIImpactFeedbackGenerator>>
        generators;
    auto& g = generators[style];
    if (!g) g = std::make_unique<UIKit::UIImpactFeedbackGenerator>(style);
    return *g;
}

std::map<Token, double>& lastImpacts() {
    static std::map<Token, double> table;
    return table;
}
}  // namespace

std::string_view toRaw(Token) {
    return "voice";
}

std::optional<Token> tokenFromRaw(std::string_view raw) {
    if (raw == "voice") return Token::voice;
    return std::nullopt;
}

std::function<double()>& clock() {
    static std::function<double()> c = [] { return Concurrency::currentMediaTime(); };
    return c;
}

void resetThrottle() {
    lastImpacts().clear();
}

void impact(UIKit::UIImpactFeedbackStyle style) {
    using S = UIKit::UIImpactFeedbackStyle;
    if (style == S::heavy || style == S::medium || style == S::soft) {
        cached(style).impactOccurred();
        return;
    }
    UIKit::UIImpactFeedbackGenerator(style).impactOccurred();
}

void impactThrottled(UIKit::UIImpactFeedbackStyle style, double minimumInterval) {
    const double now = clock()();
    auto& table = lastImpacts();
    // With no entry yet the call passes. For an interval of 0.5, a last impact at 5.0 blocks a
    // call at 5.3 but not one at 5.6. A blocked call leaves the stored time alone, so a steady
    // stream of calls still gets through now and then.
    if (auto it = table.find(Token::voice); it != table.end() && now - it->second < minimumInterval) return;
    table[Token::voice] = now;
    impact(style);
}

}  // namespace VTHaptic
