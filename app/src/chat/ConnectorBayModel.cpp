/*
 * Turns a bay size into rectangles and a pointer position into an action. layoutBay places the
 * card and has layoutColumn fill the two halves of its body, hitsOf pairs the resulting rectangles
 * with ids, and hitAt and clickAt search that list. The tile tables tie the steps together: row i
 * of a column stands for entry i of its table, so table order is both paint order and click order.
 */
#include "chat/ConnectorBayModel.h"

namespace connectorbay
{
const std::vector<Tile>& importTiles()
{
    static const std::vector<Tile> tiles {
        { "in_audio", "WAV", "Song audio -> stems session", "any mp3/wav/flac: GPU demucs stems + editable MIDI sketches" },
        { "in_als", "ALS", "Ableton Live set", "tracks, clips, devices land as a session" },
        { "in_flp", "FLP", "FL Studio project", "patterns + playlist through the PyFLP bridge" },
        { "in_dawproject", "DWP", "DAWproject", "Bitwig / Cubase / Nuendo / Studio One, round-trip exact" },
        { "in_rpp", "RPP", "REAPER project", "round-trip exact at MIDI resolution" },
        { "in_midi", "MID", "Standard MIDI file", "any DAW's notes -> lanes, byte-idempotent bridge" },
        { "in_rekordbox", "RBX", "Rekordbox collection", "bpm / Camelot / first-beat truth + a ready DJ set plan" },
    };
    return tiles;
}

const std::vector<Tile>& exportTiles()
{
    static const std::vector<Tile> tiles {
        { "out_master", "WAV", "Master (C2PA-signed)", "bounce the release wall's truth with provenance" },
        { "out_als", "ALS", "Ableton Live set", "open this song in Live, lanes intact" },
        { "out_dawproject", "DWP", "DAWproject", "Bitwig / Cubase / Nuendo / Studio One" },
        { "out_rpp", "RPP", "REAPER project", "round-trip exact - come back any time" },
        { "out_midi", "MID", "Standard MIDI file", "the notes, for anything with a piano roll" },
    };
    return tiles;
}

const char* syncLabel (int mode)
{
    // Out-of-range modes are clamped before indexing: -1 reads "INT" and 7 reads "CLK".
    static const char* labels[] = { "INT", "LINK", "CLK" };
    return labels[juce::jlimit (0, 2, mode)];
}

Column layoutColumn (juce::Rectangle<float> area, int count)
{
    Column c;
    c.area = area;
    c.header = area.withHeight (std::min (area.getHeight(), 20.0f));
    auto rest = area.withTrimmedTop (c.header.getHeight() + 1.0f);
    rest.removeFromTop (std::min (rest.getHeight(), 7.0f));
    // The gaps come off before the division. A 382 px column leaves 354 px under the header, so 7
    // rows get (354 - 42) / 7 = 44.6 px each, while 5 rows would get 65.2 and are capped at 48.
    const float rowHeight = std::min ((rest.getHeight() - 7.0f * (float) (count - 1)) / (float) count, 48.0f);
    float y = rest.getY();
    for (int i = 0; i < count; ++i)
    {
        // In a very short area rowHeight goes negative; the row is then stored with zero height,
        // which contains no point and so cannot be clicked.
        c.rows.push_back ({ rest.getX(), y, rest.getWidth(), std::max (0.0f, rowHeight) });
        y += rowHeight + 7.0f;
    }
    return c;
}

Layout layoutBay (float width, float height, bool hasSync)
{
    Layout l;
    // At least 30 px of the bay stay free on each side until the card reaches its full size: a
    // 1000 x 700 bay gives a 760 x 472 card at (120, 114).
    const float w = std::min (width - 60.0f, 760.0f), h = std::min (height - 60.0f, 472.0f);
    l.card = { (width - w) / 2.0f, (height - h) / 2.0f, std::max (0.0f, w), std::max (0.0f, h) };
    l.close = { l.card.getRight() - 22.0f - 24.0f, l.card.getY() + 14.0f, 24.0f, 24.0f };
    l.hasSync = hasSync;
    if (hasSync)
        l.sync = { l.close.getX() - 176.0f, l.card.getY() + 10.0f, 164.0f, 34.0f };

    auto body = l.card.reduced (22.0f, 0.0f).withTrimmedTop (16.0f + 34.0f + 6.0f).withTrimmedBottom (16.0f);
    l.hint = body.removeFromBottom (std::min (body.getHeight(), 18.0f));
    // Half the body less 9 px leaves an 18 px gutter: a 716 px body gives two columns of 349 px.
    const float columnWidth = body.getWidth() / 2.0f - 9.0f;
    // The row counts come from the tables themselves, which keeps the lookups by row index in
    // hitsOf within range.
    l.imports = layoutColumn (body.withWidth (columnWidth), (int) importTiles().size());
    l.exports = layoutColumn (body.withTrimmedLeft (columnWidth + 18.0f).withWidth (columnWidth), (int) exportTiles().size());
    return l;
}

std::vector<Hit> hitsOf (const Layout& l)
{
    std::vector<Hit> hits { { l.close, "close" } };
    if (l.hasSync)
        hits.push_back ({ l.sync, "sync" });
    for (size_t i = 0; i < l.imports.rows.size(); ++i)
        hits.push_back ({ l.imports.rows[i], importTiles()[i].id });
    for (size_t i = 0; i < l.exports.rows.size(); ++i)
        hits.push_back ({ l.exports.rows[i], exportTiles()[i].id });
    return hits;
}

juce::String hitAt (const std::vector<Hit>& hits, juce::Point<float> p)
{
    for (auto& h : hits)
        if (h.area.contains (p)) // left and top inside, right and bottom outside
            return h.id;
    return {};
}

Click clickAt (const std::vector<Hit>& hits, const juce::Rectangle<float>& card, juce::Point<float> p)
{
    const auto id = hitAt (hits, p);
    // The two control ids are tested first because any other non-empty id counts as a tile.
    if (id == "sync")
        return { Click::Kind::stepSync, id };
    if (id == "close")
        return { Click::Kind::close, id };
    if (id.isNotEmpty())
        return { Click::Kind::pick, id };
    // A miss on the card does nothing; a miss outside it closes with an empty id, unlike the close
    // button, whose id is "close".
    return { card.contains (p) ? Click::Kind::nothing : Click::Kind::close, {} };
}
} // namespace connectorbay
