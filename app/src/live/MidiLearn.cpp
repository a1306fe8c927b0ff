/*
 * Keeps one pending learn target (track index and parameter) and builds edited copies of the song
 * from it. The usual path is arm, then pending as the check, then complete or cancel. No method
 * changes the song it is given: the caller has to adopt the returned copy.
 */
#include "live/MidiLearn.h"

namespace mivodaw::live
{
std::optional<juce::String> MidiLearn::arm (const Song& song, int track, bool pan)
{
    // A bad index returns before any state is touched, so a learn that was already pending stays
    // pending.
    if (! juce::isPositiveAndBelow (track, (int) song.tracks.size()))
        return std::nullopt;
    learnTrack = track;
    learnParam = pan ? "pan" : "volume";
    if (highlight)
        highlight (track, pan);
    return "MIDI learn: move a knob/fader on your controller -> " + song.tracks[(size_t) track].name + (pan ? " pan" : " volume")
           + "  (esc cancels)";
}

bool MidiLearn::pending (const Song& song) const noexcept
{
    // Checked against the song passed in, because the track count can shrink after arming.
    return juce::isPositiveAndBelow (learnTrack, (int) song.tracks.size());
}

bool MidiLearn::cancel()
{
    // Tests only the sign, unlike pending: a learn whose track has since gone still counts as
    // cancelled, and its highlight is cleared.
    if (learnTrack < 0)
        return false;
    learnTrack = -1;
    if (highlight)
        highlight (-1, false);
    return true;
}

std::pair<Song, juce::String> MidiLearn::complete (const Song& song, int controller)
{
    auto next = song;
    // Indexes without a check, so pending must hold for this same song. The reference points into
    // the caller's song, so it survives the reset of learnTrack and the move of next.
    const auto& name = song.tracks[(size_t) learnTrack].name;
    SongMidiMapping m;
    m.cc = controller;
    m.track = name;
    m.param = learnParam;
    next.midiMap.push_back (m);
    learnTrack = -1;
    if (highlight)
        highlight (-1, false);
    return { std::move (next), "learned: CC" + juce::String (controller) + " -> " + name + "." + learnParam };
}

std::optional<Song> MidiLearn::withoutBinding (const Song& song, int index)
{
    if (! juce::isPositiveAndBelow (index, (int) song.midiMap.size()))
        return std::nullopt;
    auto next = song;
    // With three bindings, erasing index 1 makes the old index 2 the new 1, so indices taken
    // earlier no longer fit.
    next.midiMap.erase (next.midiMap.begin() + index);
    return next;
}

Song MidiLearn::withoutBindings (const Song& song)
{
    auto next = song;
    next.midiMap.clear();
    return next;
}

std::vector<studio::MenuLine> MidiLearn::menuLines (const Song& song, std::function<void (int index)> forget,
                                                   std::function<void()> forgetAll)
{
    std::vector<studio::MenuLine> lines;
    const auto& map = song.midiMap;
    if (map.empty())
    {
        lines.push_back ({ "(none learned - shift+click a mixer strip)", false, false, false, {} });
        return lines;
    }
    for (int i = 0; i < (int) map.size(); ++i)
    {
        const auto& m = map[(size_t) i];
        studio::MenuLine line;
        line.caption = "CC " + juce::String (m.cc) + "  ->  " + m.track + "." + m.param + "   (click to forget)";
        // The line remembers its position, not the binding, so the menu must be rebuilt after the
        // map changes.
        line.action = [forget, i] { if (forget) forget (i); };
        lines.push_back (std::move (line));
    }
    lines.push_back ({ {}, true, false, true, {} });
    studio::MenuLine all;
    all.caption = "Forget ALL bindings";
    all.action = [forgetAll] { if (forgetAll) forgetAll(); };
    lines.push_back (std::move (all));
    return lines;
}
} // namespace mivodaw::live
