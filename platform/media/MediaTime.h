#pragma once

extern "C" {
#include <libavutil/mathematics.h>
#include <libavutil/rational.h>
}

#include <QString>

#include <algorithm>
#include <cstdint>

namespace platform {

// A point or length on a media timeline as an exact fraction: value / timescale seconds.
// Frame times (frame / 5), sample counts (samples / 44100) and output frames (k / 30) are
// compared exactly, so a cut at the voice's length never drifts by a rounding error.
struct MediaTime
{
    std::int64_t value = 0;
    std::int32_t timescale = 1;

    constexpr MediaTime() = default;
    constexpr MediaTime(std::int64_t v, std::int32_t scale) : value(v), timescale(scale > 0 ? scale : 1) {}

    static constexpr MediaTime zero() { return {0, 1}; }
    static MediaTime fromSeconds(double seconds, std::int32_t scale = 600000)
    {
        return {std::int64_t(seconds * scale + (seconds < 0 ? -0.5 : 0.5)), scale};
    }

    double seconds() const { return double(value) / timescale; }
    AVRational timeBase() const { return AVRational{1, timescale}; }

    // This time counted in another timescale, rounded as asked.
    std::int64_t in(std::int32_t scale, AVRounding rounding = AV_ROUND_NEAR_INF) const
    {
        return av_rescale_rnd(value, scale, timescale, AVRounding(rounding | AV_ROUND_PASS_MINMAX));
    }

    friend int compare(MediaTime a, MediaTime b) { return av_compare_ts(a.value, a.timeBase(), b.value, b.timeBase()); }
    friend bool operator==(MediaTime a, MediaTime b) { return compare(a, b) == 0; }
    friend bool operator<(MediaTime a, MediaTime b) { return compare(a, b) < 0; }
    friend bool operator<=(MediaTime a, MediaTime b) { return compare(a, b) <= 0; }
    friend bool operator>(MediaTime a, MediaTime b) { return compare(a, b) > 0; }
    friend bool operator>=(MediaTime a, MediaTime b) { return compare(a, b) >= 0; }

    // Sums and differences are exact in the finer of the two timescales when one divides
    // the other (the usual case); otherwise in their product's scale.
    friend MediaTime operator+(MediaTime a, MediaTime b)
    {
        const std::int32_t scale = commonScale(a.timescale, b.timescale);
        return {a.in(scale) + b.in(scale), scale};
    }
    friend MediaTime operator-(MediaTime a, MediaTime b)
    {
        const std::int32_t scale = commonScale(a.timescale, b.timescale);
        return {a.in(scale) - b.in(scale), scale};
    }

    QString toString() const { return QStringLiteral("%1/%2").arg(value).arg(timescale); }

private:
    static std::int32_t commonScale(std::int32_t a, std::int32_t b)
    {
        if (a % b == 0)
            return a;
        if (b % a == 0)
            return b;
        const std::int64_t product = std::int64_t(a) * b;
        return product <= INT32_MAX ? std::int32_t(product) : std::max(a, b);
    }
};

inline MediaTime minTime(MediaTime a, MediaTime b) { return b < a ? b : a; }
inline MediaTime maxTime(MediaTime a, MediaTime b) { return a < b ? b : a; }

// A stretch of a timeline: [start, start + duration).
struct MediaTimeRange
{
    MediaTime start;
    MediaTime duration;

    MediaTime end() const { return start + duration; }
    bool isEmpty() const { return duration <= MediaTime::zero(); }
    bool contains(MediaTime t) const { return start <= t && t < end(); }
};

} // namespace platform
