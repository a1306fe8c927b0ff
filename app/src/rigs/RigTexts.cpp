/*
 * Builds the text lines and song positions the rigs print or compare, and keeps no state between
 * calls. snapAliveBeat picks a beat and snapAliveText turns such a beat into transport text. The
 * lane and glass functions flatten an object's current fields into one line, while the remaining
 * ones apply naming rules or walk the meter map.
 */
#include "rigs/RigTexts.h"
#include "lanes/TrackLane.h"
#include "takes/GhostGlass.h"
#include "roll/RollModel.h"
#include "roll/RollPainter.h"
#include <cmath>

namespace mivodaw
{
double snapAliveBeat (const Song& song)
{
    // An empty meter map counts 4 beats a bar. Eight such bars give 32 beats and so beat 11.2; two
    // bars give 2.8, which is raised to 4.
    const double songBeats = song.meterMap.empty() ? song.lengthBars * 4.0 : song.barToBeat (song.lengthBars);
    return std::max (0.35 * songBeats, 4.0);
}

juce::String snapAliveText (double beat, double bpm)
{
    // Beat 11.2 at 120 bpm is 5.6 seconds, in bar 3 on beat 4: "3.4.1  |  0:05.6".
    const double seconds = bpm <= 1.0 ? beat * 60.0 : beat * 60.0 / bpm;
    const int bar = (int) (beat / 4.0) + 1;
    const int inBar = ((int) beat) % 4 + 1;
    const int minutes = (int) seconds / 60;
    const auto secs = juce::String (std::fmod (seconds, 60.0), 1).paddedLeft ('0', 4);
    return juce::String (bar) + "." + juce::String (inBar) + ".1  |  " + juce::String (minutes) + ":" + secs;
}

juce::String faceCaptureFileName (const juce::String& faceName)
{
    juce::String safe;
    // Letters outside ASCII become "_" as well. "EQ/../A." first turns into "EQ_.._A.", then
    // "EQ__._A.", and ends as "face_EQ__._A_.png".
    for (auto c : faceName)
        safe << ((juce::CharacterFunctions::isLetterOrDigit (c) && c < 128) || c == '_' || c == '-' || c == '.' ? c : (juce::juce_wchar) '_');
    // Dots are kept, but never two in a row: no file name reaches a parent.
    while (safe.contains (".."))
        safe = safe.replace ("..", "_.");
    // Nor a last dot that would meet the extension's.
    if (safe.endsWithChar ('.'))
        safe = safe.dropLastCharacters (1) + "_";
    return "face_" + safe + ".png";
}

juce::String snapLaneState (const TrackLane* lane)
{
    if (lane == nullptr)
        return {};
    const auto& cache = lane->paintCache;
    const auto* changes = lane->changes();
    const bool ghosts = changes != nullptr && (! changes->added.empty() || ! changes->removed.empty());
    const auto b = lane->getBounds();
    juce::String s;
    s << "sel=" << (int) lane->laneSelected << " lvl=" << juce::String (lane->meterLevel, 1)
      << " bloom=" << juce::String ((juce::int64) cache.animateUntil) << " dim=" << (int) (cache.ghostTarget > 0) << "/"
      << juce::String (cache.ghostFrom, 2) << " ghosts=" << (int) ghosts << " dirty=" << (int) lane->pictureStale
      << " over=" << (int) lane->isMouseOver (true) << " clip=" << lane->hitTop << ".." << lane->hitBottom << " b=" << b.getX()
      << " " << b.getY() << " " << b.getWidth() << " " << b.getHeight();
    return s;
}

juce::String snapGlassState (const GhostGlass& glass)
{
    juce::String rects;
    for (size_t i = 0; i < glass.panes.size() && i < 4; ++i)
    {
        const auto& r = glass.panes[i];
        rects << r.getX() << ":" << r.getY() << ":" << r.getWidth() << ":" << r.getHeight() << ";";
    }
    juce::String s;
    // n counts every pane, even when rects lists just the first four.
    s << "mode=" << glass.phase << "/" << glass.previousPhase << " n=" << (int) glass.panes.size()
      << " flash=" << (int) glass.verdictPanes.size() << " vis=" << (int) glass.isVisible()
      << " keys=" << glass.paneNames.joinIntoString (",") << " rects=" << rects;
    return s;
}

bool rigIsDrumTrackName (const juce::String& name)
{
    static const char* const words[] = { "kick", "snare", "hat", "hihat", "clap", "perc", "808", "tom", "rim", "ride",
                                         "crash", "cymbal", "shaker", "tamb", "cowbell", "clave", "drum", "kit", "conga", "bongo" };
    // The words match anywhere in the name, so "808 Bass" counts as a drum track.
    const auto lower = name.toLowerCase();
    for (const auto* w : words)
        if (lower.contains (w))
            return true;
    return false;
}

juce::String rigGmDrumName (int pitch)
{
    // The roll's drum lanes know the names; any other pitch is named as a note there.
    const auto name = roll::drumLaneName (pitch);
    return name == roll::RollModel::noteName (pitch) ? juce::String ("(note)") : name;
}

double rigBeatOfBar4 (const Song& song)
{
    double beats = 0.0, perBar = 4.0, lastBar = 0.0;
    for (const auto& m : song.meterMap)
    {
        // Points must be in bar order, as the loop stops at the first one at or after bar 4. With
        // 3/4 from bar 2 the result is 2 x 4 + 2 x 3 = 14; a change at bar 4 itself has no effect.
        if (m.bar >= 4.0)
            break;
        beats += (m.bar - lastBar) * perBar;
        perBar = m.den > 0 ? m.num * 4.0 / m.den : 4.0;
        lastBar = m.bar;
    }
    return beats + (4.0 - lastBar) * perBar;
}
} // namespace mivodaw
