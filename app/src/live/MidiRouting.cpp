/*
 * Sorts one message into a Route by testing in priority order and returning at the first match. A
 * default Route, whose kind is dropped, is the answer for whatever falls through. Nothing is
 * stored between calls.
 */
#include "live/MidiRouting.h"

namespace mivodaw::live
{
int padNoteFor (int key) noexcept
{
    // Tested before the grid rule, because the ranges overlap: key 41 stays 41, although its last
    // digit would give 36.
    if (key >= 36 && key <= 51)
        return key;
    const int column = key % 10;
    // Key 52 has column 2 and becomes 37; key 19 has column 9 and gives -1.
    if (key >= 11 && key <= 88 && column >= 1 && column <= 8)
        return 35 + column;
    return -1;
}

namespace
{
Route routeOf (Route::Kind kind, int number = 0, float value = 0.0f, const juce::String* action = nullptr) noexcept
{
    Route r;
    r.kind = kind;
    r.number = number;
    r.value = value;
    r.action = action;
    return r;
}
} // namespace

Route routeMessage (const juce::MidiMessage& m, bool clockFollow, const DeviceProfiles& profiles) noexcept
{
    using Kind = Route::Kind;
    Route r;
    const int size = m.getRawDataSize();
    if (size <= 0)
        return r;
    const auto* bytes = m.getRawData();
    const int status = bytes[0];

    // Comes before the size check below, since these messages are a single byte. With clock follow
    // off they reach that check and are dropped.
    if (clockFollow)
    {
        if (status == 0xf8)
            return routeOf (Kind::clockTick);
        if (status == 0xfa)
            return routeOf (Kind::clockStart);
        if (status == 0xfc)
            return routeOf (Kind::clockStop);
    }

    // Only whole channel messages from here on: a note or controller needs its two data bytes.
    const int type = status & 0xf0;
    if (status < 0x80 || status >= 0xf0 || size < 3)
        return r;
    const int channel = (status & 0x0f) + 1;
    const int data1 = bytes[1] & 0x7f, data2 = bytes[2] & 0x7f;
    const bool noteOn = type == 0x90 && data2 > 0;
    const bool noteOff = type == 0x80 || (type == 0x90 && data2 == 0);
    const bool control = type == 0xb0;

    // Note-offs skip the profiles, so releasing a claimed pad still ends up as a noteOff route.
    if (noteOn || control)
        if (const auto* action = findAction (profiles, noteOn, channel, data1))
        {
            if (*action == "pad.grid" && noteOn)
            {
                const int pad = padNoteFor (data1);
                if (pad < 0)
                    return r;
                return routeOf (Kind::padScene, pad);
            }
            // A claimed note-on sends 1.0 whatever its velocity; a control change is scaled, so
            // 127 gives 1.0 and 0 gives 0.0.
            return routeOf (Kind::controller, data1, control ? (float) data2 / 127.0f : 1.0f, action);
        }

    if (control)
        return routeOf (Kind::learn, data1, (float) data2 / 127.0f);
    if (noteOff)
        return routeOf (Kind::noteOff, data1);
    if (noteOn)
        return routeOf (Kind::noteOn, data1, (float) data2 / 127.0f);
    return r;
}
} // namespace mivodaw::live
