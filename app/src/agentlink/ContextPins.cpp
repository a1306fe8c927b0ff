/*
 * Builds the pin strings for the next ask from the selection, merges them with the user's own and
 * splits them again for display. automaticPins writes key|label strings, mergedPins puts the
 * manual ones in front and compares the two kinds through pinNormalForm, and parsePinChip takes
 * one merged entry apart. A mention runs from mentionQuery through findMentionTargets to
 * completeMention, whose pin has the same form. No state is kept here: the caller owns the song,
 * the selection and the manual list, which addManualPin and unpinManual change in place.
 */
#include "agentlink/ContextPins.h"
#include <cmath>

namespace mivodaw
{
namespace
{
    bool pinTrackValid (const Song& song, int i) { return juce::isPositiveAndBelow (i, (int) song.tracks.size()); }
    // Indexes without a check, so pinTrackValid must have passed for i first.
    juce::String nameOf (const Song& song, int i) { return song.tracks[(size_t) i].name; }

    juce::String notesPin (const Song& song, int track, size_t count)
    {
        return "notes#" + juce::String (track) + "|" + nameOf (song, track) + " : " + juce::String ((int) count) + " notes";
    }

    // The first case that applies ends the search: the open roll, then the block's notes, then the
    // selected tracks. A roll on a valid track therefore hides a block selection, even when no
    // roll note is selected.
    void addFocus (juce::StringArray& out, const Song& song, const UiSelection& ui, int currentTrack)
    {
        if (ui.rollShowing && pinTrackValid (song, ui.rollTrack))
        {
            if (ui.rollNotes.empty())
                out.add ("track#" + juce::String (ui.rollTrack) + "|" + nameOf (song, ui.rollTrack));
            else
                out.add (notesPin (song, ui.rollTrack, ui.rollNotes.size()));
            return;
        }

        size_t tracksWithNotes = 0, total = 0;
        for (const auto& [track, notes] : ui.blockNotes)
            if (! notes.empty())
            {
                ++tracksWithNotes;
                total += notes.size();
            }
        // One to three tracks with notes get a pin each. From four on, one pin carries the totals:
        // 5 tracks of 10 notes give "notes|50 notes / 5 tracks".
        if (tracksWithNotes > 0 && tracksWithNotes < 4)
        {
            for (const auto& [track, notes] : ui.blockNotes)
                if (! notes.empty() && pinTrackValid (song, track))
                    out.add (notesPin (song, track, notes.size()));
            return;
        }
        if (tracksWithNotes >= 4)
        {
            out.add ("notes|" + juce::String ((int) total) + " notes / " + juce::String ((int) tracksWithNotes) + " tracks");
            return;
        }

        if (ui.trackSelectionLive && ! ui.selectedTracks.empty())
        {
            auto trackPin = [&song] (int t) { return "track#" + juce::String (t) + "|" + nameOf (song, t); };
            if (ui.selectedTracks.count (currentTrack) > 0 && pinTrackValid (song, currentTrack))
                out.add (trackPin (currentTrack));
            for (auto t : ui.selectedTracks)
                if (t != currentTrack && pinTrackValid (song, t))
                    out.add (trackPin (t));
        }
    }

    // Points into the song itself, so the result holds only while the song's tracks and buses stay
    // unchanged; null for an owner index out of range.
    const std::vector<SongFx>* rackChain (const Song& song, const UiSelection& ui)
    {
        switch (ui.rackTarget)
        {
            case UiSelection::RackTarget::master: return &song.master;
            case UiSelection::RackTarget::bus:
                return juce::isPositiveAndBelow (ui.rackOwner, (int) song.buses.size()) ? &song.buses[(size_t) ui.rackOwner].fx
                                                                                        : nullptr;
            case UiSelection::RackTarget::track:
                return pinTrackValid (song, ui.rackOwner) ? &song.tracks[(size_t) ui.rackOwner].fx : nullptr;
        }
        return nullptr;
    }
} // namespace

juce::String rackTargetLabel (const Song& song, const UiSelection& ui)
{
    if (! ui.rackHasSong)
        return {};
    switch (ui.rackTarget)
    {
        case UiSelection::RackTarget::master: return "MASTER";
        case UiSelection::RackTarget::bus:
            return juce::isPositiveAndBelow (ui.rackOwner, (int) song.buses.size()) ? "bus:" + song.buses[(size_t) ui.rackOwner].id
                                                                                    : juce::String ("bus:?");
        case UiSelection::RackTarget::track: return pinTrackValid (song, ui.rackOwner) ? nameOf (song, ui.rackOwner) : juce::String ("?");
    }
    return {};
}

juce::StringArray automaticPins (const Song& song, const Song& heard, const UiSelection& ui, int currentTrack)
{
    juce::StringArray out;
    addFocus (out, song, ui, currentTrack);

    if (ui.loopRangeValid())
    {
        // Bar positions count from 0 and labels from 1. A loop from 4.0 to 8.0 gives floor(4) + 1
        // = 5 and ceil(8 - 1e-9) = 8, so "bars 5-8". The small subtraction keeps an end that
        // rounding left just above a bar line from taking in the next bar.
        const auto first = (int) std::floor (heard.beatToBar (ui.loopStart)) + 1;
        const auto last = (int) std::ceil (heard.beatToBar (ui.loopEnd) - 1e-9);
        out.add ("bars|bars " + juce::String (first) + "-" + juce::String (last));
    }

    if (ui.railId.isNotEmpty())
        out.add ((ui.railSection == "GROOVES" ? "groove|" : "lib|") + ui.railId);

    if (ui.masterPinned)
        out.add ("master|master chain");

    if (ui.rackShowing && ui.rackSlot != -1)
    {
        juce::String label;
        const auto* chain = ui.rackHasSong ? rackChain (song, ui) : nullptr;
        // A slot other than -1 that is not in the chain, or a rack without a song, still yields a
        // pin, with an empty label.
        if (chain != nullptr && juce::isPositiveAndBelow (ui.rackSlot, (int) chain->size()))
        {
            const auto& fx = (*chain)[(size_t) ui.rackSlot];
            label = (fx.id.isNotEmpty() ? fx.id : fx.type) + " @ " + rackTargetLabel (song, ui);
        }
        out.add ("fx|" + label);
    }

    if (pinTrackValid (song, ui.gridTrack) && ui.gridScene >= 0)
        out.add ("slot#" + juce::String (ui.gridTrack) + "|" + nameOf (song, ui.gridTrack) + " : scene "
                 + juce::String (ui.gridScene + 1));
    return out;
}

juce::String pinNormalForm (const juce::String& pin)
{
    // Only the key is cut at "#"; a "#" in the label, as in "track|F# Bass", survives. A pin
    // without "|" is all key and gets an empty label.
    const auto key = pin.upToFirstOccurrenceOf ("|", false, false).upToFirstOccurrenceOf ("#", false, false);
    return key + "|" + pin.fromFirstOccurrenceOf ("|", false, false);
}

// A manual "track|Bass" drops the automatic "track#3|Bass", and also that of any other track named
// Bass, since the index is not compared. "notes#3|Bass : 4 notes" stays, because its key and label
// differ.
juce::StringArray mergedPins (const juce::StringArray& manual, const juce::StringArray& automatic)
{
    juce::StringArray merged, manualForms;
    for (const auto& m : manual)
    {
        merged.add ("pin:" + m);
        manualForms.add (pinNormalForm (m));
    }
    for (const auto& a : automatic)
        if (! manualForms.contains (pinNormalForm (a)))
            merged.add (a);
    return merged;
}

juce::String pinsSnapLine (const juce::StringArray& merged) { return "[pins] merged=" + merged.joinIntoString (" ; "); }

bool addManualPin (juce::StringArray& manual, const juce::String& pin)
{
    // Compares the whole text, not the normal form, so "track#3|Bass" and "track|Bass" can both be
    // held.
    if (manual.contains (pin))
        return false;
    manual.add (pin);
    return true;
}

bool unpinManual (juce::StringArray& manual, int index)
{
    if (! juce::isPositiveAndBelow (index, manual.size()))
        return false;
    manual.remove (index);
    return true;
}

std::optional<juce::String> mentionQuery (const juce::String& prompt)
{
    const int at = prompt.lastIndexOfChar ('@');
    // Rejects an "@" inside a word, as in "a@b". Testing at > 0 first keeps the index from
    // reaching -1.
    if (at < 0 || (at > 0 && ! juce::CharacterFunctions::isWhitespace (prompt[at - 1])))
        return std::nullopt;
    const auto typed = prompt.substring (at + 1);
    if (typed.containsAnyOf (" \t\r\n"))
        return std::nullopt;
    // A bare "@" gives an empty query, which is not the same as none: findMentionTargets then
    // matches everything.
    return typed.trim();
}

std::vector<MentionTarget> findMentionTargets (const Song& song, const juce::String& query)
{
    std::vector<MentionTarget> all;
    for (const auto& t : song.tracks)
        all.push_back ({ "track", t.name, t.sourceRef.isNotEmpty() ? t.sourceRef : t.sourceKind });
    for (size_t i = 0; i < song.sections.size(); ++i)
    {
        const auto& s = song.sections[i];
        // Start bars count from 0, so the next section's start is also this one's last bar counted
        // from 1: starts at 8 and 16 give "bars 9-16".
        const double end = i + 1 < song.sections.size() ? song.sections[i + 1].startBar : song.lengthBars;
        all.push_back ({ "section", s.name,
                         "bars " + juce::String ((juce::int64) (s.startBar + 1.0)) + "-" + juce::String ((juce::int64) end) });
    }
    for (const auto& b : song.buses)
        all.push_back ({ "bus", b.id, "return" });
    all.push_back ({ "master", "master", "the master chain" });

    std::vector<MentionTarget> out;
    for (auto& t : all)
    {
        // The limit counts matches in the order tracks, sections, buses, master. With eight tracks
        // and an empty query the master is not offered until the query narrows the list.
        if (out.size() == 8)
            break;
        if (query.isEmpty() || t.name.containsIgnoreCase (query) || t.kind.containsIgnoreCase (query))
            out.push_back (std::move (t));
    }
    return out;
}

std::optional<MentionPin> completeMention (const juce::String& prompt, const juce::String& kind, const juce::String& name,
                                           const juce::String& detail)
{
    const int at = prompt.lastIndexOfChar ('@');
    if (at < 0)
        return std::nullopt;
    if (at > 0 && ! juce::CharacterFunctions::isWhitespace (prompt[at - 1]))
        return std::nullopt;
    const auto typed = prompt.substring (at + 1);
    for (auto p = typed.getCharPointer(); ! p.isEmpty(); ++p)
        if (p.isWhitespace())
            return std::nullopt;

    MentionPin out;
    // Whatever was typed after "@" is replaced: "make @ba" with the name Bass becomes "make @Bass
    // ". The trailing space ends the mention, so mentionQuery finds none in the new prompt.
    out.prompt = prompt.substring (0, at) + "@" + name + " ";
    if (kind == "section")
        out.pin = "bars|" + name + " (" + detail + ")";
    else if (kind == "bus")
        out.pin = "fx|" + name;
    else if (kind == "master")
        out.pin = "master|master chain";
    else
        out.pin = "track|" + name;
    return out;
}

std::optional<PinDrop> pinForDrop (const juce::String& description)
{
    juce::StringArray lines;
    lines.addLines (description);
    if (lines.size() < 2)
        return std::nullopt;
    // A "CTX" description of just two lines falls through to the "lib" case below.
    if (lines[0] == "CTX" && lines.size() >= 3)
        return PinDrop { lines[1], lines[2] };
    if (lines[0] == "GROOVES")
        return PinDrop { "groove", lines[1] };
    return PinDrop { "lib", lines[1] };
}

PinChip parsePinChip (const juce::String& shown)
{
    PinChip chip;
    auto text = shown;
    if (text.startsWith ("pin:"))
    {
        chip.manual = true;
        text = text.substring (4);
    }
    chip.key = text.upToFirstOccurrenceOf ("|", false, false);
    chip.label = text.fromFirstOccurrenceOf ("|", false, false);
    if (const int hash = chip.key.indexOfChar ('#'); hash >= 0)
    {
        const auto number = chip.key.substring (hash + 1);
        // At most eight digits are read, so the number cannot overflow an int. "track#3" gives 3;
        // "track#" or "track#x" gives -1, yet the key is still cut to "track". The index is not
        // checked against a song here.
        chip.trackIndex = number.isNotEmpty() && number.containsOnly ("0123456789") && number.length() < 9 ? number.getIntValue() : -1;
        chip.key = chip.key.substring (0, hash);
    }
    return chip;
}
} // namespace mivodaw
