/*
 * Builds the lane, colour, overflow and clip menus as plain item lists from the state passed in,
 * with no callbacks in them. A choice comes back only as an id: colourForSwatchId and clipMenuEdit
 * subtract the base that the builders added to get the index again. Bases, choice tables and loop
 * counts therefore have to change together on both sides.
 */
#include "lanes/LaneMenus.h"
#include "lanes/LaneGeometry.h"
#include "theme/TrackColour.h"
#include <cmath>

namespace mivodaw::lanes
{
namespace
{
MenuItem item (juce::String caption, int id, bool enabled = true, bool ticked = false)
{
    MenuItem m;
    m.caption = std::move (caption);
    m.id = id;
    m.enabled = enabled;
    m.ticked = ticked;
    return m;
}

MenuItem separator()
{
    // Relies on a default-made MenuItem standing for a separator.
    return {};
}

MenuItem submenu (juce::String caption, MenuItems items)
{
    MenuItem m;
    m.caption = std::move (caption);
    m.submenu = std::move (items);
    return m;
}
} // namespace

juce::String sourceText (const SongTrack& t)
{
    return t.sourceRef.isNotEmpty() ? t.sourceRef : t.sourceKind;
}

MenuItems laneMenuItems (const LaneMenuInput& in)
{
    using namespace laneMenuId;
    MenuItems m;
    m.push_back (item ("Open piano roll", openRoll));
    m.push_back (separator());
    if (in.selectionHasItems)
    {
        // The list stays empty here; the id set below is what tells this entry from the other
        // submenus.
        m.push_back (submenu ("Selection", {}));
        m.back().id = selection;
        m.push_back (separator());
    }
    if (in.track != nullptr)
    {
        if (in.haveSoundMenu)
        {
            m.push_back (submenu ("Change sound (" + sourceText (*in.track) + ")", {}));
            m.back().id = changeSound;
        }
        m.push_back (item ("FX Rack (chain)", fxRack));
        m.push_back (item ("Face: " + sourceText (*in.track), faceInstrument));
        for (size_t i = 0; i < in.track->fx.size(); ++i)
        {
            const auto& fx = in.track->fx[i];
            // The id carries the effect's place in the chain: the third effect gets 1002, which
            // holds only while the chain keeps its order.
            m.push_back (item ("Face: " + (fx.id.isNotEmpty() ? fx.id : fx.type), faceBase + (int) i));
        }
        m.push_back (separator());
    }
    // From here a missing callback greys its item out, while the sound and colour submenus are
    // left out altogether.
    m.push_back (item ("Rename (or double-click the name)", renameTrack, in.haveRename));
    m.push_back (item ("Duplicate track", duplicateTrack, in.haveDuplicateTrack));
    m.push_back (item ("Mute", mute, in.haveMute, in.muteOn));
    m.push_back (item ("Solo", solo, in.haveSolo, in.soloOn));
    m.push_back (item ("Move up", moveUp, in.haveMoveTrack));
    m.push_back (item ("Move down", moveDown, in.haveMoveTrack));
    // The null test has to come first, as a lane without a song track still gets this menu.
    const bool hasNotes = in.track != nullptr && ! in.track->notes.empty();
    m.push_back (item ("Select all notes on this track", selectAllNotes, in.haveSelectAllNotes && hasNotes));
    m.push_back (separator());
    m.push_back (item ("Duplicate loop-region bars (append after)", duplicateLoopBars, in.haveDuplicateLoopBars));
    m.push_back (item ("Clear notes in loop region", clearLoopNotes, in.haveClearLoopNotes));
    m.push_back (separator());
    if (in.haveColour)
    {
        m.push_back (submenu ("Channel colour", colourSwatchItems()));
        m.back().id = channelColour;
    }
    m.push_back (item ("History of this lane (time machine)", history, in.haveHistory));
    m.push_back (item ("Delete track", deleteTrack));
    return m;
}

MenuItems colourSwatchItems()
{
    return theme::colourSwatchItems (laneMenuId::swatchBase, laneMenuId::autoColour, juce::String::repeatedString (" ", 10));
}

// Id 9003 gives swatch 3; autoColour, 9010, gives index 10, one past the ten swatches.
juce::String colourForSwatchId (int id) { return theme::swatchColour (id - laneMenuId::swatchBase); }

MenuItems moreChipItems (const MoreChipInput& in)
{
    MenuItems m;
    if (in.takes >= 1 && ! in.takesChipShown && in.haveTakesChip)
        m.push_back (item (juce::String (in.takes) + (in.takes == 1 ? " take..." : " takes..."), laneMenuId::moreTakes));
    if (in.modulators > 0 && ! in.modsChipShown && in.haveModsChip)
        m.push_back (item ("~" + juce::String (in.modulators) + " motion...", laneMenuId::moreMotion));
    // Sends have no shown flag, so they are listed whenever there are some, as a disabled line
    // that only informs.
    if (in.sends > 0)
        m.push_back (item ("sends: " + juce::String (in.sends), laneMenuId::moreSends, false));
    return m;
}

MenuItems clipMenuItems (const SongAudioClip& c, double songLengthBeats, double playheadBeat)
{
    using namespace clipMenuId;
    MenuItems gain, fadeIn, fadeOut, curve;
    for (int k = 0; k < 6; ++k)
    {
        const double v = clipGainChoices[k];
        // The cast to int loses nothing while the choices are whole numbers. A gain between
        // choices, such as -2 dB, leaves every entry unticked.
        gain.push_back (item (juce::String ((int) v) + " dB", gainBase + k, true, std::abs (c.gainDb - v) < 0.01));
    }
    // Same order as clipFadeChoices, which counts in quarter-note beats: 0.5 is "1/8" and 2.0 is
    // "1/2".
    const char* fadeNames[] = { "off", "1/8", "1/4", "1/2" };
    for (int k = 0; k < 4; ++k)
    {
        const double v = clipFadeChoices[k];
        fadeIn.push_back (item (fadeNames[k], fadeInBase + k, true, std::abs (c.fadeInBeats - v) < 0.01));
        fadeOut.push_back (item (fadeNames[k], fadeOutBase + k, true, std::abs (c.fadeOutBeats - v) < 0.01));
        const juce::String name (clipFadeCurves[k]);
        // An empty curve name counts as the first entry, "linear", so one entry is ticked for it
        // too.
        curve.push_back (item (name, curveBase + k, true, c.fadeCurve == name || (k == 0 && c.fadeCurve.isEmpty())));
    }

    const double end = c.startBeat + effectiveClipLength (c, songLengthBeats);
    // Keeps more than 0.1 beat on both sides: a clip from beat 4 to 8 can be split between 4.1 and
    // 7.9, ends excluded.
    const bool canSplit = playheadBeat > c.startBeat + 0.1 && playheadBeat < end - 0.1;
    return { submenu ("Clip gain (" + juce::String (c.gainDb, 1) + " dB)", gain),
             submenu ("Fade in", fadeIn),
             submenu ("Fade out", fadeOut),
             submenu ("Fade curve", curve),
             separator(),
             item ("Split at playhead", split, canSplit),
             item ("Duplicate clip", duplicate),
             item ("Remove clip", remove) };
}

std::optional<std::pair<int, double>> clipMenuEdit (int id, const SongAudioClip& c, double songLengthBeats,
                                                   double playheadBeat)
{
    using namespace clipMenuId;
    // Id 104 gives { 5, 3.0 }, the fifth gain choice. The 6 has to match the table's length, or
    // the index runs past it.
    if (id >= gainBase && id < gainBase + 6)
        return std::pair { 5, clipGainChoices[id - gainBase] };
    if (id >= fadeInBase && id < fadeInBase + 4)
        return std::pair { 3, clipFadeChoices[id - fadeInBase] };
    if (id >= fadeOutBase && id < fadeOutBase + 4)
        return std::pair { 4, clipFadeChoices[id - fadeOutBase] };
    // The value is a double, so the curve travels as its index: 402 gives { 9, 2.0 }, "concave".
    if (id >= curveBase && id < curveBase + 4)
        return std::pair { 9, (double) (id - curveBase) };
    if (id == split)
        return std::pair { 6, playheadBeat };
    // The value is the clip's end: a start of 4 and a length of 4 give 8.
    if (id == duplicate)
        return std::pair { 7, c.startBeat + effectiveClipLength (c, songLengthBeats) };
    if (id == remove)
        return std::pair { 8, 0.0 };
    // Ids outside the ranges ask for no edit, 0 included, which JUCE returns for a dismissed menu.
    return std::nullopt;
}

} // namespace mivodaw::lanes
