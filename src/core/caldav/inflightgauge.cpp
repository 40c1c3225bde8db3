#include "core/caldav/inflightgauge.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace mv::caldav {

namespace {

// Answers a round is judged on: enough that one slow answer does not decide.
int roundOf(int window) {
    return std::max(3 * window, 12);
}

// Requests waiting at the server, estimated (as TCP Vegas does) from how much slower a
// round's answers come than one at a time: below the first, one more may go; above the
// second, fewer.
constexpr double kGrowBelow = 0.3;
constexpr double kShrinkAbove = 0.6;
// Rounds before trying one more after a step down; doubled each time the same step proves
// too much again, so that a server that works one request at a time is probed seldom.
constexpr int kHoldRounds = 8;
constexpr int kMaxHoldRounds = 64;

} // namespace

int InFlightGauge::window(const QByteArray& verb, int bound) const {
    return std::clamp(kinds_.value(verb).window, 1, std::max(1, bound));
}

void InFlightGauge::answered(const QByteArray& verb, double ms, int bound) {
    if (bound <= 1 || !(ms >= 0))
        return;
    Kind& k = kinds_[verb];
    k.window = std::clamp(k.window, 1, bound);
    k.sum += ms;
    if (++k.count < roundOf(k.window))
        return;
    const double mean = k.sum / k.count;
    k.sum = 0;
    k.count = 0;
    if (mean <= 0)
        return;
    // Only rounds with one under way tell the time alone, smoothed so that neither a lucky
    // round nor a server slowing over the run misleads the comparison for long. (The least of
    // all rounds would sink below the truth with every noisy round and shrink in vain.)
    if (k.window == 1)
        k.alone = k.alone > 0 ? (k.alone + mean) / 2 : mean;
    const double waiting = k.window * (1.0 - k.alone / mean);
    // Two slow rounds in a row take fewer: one alone may be chance.
    if (waiting > kShrinkAbove && k.window > 1) {
        if (!std::exchange(k.slowBefore, true))
            return;
        const int fits = int(std::lround(k.window * k.alone / mean));
        k.window = std::clamp(fits, 1, k.window - 1);
        k.backoff = k.window == k.steppedTo ? std::min(2 * k.backoff, kMaxHoldRounds) : kHoldRounds;
        k.steppedTo = k.window;
        k.hold = k.backoff;
        k.slowBefore = false;
        return;
    }
    k.slowBefore = false;
    if (k.hold > 0)
        --k.hold;
    else if (waiting < kGrowBelow && k.window < bound)
        ++k.window;
}

} // namespace mv::caldav
