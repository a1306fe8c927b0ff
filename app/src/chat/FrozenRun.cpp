/*
 * Reads a saved record back into the values that finished cards are drawn from, and holds the
 * scale lookup for a key name. The run's reader takes the verdict first, because it sets the state
 * of the MIDI cards and the rack alike. Each card element is then joined with the record's shared
 * tempo, key and length into a one-track song. Compact note arrays go through one parser with a
 * cap per list, and malformed entries are skipped without giving up the rest.
 */
#include "chat/FrozenRun.h"
#include "song/KeyScale.h"
#include "chat/ChatFlow.h"
#include "song/DrumNames.h"

namespace mivodaw::chat
{
void parseCompactNotes (const juce::var& value, std::vector<SongNote>& notes, std::size_t limit)
{
    const auto* list = value.getArray();
    if (list == nullptr)
        return;
    std::size_t read = 0;
    for (const auto& element : *list)
    {
        // The cap counts notes kept, not elements seen, so skipped elements do not use it up.
        if (read == limit)
            break;
        const auto* v = element.getArray();
        if (v == nullptr || v->size() < 4)
            continue;
        SongNote n;
        // Times and velocity are stored as scaled integers: [2000, 500, 60, 80] becomes start 2.0,
        // length 0.5, pitch 60, velocity 0.8. The floors keep a zero length or velocity at 0.05.
        n.start = (int) (*v)[0] / 1000.0;
        n.len = std::max (0.05, (int) (*v)[1] / 1000.0);
        n.pitch = (int) (*v)[2];
        n.vel = juce::jlimit (0.05, 1.0, (int) (*v)[3] / 100.0);
        n.chance = 1.0;
        notes.push_back (n);
        ++read;
    }
}

std::array<int, 7> KeyScale::pitchClasses() const
{
    static constexpr std::array<int, 7> majorSteps { 0, 2, 4, 5, 7, 9, 11 }, minorSteps { 0, 2, 3, 5, 7, 8, 10 };
    std::array<int, 7> out {};
    // The result runs in scale order from the root, not sorted: root 9 in minor gives 9, 11, 0, 2,
    // 4, 5, 7.
    for (size_t i = 0; i < 7; ++i)
        out[i] = (root + (minor ? minorSteps[i] : majorSteps[i])) % 12;
    return out;
}

std::optional<KeyScale> keyScaleOf (const juce::String& key)
{
    const auto scale = scaleFromKey (key);
    if (! scale.known)
        return std::nullopt;
    return KeyScale { scale.root, scale.minor };
}

namespace
{
juce::Colour colourOr (const juce::var& v, const char* fallback)
{
    return juce::Colour::fromString (v.isVoid() ? juce::String (fallback) : v.toString());
}

double numberOr (const juce::var& object, const char* key, double fallback)
{
    // The fallback stands in only for an absent key; a value that is present is converted as it
    // is.
    return object.hasProperty (key) ? (double) object[key] : fallback;
}

studio::TakeCardState readCard (const juce::var& element, const juce::var& record, bool accepted)
{
    studio::TakeCardState c;
    auto& song = c.frozenSong;
    song.bpm = numberOr (record, "bpm", 120.0);
    song.key = record["key"].isVoid() ? juce::String() : record["key"].toString();
    song.lengthBars = numberOr (record, "lengthBars", 8.0);
    SongTrack t;
    t.name = element["track"].isVoid() ? juce::String() : element["track"].toString();
    t.sourceKind = "faust";
    t.sourceRef = element["source"].isVoid() ? juce::String() : element["source"].toString();
    parseCompactNotes (element["notes"], t.notes, recordTrackNotes);
    song.tracks.push_back (t);

    auto& ch = c.frozenChanges;
    parseCompactNotes (element["added"], ch.added, recordChangedNotes);
    parseCompactNotes (element["removed"], ch.removed, recordChangedNotes);
    if (const auto* props = element["props"].getArray())
        for (const auto& p : *props)
            ch.lines.add (p.toString());
    if (const auto* motion = element["motion"].getArray())
        for (const auto& lane : *motion)
        {
            SongAuto a;
            a.target = lane["target"].isVoid() ? juce::String() : lane["target"].toString();
            // A point needs two values; shorter ones are dropped, and the lane is kept even if no
            // point remains.
            if (const auto* points = lane["points"].getArray())
                for (const auto& p : *points)
                    if (const auto* xy = p.getArray(); xy != nullptr && xy->size() >= 2)
                        a.points.push_back ({ (double) (*xy)[0], (double) (*xy)[1], 0.0 });
            ch.automation.push_back (a);
        }

    // The index refers to the frozen song, which holds just this one track, not to the track's
    // place in the session.
    c.trackIndex = 0;
    c.trackName = t.name;
    c.trackSource = t.sourceRef;
    c.colour = colourOr (element["color"], "ff7c9bff");
    c.addedCount = (int) ch.added.size();
    c.removedCount = (int) ch.removed.size();
    c.drumLayout = isDrumName (t.sourceRef) || isDrumName (t.name);
    // Kept notes count too: a card whose track has notes but none added or removed is not settings
    // only.
    c.settingsOnly = ch.added.empty() && ch.removed.empty() && t.notes.empty();
    c.frozen = accepted ? 2 : 3;
    return c;
}

// Gives a rack only when at least one section has a readable row, so ear readings alone do not
// make one.
std::optional<studio::RackCardState> readRack (const juce::var& record, bool accepted)
{
    studio::RackCardState rack;
    if (const auto* sections = record["rack"].getArray())
        for (const auto& s : *sections)
        {
            studio::RackCardState::Section section;
            section.title = s["title"].isVoid() ? juce::String() : s["title"].toString();
            section.colour = colourOr (s["col"], "ff7c9bff");
            if (const auto* rows = s["rows"].getArray())
                for (const auto& r : *rows)
                {
                    const auto* v = r.getArray();
                    if (v == nullptr || v->size() < 2)
                        continue;
                    studio::RackCardState::Row row;
                    // The length picks the row's shape: eight or more values fill the full row,
                    // while two to seven are read as a label and a changed flag, with kind 3.
                    if (v->size() >= 8)
                    {
                        row.kind = (int) (*v)[0];
                        row.label = (*v)[1].toString();
                        row.value1 = (*v)[2].toString();
                        row.value2 = (*v)[3].toString();
                        row.tag = (*v)[4].toString();
                        row.changed = (bool) (*v)[5];
                        row.bypassed = (bool) (*v)[6];
                        row.colour = juce::Colour::fromString ((*v)[7].toString());
                    }
                    else
                    {
                        row.kind = 3;
                        row.label = (*v)[0].toString();
                        row.changed = (bool) (*v)[1];
                    }
                    section.rows.push_back (row);
                }
            if (! section.rows.empty())
                rack.sections.push_back (std::move (section));
        }
    if (rack.sections.empty())
        return std::nullopt;
    rack.state = accepted ? 2 : 3;
    // The three readings are taken together or not at all; a shorter array leaves the rack's
    // defaults.
    if (const auto* ears = record["ears"].getArray(); ears != nullptr && ears->size() > 2)
    {
        rack.lufs = (double) (*ears)[0];
        rack.truePeak = (double) (*ears)[1];
        rack.clipped = (int) (*ears)[2];
    }
    return rack;
}
} // namespace

FrozenRun readFrozenRun (const juce::var& record)
{
    FrozenRun run;
    // Any verdict but the exact word "accept", a missing one included, reads as not accepted.
    run.accepted = record["verdict"].toString() == "accept";
    if (const auto* cards = record["cards"].getArray())
        for (const auto& element : *cards)
            if (element.getDynamicObject() != nullptr)
                run.cards.push_back (readCard (element, record, run.accepted));
    run.rack = readRack (record, run.accepted);
    return run;
}

int frozenCardHeight (int chatWidth, bool settingsOnly, bool automation) noexcept
{
    return flowCardHeight (chatWidth, settingsOnly, automation);
}
} // namespace mivodaw::chat
