/*
 * Keeps a brightness per lamp between paints and moves it toward on or off by the time elapsed
 * since that lamp was last asked for. Drawing derives the lamp's key, takes one fade step, then
 * paints the dark lamp, the lit one, or a blend. Nothing here schedules repaints, so a fade
 * advances only as often as the caller paints.
 */
#include "theme/StatusLed.h"
#include "theme/Hardware.h"
#include "theme/OpaqueCopy.h"
#include "theme/UiClock.h"
#include <cmath>
#include <unordered_map>

namespace theme
{
bool stillFrames = false;

namespace
{
// A lastMs of 0 marks a lamp not seen before, which starts at its target instead of fading in.
struct Fade
{
    float level = 0.0f;
    juce::uint32 lastMs = 0;
};

std::unordered_map<std::uint64_t, Fade>& fades()
{
    static std::unordered_map<std::uint64_t, Fade> map;
    return map;
}
} // namespace

std::uint64_t statusLedKey (juce::Colour colour, float cx, float cy, float r)
{
    // Rounds to quarter pixels (10.25 becomes 41), and the radius to tenths, so tiny float
    // differences still find the same lamp.
    const auto q = [] (float v, float scale) { return (std::uint64_t) (std::int64_t) std::lround (v * scale); };
    return (q (cx, 4.0f) << 40) ^ (q (cy, 4.0f) << 20) ^ (std::uint64_t) colour.getARGB() ^ (q (r, 10.0f) << 8);
}

size_t statusLedMemorySize() { return fades().size(); }

float statusLedLevel (juce::Colour colour, bool on, float cx, float cy, float r)
{
    auto& map = fades();
    const auto now = nowMs();
    auto& fade = map[statusLedKey (colour, cx, cy, r)];
    const float target = on ? 1.0f : 0.0f;
    float dt = 0.0f;
    // The unsigned difference stays right when the millisecond counter wraps. The 200 ms cap keeps
    // a lamp left unpainted for long from jumping.
    if (fade.lastMs == 0)
        fade.level = target;
    else
        dt = (float) std::min<juce::uint32> (now - fade.lastMs, 200u);
    fade.lastMs = now;

    // Exponential approach, quicker on than off: after 60 ms a lamp switched on from 0 reaches
    // about 0.63, while one switched off from 1 needs 180 ms to fall to 0.37.
    if (stillFrames)
        fade.level = target;
    else
        fade.level += (target - fade.level) * (1.0f - std::exp (-dt / (on ? 60.0f : 180.0f)));

    // Copied out first, because clearing the map destroys the entry that `fade` refers to. Lamps
    // forgotten this way restart at their target.
    const float level = fade.level;
    if (map.size() > 4096)
        map.clear();
    return level;
}

void drawStatusLed (juce::Graphics& g, juce::Colour colour, bool on, float cx, float cy, float r)
{
    const float level = statusLedLevel (colour, on, cx, cy, r);
    if (level < 0.02f)
    {
        drawLed (g, colour, false, cx, cy, r);
        return;
    }
    if (level > 0.98f)
    {
        drawLitLed (g, colour, cx, cy, r);
        return;
    }
    // The dark lamp goes underneath, and the lit one covers it at `level` opacity.
    drawLed (g, colour, false, cx, cy, r);
    // The layer is as large as the clip: held to the lamp and its glow.
    paintWithin (g, { (int) (cx - 3 * r) - 1, (int) (cy - 3 * r) - 1, (int) (6 * r) + 3, (int) (6 * r) + 3 }, [&]
    {
        g.beginTransparencyLayer (level);
        drawLitLed (g, colour, cx, cy, r);
        g.endTransparencyLayer();
    });
}
} // namespace theme
