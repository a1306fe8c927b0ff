/*
 * Plans the live cards of a take without touching a component. The take's shape is mirrored first,
 * because the plan reads track names and positions from the mirror. The plan then sorts cards into
 * those to bind, to bind without changes and to retire.
 */
#include "chat/ChatFlow.h"
#include <algorithm>

namespace mivodaw::chat
{
int flowMode (bool auditioning, bool listening, bool onStand) noexcept
{
    if (auditioning || listening)
        return 3;
    return onStand ? 2 : 1;
}

void mirrorTakeShape (Song& flow, const Song& take)
{
    flow.bpm = take.bpm;
    flow.lengthBars = take.lengthBars;
    flow.key = take.key;
    flow.tracks.resize (take.tracks.size());
    for (size_t i = 0; i < take.tracks.size(); ++i)
    {
        auto& mirror = flow.tracks[i];
        const auto& t = take.tracks[i];
        // Starting afresh keeps the notes and settings of the track that stood here before from
        // showing under the new name.
        if (mirror.name != t.name)
        {
            mirror = SongTrack();
            mirror.sourceKind = "faust";
        }
        mirror.name = t.name;
        mirror.color = t.color;
    }
}

void mirrorTakeTrack (SongTrack& mirror, const SongTrack& take)
{
    mirror.sourceKind = take.sourceKind;
    mirror.sourceRef = take.sourceRef;
    mirror.preset = take.preset;
    mirror.params = take.params;
    mirror.voices = take.voices;
    mirror.oneshot = take.oneshot;
    mirror.gainDb = take.gainDb;
    mirror.pan = take.pan;
    const size_t n = take.notes.size();
    if (n <= maxMirroredNotes)
    {
        mirror.notes = take.notes;
        return;
    }
    // Rounded up so the limit holds: 9000 notes give k = 3 and 3000 mirrored notes, where rounding
    // down to 2 would keep 4500.
    const size_t k = (n + maxMirroredNotes - 1) / maxMirroredNotes;
    mirror.notes.clear();
    mirror.notes.reserve (n / k + 1);
    for (size_t i = 0; i < n; i += k)
        mirror.notes.push_back (take.notes[i]);
}

bool changesSomething (const TrackChanges& c) noexcept { return ! c.added.empty() || ! c.removed.empty() || ! c.lines.isEmpty(); }

FlowPlan planChatFlow (const Song& flow, const SongChanges& changes, const juce::StringArray& liveCards)
{
    FlowPlan plan;
    auto live = liveCards;
    for (size_t i = 0; i < changes.tracks.size() && i < flow.tracks.size(); ++i)
    {
        if (! changesSomething (changes.tracks[i]))
            continue;
        const auto& name = flow.tracks[i].name;
        const bool exists = live.contains (name);
        // A full set skips only new names; the loop goes on, since later tracks may already have a
        // card to bind.
        if (! exists && live.size() >= maxLiveFlowCards)
            continue;
        if (! exists)
        {
            // Adding the name now makes it count towards the limit for the tracks that follow.
            live.add (name);
            live.sort (false);
        }
        plan.bind.push_back ({ (int) i, name, ! exists });
    }
    for (const auto& name : live)
    {
        int found = -1;
        for (size_t i = 0; i < flow.tracks.size() && found < 0; ++i)
            if (flow.tracks[i].name == name)
                found = (int) i;
        // Retiring goes by name, so a track that only moved keeps its card and is bound at its new
        // position.
        if (found < 0)
            plan.retire.add (name);
        else if ((size_t) found >= changes.tracks.size() || ! changesSomething (changes.tracks[(size_t) found]))
            plan.unchanged.push_back ({ name, found });
    }
    return plan;
}

bool wantsRackCard (const SongChanges& changes)
{
    if (! changes.lines.isEmpty())
        return true;
    // Note changes alone ask for no rack card; only the wording of the lines counts.
    for (const auto& t : changes.tracks)
        for (const auto& line : t.lines)
            if (line.contains ("source") || line.contains ("NEW TRACK"))
                return true;
    return false;
}

int flowCardStartHeight (int w) noexcept { return w <= 425 ? 118 : w <= 605 ? 150 : 178; }

int flowCardHeight (int w, bool settingsOnly, bool automation) noexcept
{
    if (settingsOnly)
        return automation ? 72 : 46;
    const int shortHeight = flowCardStartHeight (w);
    // The automation lanes take 26 px: a chat 500 px wide gives 150 without them and 176 with
    // them.
    return automation ? shortHeight + 26 : shortHeight;
}
} // namespace mivodaw::chat
