/*
 * Merges edit events into card records, fills those records from the song, and turns them into
 * pixel geometry and paint values. mergesInto decides whether mergeEvent may be applied, while
 * snapshotFromSong copies song data by the card's kind. layoutRail gets each height from
 * cardHeight, which shares its grid rule with masterRows. No state is kept between calls: whatever
 * lasts is in the CardData passed in.
 */
#include "chat/RailModel.h"
#include "song/SongFile.h"
#include "theme/PaintReach.h"
#include "theme/Palette.h"
#include <algorithm>
#include <cmath>

namespace rails
{
juce::String kindLabel (int kind)
{
    // Indexed by Kind, so the order must follow the enum and band must stay its last value.
    static const char* const labels[] { "FX", "SOUND", "MIX", "SENDS", "MOTION", "MASTER", "BUSES", "EARS", "BAND" };
    return kind >= 0 && kind <= band ? juce::String (labels[kind]) : juce::String();
}

juce::Colour stateTint (int state)
{
    switch (state)
    {
        case settled: return theme::textFaint;
        case kept: return theme::green;
        case passed: return theme::pink;
        case selection: return theme::accent;
        default: return theme::violet;
    }
}

bool mergesInto (const CardData& newest, int kind, const juce::String& verb, const juce::String& subject)
{
    return newest.isLive() && newest.kind == kind && newest.verb == verb && newest.subject == subject;
}

void mergeEvent (CardData& card, const juce::String& summary, juce::uint32 now)
{
    // Nothing here checks that the event belongs to the card, so mergesInto has to be asked first.
    // The version moves even when the summary stays, because verbText shows the repeat count.
    ++card.repeats;
    if (summary.isNotEmpty())
        card.summary = summary;
    card.touchedAtMs = now;
    ++card.version;
}

int noteSampleStep (int noteCount)
{
    // Integer division: 319 notes give step 1 and all are kept, 320 give step 2 and 160 are kept.
    // The floor of 1 keeps the sampling loop from standing still.
    return std::max (noteCount / 160, 1);
}

void snapshotFromSong (CardData& card, const mivodaw::Song& song)
{
    if (! card.isLive())
        return;
    // Raised before the track is looked up, so a live card counts as changed even when its subject
    // names no track.
    ++card.version;
    const mivodaw::SongTrack* track = nullptr;
    for (const auto& t : song.tracks)
        if (t.name == card.subject)
        {
            track = &t;
            break;
        }

    // These kinds come before the null check on the track, since they have data to show without
    // one.
    switch (card.kind)
    {
        case master:
            card.fxChain = song.master;
            card.gainDb = song.masterGainDb;
            card.hasLevels = true;
            return;
        case buses:
            card.buses = song.buses;
            return;
        case motion:
            card.automation = track != nullptr ? track->automation : song.automation;
            return;
        default: break;
    }
    if (track == nullptr)
        return;
    switch (card.kind)
    {
        case fx: card.fxChain = track->fx; break;
        case sound:
        {
            card.sourceKind = track->sourceKind;
            card.sourceRef = track->sourceRef;
            card.preset = track->preset;
            card.params = track->params;
            card.notePoints.clear();
            card.notesEnd = 0.0f;
            const int count = (int) track->notes.size();
            const int step = noteSampleStep (count);
            const double reachBeats = song.barToBeat (mivodaw::maxSongBars);
            for (int i = 0; i < count; i += step)
            {
                const auto& n = track->notes[(size_t) i];
                // A pitch outside MIDI's range shows at its edge; a start or an end
                // that is no number, or lies past the song's reach, is not drawn.
                if (! (std::abs (n.start) <= reachBeats))
                    continue;
                card.notePoints.push_back ({ (float) n.start, (float) mivodaw::drawnPitch (n.pitch), (float) theme::shownShare (n.vel) });
                const double end = n.start + n.len;
                // A note whose end fails this test, NaN included, keeps its point and just does
                // not stretch notesEnd.
                if (std::abs (end) <= reachBeats)
                    card.notesEnd = std::max (card.notesEnd, (float) end);
            }
            break;
        }
        case mix:
            card.gainDb = track->gainDb;
            card.pan = track->pan;
            card.hasLevels = true;
            break;
        case sends: card.sends = track->sends; break;
        default: break;
    }
}

juce::String copyText (const CardData& card)
{
    return card.verb + " " + card.subject + ": " + card.summary;
}

juce::String verbText (const CardData& card)
{
    return card.repeats >= 2 ? card.verb + " x" + juce::String (card.repeats) : card.verb;
}

bool showsLiveDot (const CardData& card, int cardWidth)
{
    // At width 151 a verb of 15 characters takes 90 of the 91 px left and the dot shows; 16
    // characters take 96 and it does not.
    return card.isLive() && cardWidth > 150 && 6 * card.verb.length() < cardWidth - 60;
}

bool pulses (const CardData& card, juce::uint32 now)
{
    // Unsigned subtraction gives the right age even when the millisecond counter wraps between the
    // touch and now.
    return card.isLive() && now - card.touchedAtMs <= 45000u;
}

//==============================================================================
int rackColumns (int cardWidth)
{
    // 348 px gives 330 / 110 = 3 columns, 347 px gives 2. The floor of 1 matters because gridRows
    // divides by the result.
    return std::max ((cardWidth - 18) / 110, 1);
}

juce::String bandVerdict (const juce::String& line)
{
    return line.containsChar ('|') ? line.fromLastOccurrenceOf ("|", false, false) : line;
}

int outOfBandCount (const juce::StringArray& factors)
{
    int c = 0;
    for (const auto& line : factors)
    {
        const auto v = bandVerdict (line);
        c += v == "over" || v == "under" ? 1 : 0;
    }
    return c;
}

namespace
{
int gridRows (int n, int cols)
{
    // At most six modules count, rounded up to whole rows and cut to two: 4 modules in 3 columns
    // take (4 + 2) / 3 = 2 rows, and 5 in one column also take 2.
    return std::min ((std::min (n, 6) + cols - 1) / cols, 2);
}
} // namespace

int cardHeight (const CardData& c, int cols)
{
    const int n = [&]
    {
        switch (c.kind)
        {
            case fx:
            case master: return (int) c.fxChain.size();
            case sends: return (int) c.sends.size();
            case motion: return (int) c.automation.size();
            case buses: return (int) c.buses.size();
            default: return 0;
        }
    }();
    switch (c.kind)
    {
        case fx: return n == 0 ? 102 : 59 * gridRows (n, cols) + 43;
        case sound: return ! c.params.empty() ? 95 : (c.notePoints.empty() ? 75 : 89);
        case mix: return 73;
        case sends:
        // An empty list keeps the height of one row, and five sends stop at three: 16 * 3 + 43 =
        // 91.
        case buses: return 16 * std::clamp (n, 1, 3) + 43;
        case motion: return 14 * std::clamp (n, 1, 2) + 65;
        case master: return n == 0 ? 120 : 59 * gridRows (n, cols) + 61;
        case ears: return 62;
        case band: return 12 * std::clamp (outOfBandCount (c.bandFactors), 1, 8) + 50;
        default: return 59;
    }
}

RailLayout layoutRail (const std::vector<const CardData*>& cards, int viewW, int viewH, int contentH, int viewY)
{
    RailLayout L;
    const int W = std::max (viewW - 8, 60);
    // Judged from the old content height and position, before the new cards are measured, so a
    // tall new card cannot unpin a view that stood at the bottom. With viewH 400 and contentH
    // 1000, viewY 520 is pinned and 519 is not.
    L.pinned = viewH >= contentH || viewY + viewH >= contentH - 80;
    const int cols = rackColumns (W);
    std::vector<int> heights;
    heights.reserve (cards.size());
    int total = 0;
    for (const auto* c : cards)
    {
        heights.push_back (cardHeight (*c, cols));
        total += heights.back() + 10;
    }
    // The total includes the gap after the last card: two 100 px cards in a 400 px view make 220,
    // so they start at 176 and 286. A stack too tall for the view starts at 4.
    int y = std::max (viewH - 4 - total, 4);
    L.bounds.reserve (cards.size());
    for (const int h : heights)
    {
        L.bounds.push_back ({ 0, y, W, h });
        y += h + 10;
    }
    L.contentWidth = W + 8;
    L.contentHeight = std::max (y, viewH);
    L.viewY = L.pinned ? std::max (L.contentHeight - viewH, 0) : viewY;
    return L;
}

CardFrame slideFrame (juce::uint32 elapsed, float slideFrom)
{
    CardFrame f;
    const float t = (float) elapsed / 420.0f;
    if (t > 1.0f)
        return f;
    // Eases in and out: at 210 ms both t and e are 0.5, which gives half opacity, scale 0.9775 and
    // a 7 px drop. At exactly 420 ms e is 1 and moving stays false.
    const float e = t * t * (3.0f - 2.0f * t);
    f.alpha = e;
    if (t < 1.0f)
    {
        f.moving = true;
        f.scale = 0.955f + 0.045f * e;
        f.dx = slideFrom * (1.0f - e);
        f.dy = 14.0f * (1.0f - e);
    }
    return f;
}

//==============================================================================
float knobValue (const juce::String& name, float p)
{
    // Each branch maps one range to 0..1 and the final clamp catches the rest: ceiling runs -3..0,
    // drive 0..4, and cutoff is logarithmic from 20 to 20000. Unlisted names are squeezed around
    // the middle, so 0 gives 0.5 and 1 gives 0.75.
    float v;
    if (name == "mix" || name == "amount" || name == "width" || name == "depth" || name == "feedback")
        v = p;
    else if (name == "ceiling")
        v = (p + 3.0f) / 3.0f;
    else if (name == "level" || name == "gain" || name == "makeup")
        v = p < -24.0f ? 0.0f : (p > 6.0f ? 1.0f : (p + 24.0f) / 30.0f);
    else if (name == "cutoff" || name == "freq")
        v = p > 20.0f ? std::log (p / 20.0f) / 6.9077554f : 0.0f;
    else if (name == "knob" || name == "pan")
        v = 0.5f * p + 0.5f;
    else if (name == "drive" || name == "res" || name == "size")
        v = 0.25f * p;
    else if (name == "time")
        v = p / 1.5f;
    else
        v = p / (std::abs (p) + 1.0f) * 0.5f + 0.5f;
    return std::clamp (v, 0.0f, 1.0f);
}

juce::StringArray chainKnobs (const mivodaw::ParamMap& params)
{
    static const char* const favoured[] { "ceiling", "cutoff", "mix", "level", "amount", "drive", "knob", "gain",
                                          "res", "time", "size", "freq", "width", "depth", "feedback" };
    juce::StringArray picked;
    for (const auto* name : favoured)
        if (picked.size() < 3 && params.count (name) > 0)
            picked.add (name);
    for (const auto& [key, value] : params)
        if (picked.size() < 3 && ! picked.contains (key))
            picked.add (key);
    return picked;
}

juce::StringArray soundKnobs (const mivodaw::ParamMap& params)
{
    static const char* const words[] { "cutoff", "filter", "reso", "res", "env", "osc", "amp gain",
                                       "gain", "drive", "detune", "mix", "attack", "release", "pan" };
    juce::StringArray picked;
    for (const auto* word : words)
    {
        if (picked.size() >= 4)
            break;
        // One word claims at most one key, and later words pass over claimed keys: with "filter
        // cutoff" and "filter type", cutoff takes the first and filter the second. Only the key is
        // lower-cased, so the words must stay lower case.
        for (const auto& [key, value] : params)
            if (! picked.contains (key) && key.toLowerCase().contains (word))
            {
                picked.add (key);
                break;
            }
    }
    for (const auto& [key, value] : params)
        if (picked.size() < 4 && ! picked.contains (key))
            picked.add (key);
    return picked;
}

juce::String soundKnobLabel (const juce::String& key)
{
    const auto tail = key.containsChar (' ') ? key.fromLastOccurrenceOf (" ", false, false) : key;
    return tail.substring (0, 8);
}

juce::String moduleTitle (const juce::String& fxId)
{
    juce::String name;
    if (fxId.startsWith ("fx_"))
        name = fxId.substring (3);
    else if (fxId.startsWith ("vst3:"))
        name = fxId.substring (5);
    else
        name = fxId.containsChar ('/') ? fxId.fromLastOccurrenceOf ("/", false, false) : fxId;
    return name.toUpperCase().substring (0, 13);
}

juce::String panText (double pan)
{
    if (std::abs (pan) < 0.005)
        return "pan C";
    return juce::String ("pan ") + (pan < 0 ? "L" : "R") + juce::String ((int) std::round (std::abs (pan) * 50.0));
}

float sendFill (double g)
{
    if (g < -30.0)
        return 0.06f;
    if (g > 6.0)
        return 1.0f;
    // -12 dB gives 0.06 + 18 * 0.94 / 36 = 0.53.
    return (float) (0.06 + (g + 30.0) * 0.94 / 36.0);
}

double faderPosition (double g)
{
    return g < -24.0 ? 0.0 : (g > 6.0 ? 30.0 : g + 24.0);
}

bool masterGainChanged (double gainDb)
{
    return std::abs (gainDb) > 0.01;
}

juce::String busChainText (const mivodaw::SongBus& bus)
{
    juce::StringArray parts;
    for (const auto& f : bus.fx)
    {
        auto id = f.id;
        if (id.startsWith ("fx_"))
            id = id.substring (3);
        if (id.startsWith ("vst3:"))
            id = id.substring (5);
        // The brackets close before the parameter count is added, so a bypassed reverb with two
        // parameters reads "(reverb) .2".
        if (f.bypass)
            id = "(" + id + ")";
        if (! f.params.empty())
            id << " ." << (int) f.params.size();
        parts.add (id);
    }
    return parts.joinIntoString (" > ");
}

int masterRows (int effects, int cols)
{
    // One row for an empty chain agrees with cardHeight, whose 120 px for an empty master card is
    // 59 * 1 + 61.
    return effects == 0 ? 1 : gridRows (effects, cols);
}
} // namespace rails
