/*
 * Turns a take, set against the song it changes, into the rack card's sections and rows, and works
 * out how tall the card must be. Effects are marked as changed by comparing signatures, levels by
 * a 0.01 dB tolerance, and sounds and modulators by searching the wording of the change lines. The
 * kind number given to a row here picks its size in the height measure, so a new kind needs an
 * entry in both places. The functions keep nothing between calls; the result lives in the card's
 * state.
 */
#include "chat/TakeRack.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"
#include "theme/SoundCategories.h"
#include <cmath>

namespace mivodaw::chat
{
namespace
{
using RackRow = studio::RackCardState::Row;
using Section = studio::RackCardState::Section;

juce::String withoutVst3 (const juce::String& id) { return id.startsWith ("vst3:") ? id.substring (5) : id; }

juce::String presetName (const juce::String& preset)
{
    return preset.isEmpty() ? juce::String() : juce::File::createFileWithoutCheckingPath (preset).getFileNameWithoutExtension();
}

juce::String gainText (double db) { return juce::String (db, 1) + " dB"; }

// Each effect is signed as a chain of its own, so an effect that merely moved within the chain
// still finds its signature and stays unmarked.
std::set<juce::String> entrySignatures (const std::vector<SongFx>& chain)
{
    std::set<juce::String> out;
    for (const auto& fx : chain)
        out.insert (fxChainSignature ({ fx }));
    return out;
}

RackRow moduleRow (const SongFx& fx, const std::set<juce::String>& compare)
{
    RackRow r;
    r.kind = 0;
    r.label = fx.id.startsWith ("vst3:") ? fx.id.substring (5) : fx.id.replace ("fx_", "");
    r.tag = presetName (fx.preset);
    int n = 0;
    // The first two parameters fill value1 and value2 and the rest are dropped; an effect without
    // parameters leaves both empty.
    for (const auto& [name, value] : fx.params)
    {
        const auto text = name + " " + compactNumber (value);
        if (n == 0)
            r.value1 = text;
        else
            r.value2 = text;
        if (++n == 2)
            break;
    }
    // Must be signed in the same one-entry form as entrySignatures, or nothing would match. An
    // empty set marks the effect as changed.
    r.changed = ! compare.contains (fxChainSignature ({ fx }));
    r.bypassed = fx.bypass;
    return r;
}

RackRow levelRow (const char* label, double db, bool changed)
{
    RackRow r;
    r.kind = 4;
    r.label = label;
    r.value1 = gainText (db);
    r.changed = changed;
    return r;
}

void capRows (Section& s)
{
    if ((int) s.rows.size() <= maxRackRows)
        return;
    // The last slot goes to the summary row: 13 rows keep the first 9 and end in "+4 more", while
    // exactly 10 stay as they are.
    const int removed = (int) s.rows.size() - (maxRackRows - 1);
    s.rows.resize (maxRackRows - 1);
    RackRow more;
    more.label = "+" + juce::String (removed) + " more";
    s.rows.push_back (more);
}
} // namespace

void fillTakeRack (studio::RackCardState& card, const Song& song, const Song& take, const SongChanges& changes, int mode)
{
    if (card.state != 0)
        return;
    card.mode = mode;
    auto& out = card.sections;
    out.clear();
    const auto add = [&out] (Section s)
    {
        if (s.rows.empty())
            return;
        capRows (s);
        out.push_back (std::move (s));
    };

    {
        Section master { "MASTER", theme::orange, {} };
        const auto compare = entrySignatures (song.master);
        for (const auto& fx : take.master)
            master.rows.push_back (moduleRow (fx, compare));
        if (std::abs (song.masterGainDb - take.masterGainDb) > 0.01)
            master.rows.push_back (levelRow ("MASTER VOL", take.masterGainDb, true));
        add (std::move (master));
    }

    for (const auto& bus : take.buses)
    {
        Section s { "BUS " + bus.id.toUpperCase(), theme::accent, {} };
        const SongBus* songBus = nullptr;
        for (const auto& b : song.buses)
            if (b.id == bus.id)
            {
                songBus = &b;
                break;
            }
        // A bus the song lacks compares with an empty set, so its effects are all marked.
        const auto compare = songBus != nullptr ? entrySignatures (songBus->fx) : std::set<juce::String>();
        for (const auto& fx : bus.fx)
            s.rows.push_back (moduleRow (fx, compare));
        const bool gainsDiffer = songBus != nullptr && std::abs (songBus->gainDb - bus.gainDb) > 0.01;
        // A return at 0 dB is shown when the song had another level: from -3 to 0 dB gives a
        // marked row. A new bus at 0 dB gets no level row.
        if (std::abs (bus.gainDb) > 0.01 || gainsDiffer)
            s.rows.push_back (levelRow ("RETURN", bus.gainDb, songBus == nullptr || gainsDiffer));
        add (std::move (s));
    }

    {
        Section sounds { "SOUNDS", theme::lilac, {} };
        for (size_t i = 0; i < take.tracks.size(); ++i)
        {
            const auto& t = take.tracks[i];
            bool changed = false;
            // Changes pair with tracks by position; a track beyond the end of the list counts as
            // unchanged.
            if (i < changes.tracks.size())
            {
                const auto joined = changes.tracks[i].lines.joinIntoString ("|");
                changed = joined.contains ("source") || joined.contains ("NEW TRACK");
            }
            if (t.sourceKind != "vst3" && ! changed)
                continue;
            RackRow r;
            r.kind = 1;
            r.label = t.name;
            r.value1 = withoutVst3 (t.sourceRef);
            r.tag = presetName (t.preset);
            r.colour = theme::soundCategoryColour (t.sourceRef.isNotEmpty() ? t.sourceRef : t.name);
            r.changed = changed;
            sounds.rows.push_back (r);
        }
        add (std::move (sounds));
    }

    if (! take.modulators.empty())
    {
        Section motion { "MOTION", theme::green, {} };
        // One flag for the whole section: a single line with "motion" in it marks each modulator.
        const bool changed = changes.lines.joinIntoString ("|").contains ("motion");
        for (const auto& m : take.modulators)
        {
            RackRow r;
            r.kind = 2;
            r.label = m.kind;
            r.value1 = m.source;
            r.value2 = m.target;
            r.tag = juce::String (m.depth, 2);
            r.changed = changed;
            motion.rows.push_back (r);
        }
        add (std::move (motion));
    }

    {
        Section lines { "SONG", theme::violet, {} };
        for (const auto& line : changes.lines)
        {
            // These changes belong to the sections above. The test reads the line's text, so
            // rewording those lines would let them through here.
            if (line.contains ("master") || line.startsWith ("buses") || line.startsWith ("motion"))
                continue;
            RackRow r;
            r.label = line;
            r.changed = true;
            lines.rows.push_back (r);
        }
        add (std::move (lines));
    }
}

int cardRowsHeight (const studio::RackCardState& card, int a)
{
    const auto font = theme::uiFontBold (9.5f);
    float H = 56;
    for (const auto& section : card.sections)
    {
        float y = H + 17, x = 12, m = 0;
        for (const auto& row : section.rows)
        {
            // c is the width tested against the right edge, s the step to the next item (c plus a
            // 14 px gap), h the height.
            float c = 0, s = 0, h = 0;
            switch (row.kind)
            {
                case 0:
                    c = 118, s = 132;
                    h = row.value1.isNotEmpty() || row.value2.isNotEmpty() || row.tag.isNotEmpty() ? 46.0f : 28.0f;
                    break;
                case 1:
                case 2: c = 176, s = 190, h = 32; break;
                case 4: c = 96, s = 110, h = 32; break;
                default: // a chip (3) is 20 px high, any unknown kind a figure's 32
                    c = std::min (250.0f, theme::textWidth (font, row.label) + 26);
                    s = c + 14, h = row.kind == 3 ? 20.0f : 32.0f;
                    break;
            }
            // An item that starts a line is not wrapped, however wide. With a = 300, modules start
            // at 12 and 144; a third at 276 would reach 394, past 291, and wraps. Three modules 46
            // high then give 56 + 17 + 46 + 6 + 46 + 10 + 2 = 183.
            if (x > 12 && x + c >= (float) a - 9)
            {
                y += m + 6;
                x = 12 + s;
                m = h;
            }
            else
            {
                m = std::max (m, h);
                x += s;
            }
        }
        H = y + m + 10;
    }
    return (int) std::ceil (H + 2);
}
} // namespace mivodaw::chat
