/*
 * Builds the key help's rows from the command table and a fixed gesture list, fits them into a
 * three-column card and paints that card over a backdrop. Rows are grouped by section first, then
 * measured in unscaled units of 22 a row; the layout picks a scale, and flows the rows across the
 * columns when their own columns are too tall. Measuring, placing and painting share one
 * convention: a row with empty key text is a header line. The finished picture is kept between
 * paints, so a fade only redraws it at another opacity.
 */
#include "commands/KeyHelpOverlay.h"
#include <array>
#include "theme/Fonts.h"
#include "theme/Painters.h"
#include "theme/Palette.h"

namespace mivodaw::commands
{
// The order here is the order on screen within a section. Rows of one section need not be
// adjacent, as the SCORE rows between the PIANO ROLL ones show, since keyHelpRows gathers them by
// section name. The section text must match a command section exactly to join it; a different
// spelling opens a section of its own.
const std::vector<KeyHelpGesture>& keyHelpGestures()
{
    static const char* tv = "TRANSPORT + VIEW";
    static const char* ag = "AGENT";
    static const char* mx = "MIXER";
    static const char* ar = "ARRANGE";
    static const char* lv = "LIVE (session grid)";
    static const char* pr = "PIANO ROLL";
    static const char* sc = "SCORE";
    // clang-format off
    static const std::vector<KeyHelpGesture> rows {
        { 0, tv, "click LCD", "type a position (17.3 / 1:23)" },
        { 0, tv, "TAP x3", "tap the tempo" },
        { 0, tv, "ctrl+wheel", "zoom at the cursor" },
        { 0, ag, "enter", "send the prompt" },
        { 0, ag, "/ in prompt", "command palette (fuzzy-run any verb)" },
        { 0, ag, "drag -> dock", "pin anything as context" },
        { 0, ag, "select", "selection IS the agent's context" },
        { 0, ag, "@name", "in the talkback: name a track / section / bus - it pins" },
        { 0, ag, "hold the mic", "push-to-talk (release = done) - ctrl+shift+V toggles" },
        { 0, ag, "/chart /takes /duck", "the new doors, typed" },
        { 0, mx, "M / S", "mute / solo on any strip" },
        { 0, mx, "2x-click", "fader = unity - pan = centre" },
        { 0, mx, "right-click", "the strip's menu (rename, learn, colour)" },
        { 1, ar, "shift+drag", "box-select notes across lanes" },
        { 1, ar, "shift+drag (one lane)", "a box INSIDE one lane = pitch x time" },
        { 1, ar, "ctrl+click cell", "drum step accent: full / medium / ghost" },
        { 1, ar, "N takes / ~N mods", "header chips: swap or comp a pass - DUCK / LFO" },
        { 1, ar, "drag a pill", "carry THE BLOCK - alt drops a clone" },
        { 1, ar, "drop files", "wav mid json dsp land AT the bar" },
        { 1, ar, "drag out", "header -> .mid - crate card -> file" },
        { 1, ar, "clip drag", "move audio - edges trim - alt clones" },
        { 1, ar, "clip K / rgt", "knife splits - right-click = fades/gain" },
        { 1, ar, "section rgt", "duplicate (another chorus) / insert / delete time" },
        { 1, ar, "click / ctrl", "select track / add to selection" },
        { 1, ar, "ctrl+A", "select ALL - tracks AND notes (the block)" },
        { 1, ar, "ctrl+B / D", "repeat / duplicate the selection right" },
        { 1, ar, "right-click", "the track's WHOLE menu (change sound...)" },
        { 1, ar, "drag ruler", "set the loop region" },
        { 1, ar, "rail -> lane", "drop a sound on a track" },
        { 1, ar, "drag spine", "reorder tracks (colour bar)" },
        { 1, ar, "group bar", "fold a family - its M/S hit the WHOLE family" },
        { 1, ar, "wheel", "scroll rows (overflow) - shift = pan time" },
        { 1, ar, "ctrl+wheel", "zoom time - on headers = row density" },
        { 1, ar, "ctrl+shift+wheel", "row density anywhere - or the -/=/+ ruler pips" },
        { 1, ar, "alt", "curve hand: drag / add / right-click deletes" },
        { 1, ar, "2x-click", "lane = piano roll - name = rename" },
        { 1, ar, "esc", "clear selection" },
        { 1, lv, "click cell", "launch / stop a clip" },
        { 1, lv, "right-click", "cell story: follow + chance" },
        { 1, lv, "glyphs", ">> next  :: any  [] stop" },
        { 1, lv, "cap", "capture -> notes in the song" },
        { 1, lv, "2x-click", "seed empty cell - header = rename scene" },
        { 2, pr, "ctrl+drag", "marquee notes" },
        { 2, pr, "drag / edges", "move - right edge = length, left = start" },
        { 2, pr, "ctrl+A C V D", "all / copy / paste-at-playhead / dup" },
        { 2, pr, "arrows", "nudge / transpose (shift = fine / octave)" },
        { 2, pr, "del", "delete selection" },
        { 2, pr, "right-drag", "erase sweep (mow notes)" },
        { 2, pr, "Q / shift+Q", "quantize 100% / 50%" },
        { 2, pr, "H", "humanize (deterministic)" },
        { 2, pr, "hold B", "brush: paint notes (stamps ride it)" },
        { 2, pr, "hold K", "knife: click a note = split" },
        { 2, pr, "ctrl+B", "repeat selection right" },
        { 2, pr, "alt+wheel", "scale selected velocities (shift = fine)" },
        { 2, sc, "FIT / CHART", "fit the desk - the song as a document (chips seek)" },
        { 2, sc, "PDF", "300-dpi lossless, rastral cast-off" },
        { 2, pr, "Z / shift+Z", "zoom to selection (Z again = back) / fit song" },
        { 2, pr, "ctrl+L", "legato: each note reaches the next" },
        { 2, pr, "F / pill", "follow on-off - CHASE chip = open on NOW" },
        { 2, pr, "props strip", "PITCH VEL AT LEN - drag scrubs, 2x-click types" },
        { 2, pr, "SCALE chip", "ALL - TINT - FOLD (in-key rows; blue notes keep a red tick)" },
        { 2, pr, "2x-click", "select same pitch (note or key)" },
        { 2, pr, "ctrl+rclick", "OPS: legato mirror retro stretch stamps" },
        { 2, pr, "key chip", "toggle SCALE LOCK (in-key hands)" },
        { 2, pr, "vel lane", "drag sets velocity" },
    };
    // clang-format on
    return rows;
}

// The first three names must match in full, while LIVE and PIANO match by their start, so "LIVE
// (session grid)" is found too. Other sections, such as "TRANSPORT + VIEW" and "SCORE", get the
// accent colour.
juce::Colour keyHelpSectionColour (const juce::String& section)
{
    if (section == "AGENT")
        return theme::lilac;
    if (section == "MIXER")
        return theme::orange;
    if (section == "ARRANGE")
        return theme::green;
    if (section.startsWith ("LIVE"))
        return theme::yellow;
    if (section.startsWith ("PIANO"))
        return theme::violet;
    return theme::accent;
}

// Works in two passes: the first collects the section names in order of first appearance, the
// second writes each section's header, commands and gestures. A section present in both sources
// therefore appears once, with its commands on top.
std::vector<KeyHelpRow> keyHelpRows (const studio::CommandTable& table)
{
    struct Section
    {
        juce::String name;
        int column;
    };
    std::vector<Section> sections;
    const auto known = [&sections] (const juce::String& name)
    {
        for (const auto& s : sections)
            if (s.name == name)
                return true;
        return false;
    };
    // A hidden command neither opens a section nor gets a row. The first visible command of a
    // section fixes the column for the whole section; a different helpColumn on a later command,
    // or a different column on a gesture, has no effect.
    for (const auto& c : table.all())
        if (! c.hidden && ! known (c.section))
            sections.push_back ({ c.section, c.helpColumn });
    for (const auto& g : keyHelpGestures())
        if (! known (g.section))
            sections.push_back ({ g.section, g.column });

    std::vector<KeyHelpRow> rows;
    // An upper bound, as hidden commands are counted too, so the vector does not reallocate while
    // it is filled.
    rows.reserve (table.all().size() + keyHelpGestures().size() + sections.size());
    for (const auto& s : sections)
    {
        // Text equal to the section name marks a real section header. flowRows relies on this to
        // tell it from a command without a key, whose key text is empty as well.
        rows.push_back ({ s.column, {}, s.name, s.name });
        for (const auto& c : table.all())
            if (! c.hidden && c.section == s.name)
                rows.push_back ({ s.column, c.keyText, c.help, s.name });
        for (const auto& g : keyHelpGestures())
            if (s.name == g.section)
                rows.push_back ({ s.column, g.keyText, g.text, s.name });
    }
    return rows;
}

namespace
{
// The unscaled height of each column's rows: 22 a row, a header 22 (32 after
// rows above it in its column).
std::array<float, 3> columnHeights (const std::vector<KeyHelpRow>& rows)
{
    // Example: a column with a section of three keyed rows and then one of two is 22 + 66 + 32 +
    // 44 = 164 high. The extra 10 of a later header is the gap that keyHelpRowPlaces adds as
    // headerGap, so the two must change together.
    std::array<float, 3> columns {};
    std::array<bool, 3> headed {};
    for (const auto& r : rows)
    {
        // The column comes from the command table or the gesture list; clamping keeps a value
        // outside 0 to 2 from indexing past the arrays.
        const int c = juce::jlimit (0, 2, r.column);
        if (r.keyText.isNotEmpty())
            columns[(size_t) c] += 22.0f;
        else
        {
            columns[(size_t) c] += headed[(size_t) c] ? 32.0f : 22.0f;
            headed[(size_t) c] = true;
        }
    }
    return columns;
}

// The rows, column by column in their order, flowed through three columns of
// `room` (unscaled) each; the last column takes what is left.
std::vector<KeyHelpRow> flowRows (const std::vector<KeyHelpRow>& rows, float room)
{
    // One pass per column keeps the rows' relative order inside it, so sections stay whole and the
    // reading order is column 0, then 1, then 2.
    std::vector<KeyHelpRow> ordered;
    for (int c = 0; c < 3; ++c)
        for (const auto& r : rows)
            if (juce::jlimit (0, 2, r.column) == c)
                ordered.push_back (r);
    std::vector<KeyHelpRow> placed;
    int column = 0;
    float used = 0.0f;
    juce::String section, sectionTitle;
    for (size_t i = 0; i < ordered.size(); ++i)
    {
        auto r = ordered[i];
        const bool header = r.keyText.isEmpty(); // drawn as a header line (keyless commands too)
        const bool opensSection = header && r.text == r.section;
        if (opensSection)
        {
            section = r.section;
            sectionTitle = r.text;
        }
        // A section's header keeps its first row with it.
        const float cost = (header ? (used > 0.0f ? 32.0f : 22.0f) : 22.0f) + (opensSection && i + 1 < ordered.size() ? 22.0f : 0.0f);
        // With a room of 100 and 66 used, a section header costs 32 plus 22 for its first row; 66
        // + 54 is 120, so it moves on to the next column. An empty column accepts its first row at
        // any cost, which keeps a tiny room from skipping columns, and the third column never
        // breaks.
        if (used > 0.0f && used + cost > room && column < 2)
        {
            ++column;
            used = 0.0f;
            // A section that opens right at the break brings its own header, so only a section cut
            // in the middle gets a repeated one. The repeated header takes up 22 of the new
            // column's room.
            if (! opensSection && section.isNotEmpty())
            {
                placed.push_back ({ column, {}, sectionTitle, section }); // the section goes on under its header
                used += 22.0f;
            }
        }
        r.column = column;
        // Charged afresh rather than from cost, because a break may have emptied the column, and
        // because the look-ahead 22 belongs to the next row, which pays for itself.
        used += header ? (used > 0.0f ? 32.0f : 22.0f) : 22.0f;
        placed.push_back (r);
    }
    return placed;
}

// The scale and the measures for a tallest column of `content` (unscaled).
void scaleFor (KeyHelpLayout& L, float content, float H)
{
    // The 132 is the 92 of panel around the rows plus the 40 kept free in the window. Content of
    // 1000 in a window 900 high gives 768 / 1000 = 0.768, so rows are about 16.9 high. Content of
    // 1 or less skips the division, which would otherwise divide by zero when there are no rows.
    float s = content <= 1.0f ? H - 132.0f : (H - 132.0f) / content;
    if (s < 0.68f)
    {
        // The floor for legible text. The fixed measures are what the formulas of the last branch
        // give at 0.68: 0.5 + 0.34, 10 x 0.68 and 22 x 0.68. Changing the floor means changing all
        // of them, or the layout jumps at that size.
        s = 0.68f;
        L.textScale = 0.84f;
        L.headerGap = 6.8f;
        L.rowHeight = 14.96f;
        content *= s;
    }
    else if (s > 1.0f)
    {
        s = 1.0f;
        L.textScale = 1.0f;
        L.headerGap = 10.0f;
        L.rowHeight = 22.0f;
    }
    else
    {
        L.textScale = 0.5f + s / 2.0f;
        L.headerGap = 10.0f * s;
        L.rowHeight = 22.0f * s;
        content *= s;
    }
    L.scale = s;
    L.contentHeight = content;
}
} // namespace

// Tries the rows in their own columns first and flows them only if they do not fit. In the result,
// rows, scale and contentHeight belong together: contentHeight is the scaled height of the tallest
// column of exactly those rows.
KeyHelpLayout keyHelpLayout (int width, int height, const std::vector<KeyHelpRow>& rows)
{
    KeyHelpLayout L;
    const float W = (float) width, H = (float) height;
    // A window 1000 wide gives columns of about 266.7 and a panel of 868; from 1268 up the columns
    // stay at 356.
    L.columnWidth = juce::jlimit (252.0f, 356.0f, (W - 200.0f) / 3.0f);
    const float panelWidth = 3.0f * L.columnWidth + 68.0f;

    const auto tallest = [] (const std::array<float, 3>& c) { return std::max ({ c[0], c[1], c[2] }); };
    L.rows = rows;
    scaleFor (L, tallest (columnHeights (rows)), H);
    // The rows' room in a panel as tall as the window allows: 48 above them, the footer's 30 under them.
    const float room = H - 40.0f - 78.0f;
    // Only the 0.68 floor can lead here: above it the content is at most H - 132, which is less
    // than the room of H - 118. The 0.01 absorbs float rounding.
    if (L.contentHeight > room + 0.01f)
    {
        L.flowed = true;
        // Dividing by the scale turns the room into the unscaled units that flowRows counts in. A
        // window 600 high has a room of 482, so each column may hold about 708.8.
        L.rows = flowRows (rows, room / 0.68f);
        scaleFor (L, tallest (columnHeights (L.rows)), H);
        // Where the breaks between the columns leave too little room, a
        // little smaller still (down to 0.56) when that fits them; a window
        // too short for that keeps the smallest scale.
        for (float s = 0.66f; L.contentHeight > room + 0.01f && s >= 0.56f - 1e-4f; s -= 0.02f)
        {
            // Flows the original rows again, not L.rows, which already carry new columns and
            // repeated headers. Each smaller scale allows more unscaled height per column, so the
            // breaks can fall elsewhere.
            auto smaller = flowRows (rows, room / s);
            const float content = tallest (columnHeights (smaller)) * s;
            // L is left untouched by a try that does not fit, so if none does, the 0.68 flow from
            // above stands.
            if (content > room + 0.01f)
                continue;
            L.rows = std::move (smaller);
            L.scale = s;
            // The text stays at the size it has at 0.68; only row height, gaps and key caps shrink
            // further.
            L.textScale = 0.84f;
            L.headerGap = 10.0f * s;
            L.rowHeight = 22.0f * s;
            // Storing a height that fits also ends the loop through its condition, so the largest
            // scale that fits wins.
            L.contentHeight = content;
        }
    }

    // The 92 covers the title above and the footer below the rows. The cap comes after the minimum
    // of 360, so in a window under 400 high the free margin wins over that minimum.
    float panelHeight = std::max (360.0f, L.contentHeight + 92.0f);
    if (panelHeight > H - 40.0f)
        panelHeight = H - 40.0f;
    L.panel = { (W - panelWidth) / 2.0f, (H - panelHeight) / 2.0f, panelWidth, panelHeight };
    return L;
}

// Returns one place per row of L.rows at the same index, which paintPanel depends on. Each column
// has its own cursor, so rows of different columns may be interleaved. With columns 300 wide,
// column 1 starts 20 + 322 = 342 from the panel's left edge.
std::vector<juce::Point<float>> keyHelpRowPlaces (const KeyHelpLayout& L)
{
    std::vector<juce::Point<float>> places;
    places.reserve (L.rows.size());
    const auto P = L.panel;
    float cursor[3] { P.getY() + 48.0f, P.getY() + 48.0f, P.getY() + 48.0f };
    for (const auto& r : L.rows)
    {
        const int c = juce::jlimit (0, 2, r.column);
        float& y = cursor[c];
        // Cursors start at 48, so a header at the top of its column gets no gap, while after a
        // single row, at least 12.3 high, the cursor is past 50.
        if (r.keyText.isEmpty() && y > P.getY() + 50.0f)
            y += L.headerGap;
        places.push_back ({ P.getX() + 20.0f + (float) c * (L.columnWidth + 22.0f), y });
        y += L.rowHeight;
    }
    return places;
}

float keyHelpOpacity (juce::uint32 openedAt, juce::uint32 now)
{
    // Zero stands for no opening time and draws at full strength. Otherwise the unsigned
    // difference stays right when the millisecond counter wraps; opened at 1000 and painted at
    // 1060 gives 60 / 150 = 0.4.
    if (openedAt == 0)
        return 1.0f;
    return std::min (1.0f, (float) (now - openedAt) / 150.0f);
}

namespace
{
// Draws in logical pixels; the caller's transform brings in the pixel scale. Title, hint and
// footer keep fixed sizes, and only the rows follow the layout's scale.
void paintPanel (juce::Graphics& g, const KeyHelpLayout& L)
{
    const auto P = L.panel;
    theme::drawRaisedCard (g, theme::base4, P, 14.0f, 1.0f);
    g.setGradientFill (juce::ColourGradient (theme::accent.withMultipliedAlpha (0.85f), P.getX() + 8.0f, 0.0f,
                                             theme::violet.withMultipliedAlpha (0.85f), P.getRight() - 8.0f, 0.0f, false));
    g.fillRoundedRectangle ({ P.getX() + 8.0f, P.getY(), P.getWidth() - 16.0f, 2.2f }, 1.1f);

    // The keycap glyph: four corner ticks of a 14-pixel square.
    g.setColour (theme::lilac);
    const float gx = P.getX() + 20.0f, gy = P.getY() + 15.0f, tick = 4.0f;
    for (auto [cx, cy, dx, dy] : { std::array<float, 4> { gx, gy, 1, 1 }, std::array<float, 4> { gx + 14, gy, -1, 1 },
                                   std::array<float, 4> { gx, gy + 14, 1, -1 }, std::array<float, 4> { gx + 14, gy + 14, -1, -1 } })
    {
        g.drawLine (cx, cy, cx + dx * tick, cy, 1.2f);
        g.drawLine (cx, cy, cx, cy + dy * tick, 1.2f);
    }
    g.setColour (theme::text);
    g.setFont (theme::labelFont (13.0f));
    g.drawText ("EVERY GESTURE", juce::Rectangle<float> (P.getX() + 42.0f, P.getY() + 11.0f, 260.0f, 22.0f),
                juce::Justification::centredLeft, false);
    g.setColour (theme::textFaint);
    g.setFont (theme::fontOf (10.5f));
    g.drawText ("? or esc closes  -  everything here also lives in the menus", P.reduced (20.0f, 14.0f),
                juce::Justification::topRight, false);

    // The layout's lowest text scale, 0.84, gives 7.98 and 9.24, so the floors of 7 and 9 apply
    // only if that limit is lowered.
    const auto keyFont = theme::monoOf (std::max (7.0f, 9.5f * L.textScale), juce::Font::bold);
    const auto headerFont = theme::labelFont (std::max (7.0f, 9.5f * L.textScale));
    const auto rowFont = theme::fontOf (std::max (9.0f, 11.0f * L.textScale));
    const auto headerColour = theme::textDim.brighter (0.25f);
    const float s = L.scale;

    const auto places = keyHelpRowPlaces (L);
    {
        // On a window too short even for the flowed rows they may run past the panel: they stay inside it, above the footer.
        juce::Graphics::ScopedSaveState clip (g);
        // Leaves the footer's 30 free. The minimum keeps a panel lower than 30 from being trimmed
        // to a negative height.
        g.reduceClipRegion (P.withTrimmedBottom (std::min (P.getHeight(), 30.0f)).toNearestInt());
        for (size_t i = 0; i < L.rows.size(); ++i)
        {
            const auto& r = L.rows[i];
            const float left = places[i].x, y = places[i].y;
            if (r.keyText.isEmpty())
            {
                const auto colour = keyHelpSectionColour (r.section);
                g.setColour (colour.withAlpha (0.9f));
                g.fillRoundedRectangle ({ left, y + 3.0f, 3.0f, 8.0f }, 1.5f);
                g.setColour (headerColour);
                g.setFont (headerFont);
                g.drawText (r.text, juce::Rectangle<float> (left + 9.0f, y, L.columnWidth - 9.0f, 14.0f), juce::Justification::centredLeft,
                            true);
                g.setColour (colour.withAlpha (0.18f));
                g.fillRect (juce::Rectangle<float> (left, y + 16.0f * s, L.columnWidth - 8.0f, 1.0f));
            }
            else
            {
                // Capped at 96 so that the key cap ends at least 8 before the row's text, which
                // starts at 104.
                const float capWidth = std::min (96.0f, theme::textWidth (keyFont, r.keyText) + 13.0f);
                const juce::Rectangle<float> cap (left, y + 1.5f * s, capWidth, std::max (12.0f, 16.0f * s));
                g.setColour (theme::base0.withAlpha (0.85f));
                g.fillRoundedRectangle (cap, 4.5f);
                g.setColour (juce::Colours::white.withAlpha (0.1f));
                g.drawRoundedRectangle (cap, 4.5f, 1.0f);
                g.setColour (juce::Colours::white.withAlpha (0.06f));
                g.fillRect (juce::Rectangle<float> (cap.getX() + 3.0f, cap.getY(), cap.getWidth() - 6.0f, 1.0f));
                g.setColour (theme::text.withAlpha (0.92f));
                g.setFont (keyFont);
                g.drawText (r.keyText, cap, juce::Justification::centred, false);

                g.setColour (theme::textDim);
                g.setFont (rowFont);
                // One line, squeezed to no less than 0.82 of its width before it is shortened. The
                // rectangle is at least 13 high, so at small scales it is slightly taller than the
                // row height allows.
                g.drawFittedText (r.text,
                                  juce::Rectangle<float> (left + 104.0f, y, L.columnWidth - 104.0f, std::max (13.0f, L.rowHeight - 3.0f))
                                      .toNearestInt(),
                                  juce::Justification::centredLeft, 1, 0.82f);
            }
        }
    }

    g.setColour (theme::lilac.withAlpha (0.75f));
    g.setFont (theme::fontOf (11.0f));
    const float footer = std::min (P.getHeight(), 30.0f);
    g.drawText ("the fastest gesture of all: just tell the producer what you want",
                P.withTrimmedTop (P.getHeight() - footer), juce::Justification::centred, false);
}
} // namespace

// The rows are rebuilt on every paint, as their texts are part of the cache key. Opacity is not
// part of it: it applies when the picture is drawn, so the repaints of a fade reuse one picture.
// The cache is a single unguarded static, which ties this function to the message thread.
void paintKeyHelp (juce::Graphics& g, int width, int height, const studio::CommandTable& table, const juce::Image& backdrop,
                   float opacity)
{
    const auto rows = keyHelpRows (table);

    // The whole overlay changes only with the window size, the backdrop, the
    // key texts, the palette and the pixel scale: it is composed once into
    // one opaque picture, and a warm paint is a single blit.
    struct Composed
    {
        juce::int64 key = 0;
        juce::Image image;
        float pixelScale = 1.0f;
    };
    static Composed cache;
    const float pixelScale = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    juce::String signature;
    signature << width << "x" << height << "@" << pixelScale << (theme::colourSafe ? "cs" : "") << ":"
              << juce::String::toHexString ((juce::pointer_sized_int) (backdrop.isValid() ? backdrop.getPixelData() : nullptr))
              << ":" << backdrop.getWidth() << "x" << backdrop.getHeight();
    // A new picture may reuse the old one's memory: a few of its pixels tell them apart.
    if (backdrop.isValid())
    {
        const juce::Image::BitmapData pixels (backdrop, juce::Image::BitmapData::readOnly);
        // Samples a 4 x 4 grid from corner to corner: for a width of 1280 the x positions are 0,
        // 426, 852 and 1279.
        for (int i = 0; i < 16; ++i)
            signature << ":" << (juce::int64) pixels.getPixelColour ((i % 4) * (pixels.width - 1) / 3, (i / 4) * (pixels.height - 1) / 3).getARGB();
    }
    for (const auto& r : rows)
        signature << "|" << r.keyText << "|" << r.text;
    const auto key = signature.hashCode64();

    // The validity test covers the first paint, when there is no picture yet.
    if (cache.key != key || ! cache.image.isValid())
    {
        cache.key = key;
        cache.pixelScale = pixelScale;
        // RGB has no alpha, which makes the picture opaque. At a pixel scale of 1.5 a 1280 x 720
        // window gets 1920 x 1080 pixels; the minimum of 1 keeps an empty window from asking for
        // an image without size.
        cache.image = juce::Image (juce::Image::RGB, std::max (1, juce::roundToInt ((float) width * pixelScale)),
                                   std::max (1, juce::roundToInt ((float) height * pixelScale)), true);
        juce::Graphics c (cache.image);
        c.addTransform (juce::AffineTransform::scale (pixelScale));
        const juce::Rectangle<int> window (0, 0, width, height);
        if (backdrop.isValid())
        {
            if (backdrop.getBounds() == window)
                c.drawImageAt (backdrop, 0, 0);
            else
                c.drawImage (backdrop, window.toFloat(), juce::RectanglePlacement::stretchToFit);
        }
        else
        {
            c.setColour (juce::Colours::black.withAlpha (0.45f));
            c.fillRect (window);
        }
        c.setColour (juce::Colours::black.withAlpha (0.22f));
        c.fillRect (window);
        paintPanel (c, keyHelpLayout (width, height, rows));
    }

    // An image is drawn at the current colour's opacity: whatever the layers
    // before left behind must not thin the overlay.
    g.setOpacity (1.0f);
    const bool layered = opacity < 1.0f;
    // Opened only below full opacity, so a finished fade does without the layer. The same flag
    // ends it, which keeps begin and end paired.
    if (layered)
        g.beginTransparencyLayer (std::max (0.0f, opacity));
    // The inverse scale brings the larger picture back to the window's logical size, so its pixels
    // meet the screen's one to one.
    if (cache.pixelScale == 1.0f)
        g.drawImageAt (cache.image, 0, 0);
    else
        g.drawImageTransformed (cache.image, juce::AffineTransform::scale (1.0f / cache.pixelScale));
    if (layered)
        g.endTransparencyLayer();
}
} // namespace mivodaw::commands
