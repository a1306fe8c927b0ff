#pragma once
// MIDI learn: shift+click on a mixer strip arms its fader or pan control, and
// the next control change no controller profile claims becomes a binding in
// the song's MIDI map {cc, track name, "volume" or "pan"}, saved at once and
// undone like any edit. From then on that controller drives the engine
// parameter on every channel and from every input (the song's stored level
// does not change). Bindings are listed in a menu, where one (by its place)
// or all of them are forgotten; Escape cancels a pending learn.
//
// The map lives in the song; the engine link keeps the bindings to the edit's
// parameters. Message thread.
#include "song/Song.h"
#include "studio/CommandTable.h"
#include <functional>
#include <optional>
#include <vector>

namespace mivodaw::live
{
class MidiLearn
{
public:
    int learnTrack = -1;              // the track being learned; -1: no learn pending
    juce::String learnParam = "volume";

    // The mixer shows the armed control (strip -1: none).
    std::function<void (int strip, bool pan)> highlight;

    // Arms the strip's control; the status text, or nothing for a track the
    // song does not have (nothing is armed then). Arming again replaces the target.
    std::optional<juce::String> arm (const Song&, int track, bool pan);
    // A learn is pending on a track the song still has.
    bool pending (const Song&) const noexcept;
    // Escape: true when a learn was pending (then cancelled).
    bool cancel();

    // The song with the learned binding appended (nothing is de-duplicated)
    // and its status text; the learn is finished (the highlight cleared).
    std::pair<Song, juce::String> complete (const Song&, int controller);

    // The song without binding `index` (later ones move up); nothing for an
    // index past the map.
    static std::optional<Song> withoutBinding (const Song&, int index);
    static Song withoutBindings (const Song&);

    // The bindings menu: one line per binding in map order ("CC <n>  ->
    // <track>.<param>   (click to forget)", forgetting it by its place),
    // then a separator and "Forget ALL bindings"; the disabled hint when none.
    static std::vector<studio::MenuLine> menuLines (const Song&, std::function<void (int index)> forget,
                                                   std::function<void()> forgetAll);
};
} // namespace mivodaw::live
