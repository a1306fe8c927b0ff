/*
 * Draws a song as a small two-sided device and turns pointer input into calls to its owner. Body,
 * lanes and routing are painted into a kept picture, redone when it is marked dirty or the size
 * changes; playhead, loop, meter and buttons are painted over it on each paint. Painting the
 * picture also records the rectangles of lanes, faders and sections. The pointer handlers pass
 * these, with the state of the current press, to the rules in factory::port, and perform carries
 * out the list of calls that comes back.
 */
#include "factory/FactoryPort.h"
#include "base/Env.h"
#include "base/SameText.h"
#include "theme/Fonts.h"
#include "theme/Glass.h"
#include "theme/Hardware.h"
#include "theme/Palette.h"
#include "theme/Plates.h"
#include "theme/PortGlyph.h"
#include "theme/RackHardware.h"
#include "theme/TrackColour.h"
#include <cmath>

namespace
{
// FNV-1a over 64-bit inputs; a text goes in as its hash, taken from the
// memo's next slot while that slot holds the same text.
template <typename Memo>
struct Fnv
{
    std::uint64_t h;
    Memo& memo;
    size_t slot = 0;
    // The other overloads end here. Xor before multiply makes the result depend on the order of
    // the values as well as on the values, and the unsigned multiplication is meant to wrap.
    void add (std::int64_t v) { h = (h ^ (std::uint64_t) v) * 1099511628211ull; }
    // Texts are matched to memo slots by the order of the calls. While the song keeps its shape, a
    // text meets its own slot and a comparison replaces the hashing; after a track is inserted,
    // later texts meet other slots and are hashed again. The memo is not shortened when fewer
    // texts come.
    std::int64_t hashOf (const juce::String& s)
    {
        if (slot == memo.size())
            memo.push_back ({ s, s.hashCode64() });
        else if (auto& kept = memo[slot]; ! mivodaw::base::sameText (kept.text, s))
            kept = { s, s.hashCode64() };
        return (std::int64_t) memo[slot++].hash;
    }
    void add (const juce::String& s) { add (hashOf (s)); }
    // Rounds to steps of 1 / scale, so tiny differences do not count as a change: at scale 16,
    // 120.0 and 120.03 both go in as 1920.
    void add (double v, double scale) { add ((std::int64_t) std::llround (v * scale)); }
};
} // namespace

// Boils down what the kept picture shows to one number, so that a change can be noticed by
// comparing two of them. Playhead, levels and loop are left out because paintOverlay draws them
// afresh. Notes and clips go in as counts and outer ends rather than one by one, which keeps the
// cost low for a song with many notes. The method is const, yet it updates the text memo.
[[gnu::hot]] juce::int64 FactoryPort::contentSignature() const
{
    // The mode goes in once: folded into the seed as well, the two would
    // cancel and a change of mode would leave the signature as it was.
    Fnv<std::vector<HashedText>> f { 0xcbf29ce484222325ull, textHashes };
    f.add ((std::int64_t) state);
    f.add (songName);
    f.add (songKey);
    f.add (bpm, 16.0);
    if (song == nullptr)
    {
        // Stands for the missing song. The track count that goes in at this place otherwise is not
        // negative, so the two cases cannot give the same input.
        f.add ((std::int64_t) -7);
        return (juce::int64) f.h;
    }
    const auto& s = *song;
    f.add ((std::int64_t) s.tracks.size());
    f.add (s.lengthBars, 16.0);
    f.add ((std::int64_t) s.sections.size());
    for (const auto& section : s.sections)
    {
        f.add (section.startBar, 4.0);
        f.add (section.name);
    }
    f.add ((std::int64_t) selectedTrack);
    // Tells which side shows, not how far the turn has come. The value changes at the half-way
    // point, the same limit at which paintScreen changes faces, so the steps of a turn do not each
    // alter the signature.
    f.add ((std::int64_t) (flipProgress > 0.5f ? 91 : 17));
    // The offsets keep the two sets apart: track 2 adds 102 when selected and 902 when soloed, so
    // moving it from one set to the other changes the result.
    for (int t : selectedTracks)
        f.add ((std::int64_t) t + 100);
    for (int t : soloTracks)
        f.add ((std::int64_t) t + 900);
    f.add ((std::int64_t) s.buses.size());
    for (const auto& bus : s.buses)
        f.add (bus.id);
    for (const auto& t : s.tracks)
    {
        f.add ((std::int64_t) t.notes.size());
        f.add ((std::int64_t) t.audioClips.size());
        f.add ((std::int64_t) t.sends.size());
        f.add (t.gainDb, 8.0);
        f.add (t.color);
        f.add ((std::int64_t) (t.muted ? 5 : 3));
        // Bus and level go in as one sum, the level in steps of 0.25 dB.
        for (const auto& send : t.sends)
            f.add (f.hashOf (send.bus) + std::llround (4.0 * send.gainDb));
        f.add ((std::int64_t) t.automation.size());
        // A lane counts by its target and its last point. An empty lane has no last point to read
        // and is passed over here, but it is part of the count above.
        for (const auto& lane : t.automation)
            if (! lane.points.empty())
                f.add (f.hashOf (lane.target) + std::llround (8.0 * lane.points.back().beat)
                       + std::llround (32.0 * lane.points.back().v));
        f.add ((std::int64_t) t.fx.size());
        // The first start and the last end, in steps of 1/32 beat. The check is needed because
        // front and back may not be called on an empty list.
        if (! t.notes.empty())
        {
            f.add (t.notes.front().start, 32.0);
            f.add (t.notes.back().start + t.notes.back().len, 32.0);
        }
        if (! t.audioClips.empty())
            f.add (t.audioClips.back().startBeat + t.audioClips.back().lengthBeats, 32.0);
    }
    if (takeNotes == nullptr)
    {
        // Marks that there is no take, as the value for the missing song does above.
        f.add ((std::int64_t) -9);
        return (juce::int64) f.h;
    }
    for (const auto& changed : takeNotes->tracks)
    {
        f.add ((std::int64_t) changed.added.size());
        if (! changed.added.empty())
            f.add (changed.added.back().start + changed.added.back().len, 32.0);
    }
    return (juce::int64) f.h;
}

namespace
{
using factory::port::Call;

// States 0 and 2 share the accent colour, and so does any value outside the known ones.
juce::Colour portStateColour (int state)
{
    return state == 1 ? theme::violet : state == 3 ? theme::green : theme::accent;
}

bool portLagLegacy()
{
    // The function static reads the environment once, at the first call, so setting the variable
    // later in the process has no effect. The constructor copies the answer into renderEveryPaint,
    // which makes paint redo the picture each time.
    static const bool on = mivodaw::base::envIsSet ("MIVODAW_LAG_LEGACY");
    return on;
}

// The brushed body texture: one tile for the life of the process.
const juce::Image& portBrushedTile()
{
    static const juce::Image tile = [] {
        juce::Image im (juce::Image::ARGB, 96, 96, true);
        juce::Graphics g (im);
        // The fixed seed gives the same streaks in every run. Rows above 0.62 become white lines
        // of at most about 0.024 alpha, rows below 0.3 black ones of 0.02 to 0.03, and the rest
        // stay clear.
        juce::Random r (1242677470);
        for (int y = 0; y < 96; ++y)
        {
            const float v = r.nextFloat();
            if (v > 0.62f)
                g.setColour (juce::Colours::white.withAlpha ((v - 0.62f) * 0.022f + 0.016f));
            else if (v < 0.3f)
                g.setColour (juce::Colours::black.withAlpha (0.03f * (0.3f - v) + 0.02f));
            else
                continue;
            g.fillRect (0, y, 96, 1);
        }
        return im;
    }();
    return tile;
}

juce::String portCut (const juce::String& s, int n) { return s.toUpperCase().substring (0, n); }

// Placement of the lanes, used by both faces: lane i starts at top + height * i.
struct PortRows
{
    int rows = 0;
    float top = 0.0f, height = 0.0f;
};

// Up to 12 lanes from `start` to the bottom of the centre, at most 15 px each
// (then centred), and the "+N MORE" note for the tracks that did not fit.
PortRows portRowsFor (juce::Graphics& g, const juce::Rectangle<float>& centre, float start, int trackCount)
{
    PortRows r;
    r.rows = std::min (trackCount, 12);
    // Leaves before the division below when there is nothing to place.
    if (r.rows <= 0)
        return r;
    const float room = std::max (centre.getBottom() - start, 0.0f);
    r.height = room / (float) r.rows;
    r.top = start;
    // With 4 tracks and 100 px of room, 25 px each is cut to 15, and the block of 60 px starts 20
    // px down. 12 tracks in 120 px take 10 px each and start at the top.
    if (r.height > 15.0f)
    {
        r.height = 15.0f;
        r.top = start + (room - 15.0f * (float) r.rows) / 2.0f;
    }
    if (trackCount > 12)
    {
        g.setColour (theme::textFaint.withAlpha (0.95f));
        g.setFont (theme::labelFont (7.0f));
        const float bottom = r.top + r.height * (float) r.rows;
        g.drawText ("+" + juce::String (trackCount - 12) + " MORE",
                    juce::Rectangle<float> (centre.getRight() - 2.0f - 54.0f, bottom - 9.0f, 54.0f, 9.0f), juce::Justification::centredRight);
    }
    return r;
}

// The socket sits half way between the top of the frame and the top of the screen, the same height
// the two faces store in masterPoint. The coloured line goes first, so that the socket is drawn
// over nothing but its own short lead crosses the edge of the screen.
void portJack (juce::Graphics& g, float x, float screenTop, float frameTop, float lineBottom, float alpha)
{
    const float y = (frameTop + screenTop) / 2.0f;
    g.setColour (theme::accent.withAlpha (alpha));
    g.drawLine (x, screenTop + 1.0f, x, lineBottom, 1.4f);
    g.setColour (juce::Colour (0xff262c38u));
    g.fillEllipse (x - 4.5f, y - 4.5f, 9.0f, 9.0f);
    g.setColour (theme::accent.withAlpha (0.55f));
    g.drawEllipse (x - 3.2f, y - 3.2f, 6.4f, 6.4f, 1.1f);
    g.drawLine (x, y + 3.0f, x, screenTop + 1.5f, 1.2f);
}

// Maps beats to x by their share of total, which has to be above zero. The right end stops 0.4 px
// early so that notes that touch stay apart: with 64 beats over 640 px, a 1 beat note is 9.6 px
// wide. A 1/16 beat note would come to about 0.2 px and is widened to 1.2 so that it can be seen.
void portNote (juce::Graphics& g, const juce::Rectangle<float>& centre, double total, const mivodaw::SongNote& n, float y, float h,
               juce::Colour c, float alpha, bool edge)
{
    const float x0 = centre.getX() + (float) (n.start / total) * centre.getWidth();
    const float x1 = centre.getX() + (float) ((n.start + n.len) / total) * centre.getWidth() - 0.4f;
    const float w = std::max (x1 - x0, 1.2f);
    g.setColour (c.withAlpha (alpha));
    g.fillRect (x0, y, w, h);
    if (edge && w > 2.5f && h > 2.5f)
    {
        g.setColour (c.brighter (0.7f).withAlpha (0.55f));
        g.fillRect (x0, y, w, 1.0f);
    }
}
} // namespace

FactoryPort::FactoryPort() : renderEveryPaint (portLagLegacy())
{
    // The port takes the clicks itself; child components get none.
    setInterceptsMouseClicks (true, false);
    // Below the -60 dB floor of the trace, so the history draws as a flat line until levels come
    // in.
    levelHistory.fill (-100.0f);
    // Opens on its back, for pictures of the routing.
    if (mivodaw::base::envIsSet ("MIVODAW_SNAP_FLIP"))
    {
        // Wanted side and progress are set together, so the port starts out turned instead of
        // turning in view.
        flipTarget = true;
        flipProgress = 1.0f;
    }
}

FactoryPort::~FactoryPort() = default;

// Worked out from the current size at each call, so painting and hit tests agree after a resize
// without anything to refresh.
FactoryPort::Layout FactoryPort::layout() const
{
    return factory::port::layoutFor ((float) getWidth(), (float) getHeight());
}

// Region numbers as the overlay uses them: 0 is no control, 1 play, 2 stop, 3 dive and 5 the flip
// tab.
int FactoryPort::hitRegion (juce::Point<float> p) const
{
    return factory::port::hitRegion (layout(), p, clipLatched);
}

double FactoryPort::beatAtX (float x) const
{
    return factory::port::beatAtX (layout(), x, factory::port::totalBeats (song, songLengthBeats));
}

//==============================================================================
void FactoryPort::paint (juce::Graphics& g)
{
    if (getWidth() < 16 || getHeight() < 16)
        return;
    // A new size is noticed here by comparison. Any other change to what the faces show needs
    // screenDirty set, or the old picture is drawn again.
    if (renderEveryPaint || screenDirty || screenImage.getWidth() != getWidth() || screenImage.getHeight() != getHeight())
    {
        // A fresh, cleared image: the rounded body leaves the corners free, and they have to stay
        // transparent.
        screenImage = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true);
        juce::Graphics ig (screenImage);
        paintScreen (ig);
        screenDirty = false;
        ++screenRenders;
    }
    // Fades the picture through the turn: full at progress 0, 0.7 at 0.25, 0.4 at the middle and
    // full again at 1. The change of faces falls on the faintest point. The overlay is painted
    // after the opacity is put back and does not fade.
    const float opacity = std::abs (1.0f - 2.0f * flipProgress) * 0.6f + 0.4f;
    g.setOpacity (opacity >= 0.995f ? 1.0f : opacity);
    g.drawImageAt (screenImage, 0, 0);
    g.setOpacity (1.0f);
    paintOverlay (g);
}

void FactoryPort::paintScreen (juce::Graphics& g)
{
    // These lists describe the picture about to be painted and are read later by the overlay and
    // by view(). Emptying them first means that a render without a song leaves no old rectangles
    // behind to be hit.
    stripRects.clear();
    stripTracks.clear();
    sectionChips.clear();
    faderRects.clear();
    faderTracks.clear();
    strips.clear();
    cables.clear();
    const auto L = layout();
    const auto frame = L.frame;
    const float h = frame.getHeight(), r = h / 2.0f;
    const auto sc = portStateColour (state);

    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRoundedRectangle (frame.expanded (2.5f).translated (0.0f, 4.0f), r + 2.5f);
    juce::Path pill;
    pill.addRoundedRectangle (frame, r);
    {
        juce::ColourGradient body (juce::Colour (0xff3d4452u), 0.0f, frame.getY(), juce::Colour (0xff0f1116u), 0.0f, frame.getBottom(), false);
        body.addColour (0.42, juce::Colour (0xff262b36u));
        body.addColour (0.85, juce::Colour (0xff15181fu));
        g.setGradientFill (body);
        g.fillPath (pill);
    }
    {
        juce::Graphics::ScopedSaveState keep (g);
        // Keeps texture and sheen inside the pill. The clip ends with this block, because the
        // outlines that follow reach slightly past the edge.
        g.reduceClipRegion (pill);
        g.setTiledImageFill (portBrushedTile(), 0, 0, 1.0f);
        g.fillRect (frame);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.16f), 0.0f, frame.getY(), juce::Colours::transparentWhite, 0.0f,
                                                 frame.getY() + 1.6f * L.pad, false));
        g.fillRect (frame.withHeight (1.6f * L.pad));
    }
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.drawRoundedRectangle (frame.reduced (0.5f), r - 0.5f, 1.1f);
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.drawRoundedRectangle (frame.expanded (0.6f), r + 0.6f, 0.8f);

    const auto in = L.inner;
    if (in.getWidth() > 0.0f && in.getHeight() > 0.0f)
    {
        juce::Graphics::ScopedSaveState keep (g);
        juce::Path screen;
        screen.addRoundedRectangle (in, L.half);
        g.reduceClipRegion (screen);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0a0f1au), 0.0f, in.getY(), juce::Colour (0xff04060cu), 0.0f, in.getBottom(), false));
        g.fillRect (in);
        g.setGradientFill (juce::ColourGradient (sc.withAlpha (0.07f), 0.0f, in.getBottom(), sc.withAlpha (0.0f), 0.0f,
                                                 in.getY() + 0.3f * in.getHeight(), false));
        g.fillRect (in);
        g.setGradientFill (juce::ColourGradient (sc.withAlpha (0.05f), 0.0f, in.getY(), sc.withAlpha (0.0f), 0.0f, in.getY() + 40.0f, false));
        g.fillRect (in);

        // Notes which side this picture holds.
        renderedBack = flipProgress > 0.5f;
        if (song != nullptr && ! song->tracks.empty())
        {
            if (renderedBack)
                paintBackFace (g, L);
            else
                paintFrontFace (g, L);
        }
        g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, 0.0f, in.getBottom() - 44.0f, juce::Colours::black.withAlpha (0.38f),
                                                 0.0f, in.getBottom(), false));
        g.fillRect (in.withTop (in.getBottom() - 44.0f));

        // Set in by 7 % of the width on both sides. The running lights in paintOverlay use the
        // same shares to travel along this bar, so the numbers have to change together.
        const juce::Rectangle<float> bar (in.getX() + 0.07f * in.getWidth(), in.getY() + 4.5f, 0.86f * in.getWidth(), 3.0f);
        g.setColour (juce::Colours::white.withAlpha (0.28f));
        g.fillRoundedRectangle (bar.expanded (2.2f, 1.8f), 3.0f);
        g.setColour (juce::Colours::white.withAlpha (0.88f));
        g.fillRoundedRectangle (bar, 1.5f);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.16f), 0.0f, bar.getBottom(), juce::Colours::transparentWhite, 0.0f,
                                                 bar.getBottom() + 9.0f, false));
        g.fillRect (bar.withY (bar.getBottom()).withHeight (9.0f));

        // At 480 px or less there is no room for the heading and the tempo. The overlay drops its
        // dot and bar readout, which share this band, at the same limit.
        if (in.getWidth() > 480.0f)
        {
            const juce::Rectangle<float> band (in.getX() + L.knobRadius, in.getY() + 11.0f, in.getWidth() - 2.0f * L.knobRadius, 14.0f);
            static const char* const heads[] { "ENGINE ROOM  --  LIVE FEED", "ENGINE ROOM  --  COMPOSING", "ENGINE ROOM  --  TAKE PENDING",
                                               "ENGINE ROOM  --  HEARING" };
            g.setColour (theme::text.withAlpha (0.85f));
            g.setFont (theme::labelFont (8.5f));
            // Clamped, so a state outside 0 to 3 takes the nearest heading instead of reading past
            // the table.
            g.drawText (heads[juce::jlimit (0, 3, state)], band.withTrimmedLeft (12.0f), juce::Justification::centredLeft);
            // Rounded to whole bars, with at least 1 for a song, so a length of 0.3 bars still
            // reads 1; without a song it is 0.
            const int bars = song != nullptr ? std::max (1, (int) std::lround (song->lengthBars)) : 0;
            auto right = juce::String (bpm, 0) + " BPM  " + juce::String (bars) + " BARS";
            if (songKey.isNotEmpty())
                right << "  " << songKey.toUpperCase();
            g.setColour (theme::textDim);
            g.setFont (theme::monoFontPlain (8.5f));
            g.drawText (right, band.withTrimmedRight (12.0f), juce::Justification::centredRight);
        }
        if (in.getWidth() >= 2.0f && in.getHeight() >= 2.0f)
            theme::drawGlassSprite (g, in.getX(), in.getY(), in.getWidth(), in.getHeight(), L.half);
        const float gr = 0.34f * std::sqrt (2.0f) * in.getHeight();
        for (const float cx : { in.getX(), in.getRight() })
        {
            g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.05f), cx, in.getBottom(), juce::Colours::transparentWhite,
                                                     cx + gr, in.getBottom(), true));
            g.fillRect (in);
        }
    }
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.drawRoundedRectangle (in.expanded (0.8f), L.half + 0.8f, 1.4f);
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.drawRoundedRectangle (in.expanded (2.0f), L.half + 2.0f, 0.9f);

    const float sx = 0.375f * h, sy = 0.52f * L.pad;
    theme::drawScrew (g, 0, frame.getX() + sx, frame.getY() + sy, 3.1f);
    theme::drawScrew (g, 1, frame.getRight() - sx, frame.getY() + sy, 3.1f);
    theme::drawScrew (g, 2, frame.getX() + sx, frame.getBottom() - sy, 3.1f);
    theme::drawScrew (g, 3, frame.getRight() - sx, frame.getBottom() - sy, 3.1f);
    // The corner screws took variants 0 to 3. The handles go on with 4 and 5 on the left, 6 and 7
    // on the right.
    int variant = 4;
    for (const float hx : { frame.getX() + 0.5f, frame.getRight() - 15.5f })
    {
        const juce::Rectangle<float> handle (hx, frame.getCentreY() - 21.0f, 15.0f, 42.0f);
        theme::drawReliefBox (g, juce::Colour (0xff2c3240u), handle, 1.6f, 1.2f, 0.2f, 0.35f, 14.0f, 0.2f, 1.0f, 0.3f);
        theme::drawScrew (g, variant++, handle.getCentreX(), handle.getY() + 7.0f, 3.1f);
        theme::drawScrew (g, variant++, handle.getCentreX(), handle.getBottom() - 7.0f, 3.1f);
    }
    // Both faces fill stripRects and stripTracks in pairs, so one index serves both lists.
    for (size_t i = 0; i < stripRects.size(); ++i)
        strips.push_back ({ stripRects[i], stripTracks[i] });
}

// Paints sections, lanes and the fader bank, with xOf placing everything in time. It records lane,
// fader and section rectangles as it draws them, which ties what can be clicked to what is seen.
// The level trace, the meter bar and the playhead are left to paintOverlay; this method draws just
// the empty boxes they go into.
void FactoryPort::paintFrontFace (juce::Graphics& g, const Layout& L)
{
    if (song == nullptr || song->tracks.empty())
        return;
    const auto& s = *song;
    const auto& c0 = L.centre;
    const double total = factory::port::totalBeats (song, songLengthBeats);
    const auto xOf = [&] (double b) { return c0.getX() + (float) (b / total) * c0.getWidth(); };
    const auto side = L.side;
    if (! side.isEmpty())
    {
        g.setColour (juce::Colours::white.withAlpha (0.05f));
        g.drawLine (side.getX() - 7.0f, side.getY() + 4.0f, side.getX() - 7.0f, side.getBottom() - 4.0f, 1.0f);
    }
    for (size_t i = 0; i < s.sections.size(); ++i)
    {
        const double start = s.barToBeat (s.sections[i].startBar);
        // A section runs to the start of the next one and the last to the end of the song, so the
        // list has to be in order of time. The coloured bar stops 1 px short to show the border,
        // while the chip keeps the full width and leaves the pointer no gap.
        const double end = i + 1 < s.sections.size() ? s.barToBeat (s.sections[i + 1].startBar) : total;
        const float x0 = xOf (start), x1 = xOf (end);
        g.setColour (mivodaw::trackColour (juce::String(), (int) ((i + 2) % 10)).withAlpha (0.55f));
        g.fillRect (x0, c0.getY(), std::max (x1 - x0 - 1.0f, 1.0f), 3.4f);
        sectionChips.push_back ({ x0, x1, start });
        if (x1 - x0 > 38.0f)
        {
            g.setColour (theme::text.withAlpha (0.42f));
            g.setFont (theme::labelFont (7.0f));
            g.drawText (portCut (s.sections[i].name, 14), juce::Rectangle<float> (x0 + 3.0f, c0.getY() + 4.0f, x1 - x0 - 6.0f, 8.0f),
                        juce::Justification::centredLeft, false);
        }
    }
    const int count = (int) s.tracks.size();
    // Section bars and names take the first 14 px; without sections the lanes start 7 px higher.
    const auto rows = portRowsFor (g, c0, c0.getY() + (s.sections.empty() ? 7.0f : 14.0f), count);
    const bool soloing = ! soloTracks.empty();
    for (int i = 0; i < rows.rows; ++i)
    {
        const auto& t = s.tracks[(size_t) i];
        const auto c = mivodaw::trackColour (t.color, i);
        const float y = rows.top + rows.height * (float) i, rh = rows.height;
        const bool soloed = soloTracks.count (i) > 0;
        // Muted lanes fade to 0.32 and lanes outside a solo to 0.45; 0.144 is the product of the
        // two, for a lane that is both. A soloed lane that is muted keeps 0.32.
        float a = t.muted ? 0.32f : 1.0f;
        if (soloing && ! soloed)
            a = t.muted ? 0.144f : 0.45f;
        // Tracks past the twelfth are not drawn and so get no rectangle. The index goes into the
        // second list at the same moment to keep the pair in step.
        stripRects.push_back ({ c0.getX(), y, c0.getWidth(), rh });
        stripTracks.push_back (i);
        g.setGradientFill (juce::ColourGradient (c.withAlpha (0.19f * a), 0.0f, y, c.withAlpha (0.09f * a), 0.0f, y + rh, false));
        g.fillRect (c0.getX(), y, c0.getWidth(), std::max (rh - 1.0f, 1.0f));
        g.setColour (c.withAlpha (0.45f * a));
        g.fillRect (c0.getX() - 1.0f, y + 0.5f, 5.2f, std::max (rh - 1.5f, 1.0f));
        g.setColour (c.brighter (0.2f).withAlpha (a));
        g.fillRect (c0.getX(), y + 1.0f, 2.6f, std::max (rh - 2.5f, 1.0f));
        const float n = std::max (rh - 3.5f, 1.5f);
        // Limits the work per lane: notes past the 600th in the list are not drawn.
        const size_t shown = std::min<size_t> (t.notes.size(), 600);
        // Velocity shows as strength: 1.0 gives full alpha and 0.5 gives 0.775, before the lane's
        // own fading. Muted lanes go without the bright top edge.
        for (size_t k = 0; k < shown; ++k)
            portNote (g, c0, total, t.notes[k], y + 1.8f, n, c, (0.55f + 0.45f * (float) t.notes[k].vel) * a, ! t.muted);
        g.setColour (c.withAlpha (0.75f * a));
        // A very short clip is still drawn 1.6 px wide, so that it does not vanish at this scale.
        for (const auto& clip : t.audioClips)
            g.fillRoundedRectangle (xOf (clip.startBeat), y + 1.8f, std::max ((float) (clip.lengthBeats / total) * c0.getWidth(), 1.6f), n, 1.5f);
        // Notes added by the take lie green over the song's own. They are matched to tracks by
        // index, and the take may list fewer tracks than the song, hence the size check.
        if (takeNotes != nullptr && (size_t) i < takeNotes->tracks.size())
            for (const auto& tn : takeNotes->tracks[(size_t) i].added)
                portNote (g, c0, total, tn, y + 1.8f, n, theme::green, 0.6f + 0.4f * (float) tn.vel, true);
        // Curves need some height, so lower lanes go without them. At most two are drawn; an
        // automation lane with fewer than two points has no line to show and does not use up one
        // of the two places.
        if (rh >= 8.0f)
        {
            int lanes = 0;
            for (const auto& lane : t.automation)
            {
                if (lane.points.size() < 2)
                    continue;
                float lo = lane.points.front().v, hi = lo;
                for (const auto& p : lane.points)
                {
                    lo = std::min (lo, (float) p.v);
                    hi = std::max (hi, (float) p.v);
                }
                // A curve is stretched to its own range: with values from -6 to 0, a point at -3
                // lies at half height. The floor on span avoids a division by zero and puts a flat
                // curve at the bottom of the band.
                const float span = std::max (hi - lo, 1e-6f), bandTop = y + 1.8f, bandH = 0.9f * n;
                juce::Path path;
                for (size_t k = 0; k < lane.points.size(); ++k)
                {
                    const juce::Point<float> p (xOf (lane.points[k].beat), bandTop + bandH - ((float) lane.points[k].v - lo) / span * bandH);
                    if (k == 0)
                        path.startNewSubPath (p);
                    else
                        path.lineTo (p);
                }
                g.setColour ((lanes == 0 ? juce::Colours::white : c.brighter (0.6f)).withAlpha (0.34f * a));
                g.strokePath (path, juce::PathStrokeType (1.1f));
                if (++lanes == 2)
                    break;
            }
        }
        g.setFont (theme::labelFont (7.0f));
        const juce::Rectangle<float> row (c0.getX() - 2.0f, y - 0.5f, c0.getWidth() + 4.0f, rh);
        if (t.muted)
        {
            g.setColour (theme::textFaint.withAlpha (0.85f));
            g.drawText ("M", juce::Rectangle<float> (c0.getX() + 7.0f, y, 10.0f, rh), juce::Justification::centredLeft, false);
        }
        if (soloed)
        {
            g.setColour (theme::orange.withAlpha (0.75f));
            g.drawRoundedRectangle (row, 2.5f, 1.0f);
            // Moves to the right when the lane already carries an M.
            g.drawText ("S", juce::Rectangle<float> (c0.getX() + (t.muted ? 16.0f : 7.0f), y, 10.0f, rh), juce::Justification::centredLeft, false);
        }
        // The main selection gets the stronger frame and its name. Checking it first keeps a track
        // that is also in selectedTracks from being framed twice.
        if (i == selectedTrack)
        {
            g.setColour (juce::Colours::white.withAlpha (0.72f));
            g.drawRoundedRectangle (row, 2.5f, 1.1f);
            g.setColour (theme::text.withAlpha (0.85f));
            g.drawText (portCut (juce::String (t.name), 18), juce::Rectangle<float> (c0.getX() + 18.0f, y, 150.0f, rh), juce::Justification::centredLeft,
                        false);
        }
        else if (selectedTracks.count (i) > 0)
        {
            g.setColour (juce::Colours::white.withAlpha (0.48f));
            g.drawRoundedRectangle (row, 2.5f, 0.9f);
        }
    }

    if (side.isEmpty())
        return;
    // paintOverlay works out the same four numbers again to lay trace and meter into these boxes,
    // so both places have to change together.
    const float x0 = side.getX() + 2.0f, W = side.getWidth() - 4.0f, y0 = side.getY() + 6.0f, H = side.getHeight() - 12.0f;
    const juce::Rectangle<float> spark (x0, y0 + 1.0f, W, H < 12.0f ? std::max (H - 2.0f, 0.0f) : 10.0f);
    g.setColour (juce::Colour (0xff05060bu).withAlpha (0.85f));
    g.fillRoundedRectangle (spark, 2.0f);
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.drawRoundedRectangle (spark, 2.0f, 0.7f);
    // Under 12 px there is no height left below the trace box for meter and faders. The overlay
    // leaves out the meter at the same limit.
    if (H < 12.0f)
        return;
    const float fy = y0 + 15.0f, fh = std::max (y0 + H - fy, 0.0f);
    const float ww = std::min (W, 13.0f);
    const juce::Rectangle<float> well (x0 + W - ww, fy, ww, fh);
    g.setColour (juce::Colour (0xff05060bu));
    g.fillRoundedRectangle (well, 2.5f);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawRoundedRectangle (well, 2.5f, 0.8f);
    // What remains beside the meter and a gap of up to 8 px: a width of 100 leaves 79, or 7.9 px
    // for each of ten faders. The inner minimum shrinks the gap in a narrow panel before the bank
    // could go below zero.
    const float bankW = std::max (W - ww - std::min (8.0f, W - ww), 0.0f);
    const int columns = std::min (count, 10);
    // The song has at least one track here, so columns is not zero.
    const float cw = bankW / (float) columns;
    for (int i = 0; i < columns; ++i)
    {
        const auto& t = s.tracks[(size_t) i];
        const auto c = mivodaw::trackColour (t.color, i);
        const juce::Rectangle<float> col (x0 + cw * (float) i, fy, cw, fh);
        faderRects.push_back (col);
        faderTracks.push_back (i);
        g.setColour (c.withAlpha (0.12f));
        g.fillRect (col.getCentreX() - 0.9f, fy + 2.0f, 1.8f, std::max (fh - 4.0f, 0.0f));
        // The range from -24 to +6 dB covers the travel, so 0 dB lies at 0.8 of it. With fh at 106
        // the travel is 100 px and the cap of a 0 dB track sits 23 px below the top. Gains outside
        // the range rest at the ends. The ring in paintOverlay repeats this sum to land on the
        // cap.
        const float v = (float) ((juce::jlimit (-24.0, 6.0, t.gainDb) + 24.0) / 30.0);
        const float cy = fy + fh - 3.0f - v * std::max (fh - 6.0f, 0.0f);
        g.setColour (c.withAlpha (0.35f));
        g.fillRoundedRectangle (col.getCentreX() - 4.6f, cy - 2.8f, 9.2f, 5.6f, 2.2f);
        g.setColour (c.brighter (0.25f));
        g.fillRoundedRectangle (col.getCentreX() - 3.2f, cy - 1.6f, 6.4f, 3.2f, 1.2f);
    }
    if (count > 10)
    {
        g.setColour (theme::textFaint.withAlpha (0.95f));
        g.setFont (theme::labelFont (7.0f));
        g.drawText ("+" + juce::String (count - 10), juce::Rectangle<float> (x0 + bankW - 2.0f - 22.0f, fy - 1.0f - 9.0f, 22.0f, 9.0f),
                    juce::Justification::centredRight, false);
    }
    masterPoint = { well.getCentreX(), (L.frame.getY() + L.inner.getY()) / 2.0f };
    portJack (g, well.getCentreX(), L.inner.getY(), L.frame.getY(), well.getY() - 1.5f, 0.28f);
}

namespace
{
// Draws one hanging cable as two curves that meet at its lowest point. A straight lead of 8 px at
// both ends makes it leave the start to the right and reach the plug along the plug's own
// direction.
void portDrawCable (juce::Graphics& g, const FactoryPort::Cable& c, float screenBottom)
{
    const auto a = c.start, b = c.end;
    const juce::Point<float> startLead (a.x + 8.0f, a.y), plugLead = b + c.direction * 8.0f;
    const float dx = std::abs (b.x - a.x), dy = std::abs (b.y - a.y), lower = std::max (a.y, b.y);
    // Sag grows with the distance and is capped before the cable's own factor is applied. With dx
    // 200 and dy 40 it is 24 + 8 + 1 = 33 px, times a factor of 1.1 gives 36.3.
    float s = c.sag * std::min (dx * 0.12f + 8.0f + dy * 0.025f, 46.0f);
    // Keeps the cable off the bottom of the screen where there is room, yet leaves at least 3 px
    // of sag. With the lower end at 300 and the screen's bottom at 320, 36.3 is cut to 11.
    s = std::max (std::min (s, screenBottom - 9.0f - lower), 3.0f);
    const float lowY = std::max (startLead.y, plugLead.y) + std::max (s, 2.0f);
    // The lowest point shifts toward the lower end, as it does on a real cable: 0.42 of the way
    // when the plug is higher than the start, otherwise 0.58.
    const float lowX = startLead.x + (plugLead.x - startLead.x) * (plugLead.y < startLead.y ? 0.42f : 0.58f);
    juce::Path p;
    p.startNewSubPath (a);
    p.lineTo (startLead);
    // On both sides of the low point the control points lie at lowY, so the two curves join
    // without a kink. The control points 8.8 px beyond the leads carry on the direction of the
    // leads in the same way.
    p.cubicTo (startLead.x + 8.8f, startLead.y, lowX - 0.45f * (lowX - startLead.x), lowY, lowX, lowY);
    p.cubicTo (lowX + 0.45f * (plugLead.x - lowX), lowY, plugLead.x + 8.8f * c.direction.x, plugLead.y + 8.8f * c.direction.y, plugLead.x,
               plugLead.y);
    p.lineTo (b);
    const juce::PathStrokeType round (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    const auto stroke = [&] (juce::Colour col, float w, float ox, float oy) {
        g.setColour (col);
        auto st = round;
        st.setStrokeThickness (w);
        g.strokePath (p, st, juce::AffineTransform::translation (ox, oy));
    };
    // Painted back to front: an offset shadow, a dark outline 1 px wider than the cable, the body,
    // then a thin highlight shifted up. In another order the wider strokes would cover the finer
    // ones.
    stroke (juce::Colours::black.withAlpha (0.56f * c.alpha), c.thickness + 0.3f, 1.4f, 2.4f);
    stroke (juce::Colours::black.withAlpha (0.45f * c.alpha), c.thickness + 1.0f, 0.0f, 0.0f);
    const auto body = c.colour.darker (0.3f);
    stroke (body.withSaturation (body.getSaturation() * 0.85f).withAlpha (c.alpha), c.thickness, 0.0f, 0.0f);
    stroke (c.colour.brighter (0.55f).withAlpha (0.4f * c.alpha), 0.8f, -0.2f, -0.75f);
}

} // namespace

// Shows where the signals go: a box per lane on the left, return buses and the master on the
// right, a trunk from each drawn lane to the master and a cable per send. The sockets are placed
// before the lanes, because the lane loop needs their positions to end its cables. Cables are
// gathered in that loop and drawn after it.
void FactoryPort::paintBackFace (juce::Graphics& g, const Layout& L)
{
    if (song == nullptr || song->tracks.empty())
        return;
    const auto& s = *song;
    const auto c0 = L.centre, side = L.side;
    const auto plate = (side.isEmpty() ? c0 : c0.getUnion (side)).expanded (6.0f, 2.0f);
    theme::drawFacePlate (g, false, plate, 6.0f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRoundedRectangle (plate, 6.0f);
    g.setColour (juce::Colours::white.withAlpha (0.028f));
    for (float y = plate.getY() + 6.0f; y < plate.getBottom(); y += 5.0f)
        g.fillRect (plate.getX() + 6.0f, y, plate.getWidth() - 12.0f, 1.0f);

    const int count = (int) s.tracks.size();
    const auto rows = portRowsFor (g, c0, c0.getY() + 7.0f, count);

    // Without a side panel the returns and the master take a 60 px column inside the right end of
    // the lanes' area.
    juce::Rectangle<float> col = side.isEmpty() ? juce::Rectangle<float> (c0.getRight() - 66.0f, c0.getY() + 4.0f, 60.0f, c0.getHeight() - 8.0f)
                                                : juce::Rectangle<float> (side.getX() + 2.0f, side.getY() + 6.0f, side.getWidth() - 4.0f,
                                                                          side.getHeight() - 12.0f);
    col.setSize (std::max (col.getWidth(), 0.0f), std::max (col.getHeight(), 0.0f));
    const float e = col.getHeight();
    // With 100 px of height the master gets 24, since 36 % would be over the cap. Four returns
    // then share 70 px, where 17.5 each is cut to 15, with 3 px between them. Just the first four
    // returns get a slot; the note below counts the others.
    const float m = std::min ({ 0.36f * e, 24.0f, e });
    const juce::Rectangle<float> master (col.getX(), col.getY() + e - m, col.getWidth(), m);
    const int n = std::min ((int) s.buses.size(), 4);
    const float r = n > 0 ? std::min ((e - m - 6.0f) / (float) n, 15.0f) : 0.0f;
    std::vector<juce::Point<float>> ports;
    // How many send cables already end in a return, used below to fan them out.
    std::vector<int> plugged ((size_t) n, 0);
    g.setFont (theme::labelFont (7.0f));
    for (int i = 0; i < n; ++i)
    {
        const juce::Rectangle<float> slot (col.getX(), col.getY() + (float) i * (r + 3.0f), col.getWidth(), std::max (r, 0.0f));
        g.setColour (juce::Colour (0xff1a2029u));
        g.fillRoundedRectangle (slot, 3.0f);
        g.setColour (theme::orange.withAlpha (0.45f));
        g.drawRoundedRectangle (slot.reduced (0.5f), 3.0f, 0.8f);
        g.setColour (theme::text.withAlpha (0.62f));
        g.drawText ("RET " + portCut (juce::String (s.buses[(size_t) i].id), 7), slot.withTrimmedLeft (9.0f).withWidth (slot.getWidth() - 18.0f),
                    juce::Justification::centredLeft, false);
        // Added for each drawn return, with or without a bolt, so that ports[k] belongs to
        // buses[k].
        ports.push_back ({ col.getX() + 4.5f, slot.getCentreY() });
        if (r > 11.0f)
            theme::drawHexBolt (g, ports.back().x, ports.back().y, 2.7f);
    }
    theme::drawReliefBox (g, juce::Colour (0xff1f2531u), master, 1.6f, 1.2f, 0.2f, 0.35f, 14.0f, 0.2f, 1.0f, 0.3f);
    g.setColour (theme::accent.withAlpha (0.6f));
    g.drawRoundedRectangle (master.reduced (0.5f), 3.5f, 1.0f);
    g.setColour (theme::text.withAlpha (0.8f));
    g.setFont (theme::labelFont (6.6f));
    g.drawText ("MASTER BUS", master, juce::Justification::centred, false);
    if (s.buses.size() > 4)
    {
        g.setColour (theme::textFaint.withAlpha (0.95f));
        g.setFont (theme::labelFont (7.0f));
        g.drawText ("+" + juce::String ((int) s.buses.size() - 4) + " RET",
                    juce::Rectangle<float> (col.getX(), col.getY() + (float) n * (r + 3.0f) - 3.0f + 0.0f, col.getWidth(), 9.0f),
                    juce::Justification::centred, false);
    }
    masterPoint = { col.getCentreX(), (L.frame.getY() + L.inner.getY()) / 2.0f };
    portJack (g, col.getCentreX(), L.inner.getY(), L.frame.getY(), master.getY() - 1.0f, 0.3f);

    cables.clear();
    for (int i = 0; i < rows.rows; ++i)
    {
        const auto& t = s.tracks[(size_t) i];
        const auto c = mivodaw::trackColour (t.color, i);
        const float y = rows.top + rows.height * (float) i;
        // The back records its lanes as well, over the full width and not just the box, so view()
        // has lane rectangles on either side.
        stripRects.push_back ({ c0.getX(), y, c0.getWidth(), rows.height });
        stripTracks.push_back (i);
        const float x = c0.getX(), top = y + 0.8f, w = std::min (0.55f * c0.getWidth(), 470.0f), p = std::max (rows.height - 1.6f, 2.0f);
        const juce::Rectangle<float> box (x, top, w, p);
        theme::drawReliefBox (g, juce::Colour (0xff1a1e27u), box, 1.2f, 1.0f, 0.2f, 0.3f, 14.0f, 0.2f, 1.0f, 0.25f);
        g.setColour (c.withAlpha (t.muted ? 0.3f : 0.7f));
        g.fillRoundedRectangle (x + 1.0f, top + 1.0f, 2.6f, std::max (p - 2.0f, 0.0f), 1.2f);
        g.setColour (juce::Colours::white.withAlpha (0.1f));
        g.drawRoundedRectangle (box.reduced (0.4f), 2.5f, 0.7f);
        // Text is left out of boxes too low to hold it; the colour strip still tells the tracks
        // apart.
        if (p > 7.0f)
        {
            g.setColour (theme::text.withAlpha (t.muted ? 0.4f : 0.78f));
            g.setFont (theme::labelFont (7.0f));
            g.drawText (portCut (juce::String (t.name), 14), juce::Rectangle<float> (x + 8.0f, top, 120.0f, p), juce::Justification::centredLeft, false);
            g.setColour (theme::textDim.withAlpha (0.7f));
            g.setFont (theme::monoFontPlain (5.8f));
            g.drawText (factory::port::chainText (t.fx), juce::Rectangle<float> (x + 130.0f, top, std::max (w - 190.0f, 0.0f), p), juce::Justification::centredLeft,
                        false);
            g.setColour (theme::textFaint.withAlpha (0.85f));
            g.setFont (theme::monoFontPlain (7.0f));
            g.drawText (juce::String (t.gainDb, 1), juce::Rectangle<float> (x + 6.0f, top, std::max (w - 23.0f, 0.0f), p),
                        juce::Justification::centredRight, false);
        }
        if (p > 12.0f)
            theme::drawHexBolt (g, x + w - 5.0f, box.getCentreY(), 3.0f);
        // The trunk and the sends of a lane all leave from this point.
        const juce::Point<float> from (x + w - 3.5f, box.getCentreY());
        const float rowsF = (float) std::max (rows.rows, 1);
        // Trunks are spread along the master's top edge by lane: in a 60 px column with 4 lanes,
        // the first lands 14.25 px from the left. The plug points up, the sag grows a little from
        // lane to lane so that neighbours hang apart, and a muted track's trunk is fainter.
        cables.push_back ({ from, { col.getX() + 9.0f + (col.getWidth() - 18.0f) * ((float) i + 0.5f) / rowsF, master.getY() + 2.0f }, { 0.0f, -1.0f }, c,
                            1.0f + 0.05f * (float) i, t.muted ? 0.26f : 0.5f, 1.9f });
        // A send finds its return by id among those drawn, so one to a later or unknown bus gets
        // no cable. The break holds it to one cable even if two buses carry the same id.
        for (const auto& send : t.sends)
            for (int k = 0; k < n; ++k)
                if (juce::String (s.buses[(size_t) k].id) == juce::String (send.bus))
                {
                    // Plugs in one return shift by -3, 0 and 3 px in turn. After three the places
                    // repeat, but the sag goes on growing, which still separates the cables.
                    const int already = plugged[(size_t) k]++;
                    const float L0 = (float) send.gainDb;
                    // Louder sends look stronger: 0.3 for anything below -30 dB, then a straight
                    // rise to 0.85 at 0 dB and no more above it. A send at -15 dB gets 0.575.
                    const float alpha = L0 < -30.0f ? 0.3f : L0 > 0.0f ? 0.85f : 0.3f + (L0 + 30.0f) * 0.55f / 30.0f;
                    cables.push_back ({ from, ports[(size_t) k].translated (0.0f, (float) (already % 3 - 1) * 3.0f), { -1.0f, 0.0f }, c.brighter (0.15f),
                                        1.1f + 0.16f * (float) already, alpha, 2.3f });
                    break;
                }
    }
    // Drawn after all the boxes, so no cable disappears under a later lane.
    for (const auto& c : cables)
        portDrawCable (g, c, L.inner.getBottom());
    // A second pass puts the plugs on top of all the cables. The flag for faint cables is set
    // below an alpha of 0.4, which takes in a muted track's trunk at 0.26 and sends under about
    // -24.5 dB.
    for (const auto& c : cables)
    {
        theme::drawPortGlyph (g, c.colour, c.alpha < 0.4f, false, c.start, { 1.0f, 0.0f });
        theme::drawPortGlyph (g, c.colour, c.alpha < 0.4f, false, c.end, c.direction);
    }
}

namespace
{
// Lit goes before hovered: a lit button glows between 0.3 and 0.45 alpha with the pulse and gets a
// ring, one that is just under the pointer a steady 0.16.
void portRoundButton (juce::Graphics& g, bool hovered, bool lit, juce::Colour colour, juce::Rectangle<float> r, float pulse)
{
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillEllipse (r.expanded (0.8f).translated (0.0f, 1.8f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff525b6eu), r.getX() + 0.3f * r.getWidth(), r.getY() + 0.24f * r.getHeight(),
                                             juce::Colour (0xff14171fu), r.getRight(), r.getBottom(), true));
    g.fillEllipse (r);
    if (lit || hovered)
    {
        g.setColour (colour.withAlpha (lit ? 0.15f * pulse + 0.3f : 0.16f));
        g.fillEllipse (r);
    }
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.drawEllipse (r, 1.1f);
    juce::Path arc;
    // JUCE counts arc angles clockwise from the top, so -2.4 to -0.7 is the left and upper left,
    // the side where the body's gradient has its light.
    arc.addCentredArc (r.getCentreX(), r.getCentreY(), r.getWidth() / 2.0f - 1.6f, r.getHeight() / 2.0f - 1.6f, 0.0f, -2.4f, -0.7f, true);
    g.setColour (juce::Colours::white.withAlpha (hovered ? 0.45f : 0.26f));
    g.strokePath (arc, juce::PathStrokeType (1.1f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colours::white.withAlpha (0.22f));
    g.fillEllipse (r.getX() + 0.28f * r.getWidth(), r.getY() + 0.2f * r.getHeight(), 0.14f * r.getWidth(), 0.14f * r.getHeight());
    if (lit)
    {
        g.setColour (colour.withAlpha (0.25f * pulse + 0.35f));
        g.drawEllipse (r.expanded (2.2f), 1.6f);
    }
}
} // namespace

// Paints what moves over the kept picture, so a new playhead position or level needs no new
// render. Layout and beat scale are the same as for the faces, which is what keeps playhead and
// loop in line with the lanes. The parts that belong to the front are drawn while that face shows
// and the song has tracks; the buttons and the frame glow appear on both sides.
void FactoryPort::paintOverlay (juce::Graphics& g)
{
    const auto L = layout();
    const auto in = L.inner, c0 = L.centre, side = L.side;
    const auto sc = portStateColour (state);
    // Swings between 0 and 1 with glowPhase and drives the glows below, so they breathe together.
    const float pulse = std::sin (glowPhase) * 0.5f + 0.5f;
    const double total = factory::port::totalBeats (song, songLengthBeats);
    const auto xOf = [&] (double b) { return c0.getX() + (float) (b / total) * c0.getWidth(); };
    const bool front = flipProgress <= 0.5f, content = front && song != nullptr && ! song->tracks.empty();
    {
        juce::Graphics::ScopedSaveState keep (g);
        juce::Path screen;
        screen.addRoundedRectangle (in, L.half);
        g.reduceClipRegion (screen);
        // A negative position or one past the end of the song draws no playhead.
        if (content && playheadBeat >= 0.0 && playheadBeat <= total)
        {
            const float x = xOf (playheadBeat);
            if (playing)
            {
                g.setGradientFill (juce::ColourGradient (theme::accent.withAlpha (0.0f), x - 26.0f, 0.0f, theme::accent.withAlpha (0.22f), x, 0.0f, false));
                g.fillRect (x - 26.0f, c0.getY(), 26.0f, c0.getHeight());
            }
            g.setColour (theme::accent.withAlpha (playing ? 0.45f : 0.3f));
            g.fillRect (x - 1.6f, c0.getY(), 3.2f, c0.getHeight());
            if (playing)
            {
                g.setColour (juce::Colours::white);
                g.fillRect (x - 0.5f, c0.getY(), 1.0f, c0.getHeight());
            }
        }
        const bool dragging = press.loopDragging;
        // During a loop drag the band shows the range held in the press instead of the loop that
        // is set. A start below zero or a range without length draws nothing.
        const double ls = dragging ? press.dragLoopStart : loopStart, le = dragging ? press.dragLoopEnd : loopEnd;
        if (content && ls >= 0.0 && ls < le)
        {
            const float bandTop = in.getY() + 3.0f, x0 = xOf (ls), x1 = xOf (le);
            g.setColour (theme::accent.withAlpha (dragging ? 0.2f : 0.13f));
            g.fillRect (x0, bandTop + 2.0f, std::max (x1 - x0, 2.0f), 17.0f);
            g.setColour (theme::accent.withAlpha (0.85f));
            g.fillRect (x0 - 1.0f, bandTop + 1.0f, 2.0f, 19.0f);
            g.fillRect (x1 - 1.0f, bandTop + 1.0f, 2.0f, 19.0f);
            g.fillRect (x0, bandTop + 2.0f, std::max (x1 - x0, 2.0f), 1.4f);
        }
        if (content && ! side.isEmpty())
        {
            const float x0 = side.getX() + 2.0f, W = side.getWidth() - 4.0f, y0 = side.getY() + 6.0f, H = side.getHeight() - 12.0f;
            juce::Path spark;
            const float sparkH = H < 12.0f ? H - 5.0f : 7.0f;
            for (int k = 0; k < 96; ++k)
            {
                // Reads the ring from levelHistoryIndex on, wrapping after 95, and sets it out
                // from left to right. Time runs rightward as long as that index points at the
                // oldest value.
                const float db = levelHistory[(size_t) ((levelHistoryIndex + k) % 96)];
                // The trace covers -60 to 0 dB: -30 lies at half height, and anything quieter than
                // -60 stays on the floor.
                const float v = juce::jlimit (0.0f, 1.0f, (db + 60.0f) / 60.0f);
                const juce::Point<float> p (side.getX() + 4.0f + (side.getWidth() - 8.0f) * (float) k / 95.0f, y0 + 2.5f + sparkH - sparkH * v);
                if (k == 0)
                    spark.startNewSubPath (p);
                else
                    spark.lineTo (p);
            }
            g.setColour (theme::green.withAlpha (0.75f));
            g.strokePath (spark, juce::PathStrokeType (1.1f));
            if (H >= 12.0f)
            {
                const float ww = std::min (W, 13.0f), wy = y0 + 15.0f;
                const juce::Rectangle<float> well (x0 + W - ww, wy, ww, std::max (y0 + H - wy, 0.0f));
                const float v = factory::port::levelBarShare (levelDb);
                if (v > 0.0f)
                {
                    const auto bar = well.reduced (2.0f);
                    const float bh = bar.getHeight() * v;
                    // The gradient spans the whole well and not the bar, so a low bar shows its
                    // green end and the upper colour comes in as the bar climbs.
                    g.setGradientFill (juce::ColourGradient (theme::green, 0.0f, well.getBottom(), factory::port::levelBarHot (levelDb) ? theme::pink : theme::orange, 0.0f, well.getY(),
                                                             false));
                    g.fillRoundedRectangle (bar.withTop (bar.getBottom() - bh), 1.5f);
                }
                // Close to the floor the mark would be a stray line at the bottom of the well, so
                // it is left out. At -12 dB it stands at 0.8 of the height.
                if (peakHoldDb > -59.0f)
                {
                    const float pv = juce::jlimit (0.0f, 1.0f, (peakHoldDb + 60.0f) / 60.0f);
                    g.setColour (juce::Colours::white.withAlpha (0.75f));
                    g.fillRect (well.getX() + 1.5f, well.getBottom() - pv * well.getHeight(), well.getWidth() - 3.0f, 1.2f);
                }
                // The lamp covers the top of the well. A clearClip call in perform puts it out.
                if (clipLatched)
                {
                    g.setColour (theme::pink.withAlpha (0.3f * pulse + 0.35f));
                    g.fillRoundedRectangle (well.withHeight (8.5f).expanded (0.5f), 3.0f);
                    g.setColour (theme::pink.brighter (0.35f));
                    g.fillRoundedRectangle (well.getX() + 1.5f, well.getY() + 1.5f, well.getWidth() - 3.0f, 4.5f, 2.0f);
                }
            }
        }
        // While a fader is held, ring and number follow the song's present gain, on top of the
        // kept picture. The columns are those of the last render. The bound check covers a track
        // that is gone by now, and a track past the tenth has no column to mark.
        if (content && press.faderTrack >= 0 && press.faderTrack < (int) song->tracks.size())
            for (size_t k = 0; k < faderRects.size(); ++k)
                if (faderTracks[k] == press.faderTrack)
                {
                    const auto& col = faderRects[k];
                    const double gain = song->tracks[(size_t) press.faderTrack].gainDb;
                    const float v = (float) ((juce::jlimit (-24.0, 6.0, gain) + 24.0) / 30.0);
                    const float cy = col.getBottom() - 3.0f - v * std::max (col.getHeight() - 6.0f, 0.0f);
                    g.setColour (juce::Colours::white.withAlpha (0.85f));
                    g.drawEllipse (col.getCentreX() - 6.0f, cy - 4.4f, 12.0f, 8.8f, 1.1f);
                    g.setFont (theme::monoFontPlain (7.0f));
                    g.drawText (juce::String (gain, 1), juce::Rectangle<float> (col.getCentreX() - 24.0f, col.getY() - 11.0f, 48.0f, 10.0f),
                                juce::Justification::centred, false);
                }
        // A port with a smaller knob radius shows no buttons and no flip tab.
        if (L.knobRadius >= 36.0f)
        {
            portRoundButton (g, hoverRegion == 1, playing, theme::green, L.playButton, pulse);
            const auto pc = L.playButton.getCentre();
            g.setColour (juce::Colours::white.withAlpha (0.92f));
            if (playing)
            {
                g.fillRoundedRectangle (pc.x - 4.6f, pc.y - 5.0f, 3.4f, 10.0f, 1.0f);
                g.fillRoundedRectangle (pc.x + 1.2f, pc.y - 5.0f, 3.4f, 10.0f, 1.0f);
            }
            else
            {
                juce::Path tri;
                tri.addTriangle (pc.x - 3.6f, pc.y - 5.2f, pc.x - 3.6f, pc.y + 5.2f, pc.x + 5.8f, pc.y);
                g.fillPath (tri);
            }
            // Stop has no lit state, so just the pointer changes its look.
            portRoundButton (g, hoverRegion == 2, false, theme::accent, L.stopButton, pulse);
            g.setColour (juce::Colours::white.withAlpha (0.88f));
            g.fillRoundedRectangle (juce::Rectangle<float> (6.2f, 6.2f).withCentre (L.stopButton.getCentre()), 1.2f);
            portRoundButton (g, hoverRegion == 3, false, sc, L.diveButton, pulse);
            const auto dc = L.diveButton.getCentre();
            juce::Path chevrons;
            for (const float x : { dc.x - 5.4f + 1.8f, dc.x - 5.4f + 1.8f + 6.0f })
            {
                chevrons.startNewSubPath (x - 1.8f, dc.y - 4.2f);
                chevrons.lineTo (x + 2.4f, dc.y);
                chevrons.lineTo (x - 1.8f, dc.y + 4.2f);
            }
            g.setColour (juce::Colours::white.withAlpha (hoverRegion == 3 ? 0.95f : 0.72f));
            g.strokePath (chevrons, juce::PathStrokeType (1.7f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            if (! L.flipTab.isEmpty())
            {
                theme::drawReliefBox (g, juce::Colour (0xff20252fu), L.flipTab, 1.2f, 1.0f, 0.2f, 0.3f, 14.0f, 0.2f, 1.0f, 0.25f);
                if (flipProgress > 0.5f || hoverRegion == 5)
                {
                    g.setColour (sc.withAlpha (flipProgress > 0.5f ? 0.3f : 0.15f));
                    g.fillRoundedRectangle (L.flipTab, 6.5f);
                }
                g.setColour (juce::Colours::white.withAlpha (hoverRegion == 5 ? 0.5f : 0.25f));
                g.drawRoundedRectangle (L.flipTab, 6.5f, 1.0f);
                g.setColour (juce::Colours::white.withAlpha (flipProgress > 0.5f ? 0.95f : 0.7f));
                g.setFont (theme::labelFont (6.2f));
                g.drawText ("FLIP", L.flipTab, juce::Justification::centred, false);
            }
        }
        {
            // As sweepPhase goes from 0 to 1, the top of the sheen travels from 150 px left of the
            // screen to 150 px right of it. The lower edge is set back by 0.3 of the height, which
            // gives the slant.
            const float s = (in.getWidth() + 300.0f) * sweepPhase + in.getX() - 150.0f, slant = 0.3f * in.getHeight();
            for (const auto& [a, b, alpha] : { std::tuple { -28.0f, 36.0f, 0.055f }, std::tuple { -4.0f, 12.0f, 0.07f } })
            {
                juce::Path sheen;
                sheen.startNewSubPath (s + a, in.getY());
                sheen.lineTo (s + b, in.getY());
                sheen.lineTo (s + b - slant, in.getBottom());
                sheen.lineTo (s + a - slant, in.getBottom());
                sheen.closeSubPath();
                g.setColour (juce::Colours::white.withAlpha (alpha));
                g.fillPath (sheen);
            }
        }
        if (state == 1)
            for (int i = 0; i < 3; ++i)
            {
                // Three lights run along the top bar a third of its width apart, two passes for
                // each full turn of glowPhase. At a quarter turn f is 0.5, 0.83 and 0.17; the
                // remainder brings a light that passes the end back to the start.
                const float f = std::fmod ((float) i / 3.0f + 2.0f * glowPhase / juce::MathConstants<float>::twoPi, 1.0f);
                const float right = 0.07f * in.getWidth() + in.getX() + 0.86f * in.getWidth() * f;
                g.setGradientFill (juce::ColourGradient (theme::violet.withAlpha (0.0f), right - 22.0f, 0.0f, theme::violet.brighter (0.3f).withAlpha (0.85f),
                                                         right, 0.0f, false));
                g.fillRect (right - 22.0f, in.getY() + 3.6f, 22.0f, 4.6f);
            }
        if (in.getWidth() > 480.0f)
        {
            const juce::Point<float> dot (in.getX() + L.knobRadius, in.getY() + 15.0f);
            // In state 0 the dot is steady and grey; in the others its halo follows the pulse.
            const auto dotColour = state == 0 ? theme::textFaint : sc;
            g.setColour (dotColour.withAlpha (state == 0 ? 0.8f : 0.5f * pulse + 0.3f));
            g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre (dot));
            g.setColour (dotColour);
            g.fillEllipse (juce::Rectangle<float> (3.4f, 3.4f).withCentre (dot));
            // Sits in the middle of the band that holds the heading on the left and the tempo on
            // the right. A negative position means there is nothing to read out.
            if (playheadBeat >= 0.0)
            {
                g.setColour ((playing ? theme::accent.brighter (0.2f) : theme::textDim).withAlpha (0.95f));
                g.setFont (theme::monoFontPlain (8.5f));
                g.drawText (factory::port::barReadout (song, playheadBeat),
                            juce::Rectangle<float> (in.getX() + L.knobRadius, in.getY() + 11.0f, in.getWidth() - 2.0f * L.knobRadius, 14.0f),
                            juce::Justification::centred, false);
            }
        }
        // The hint is shown while the pointer is over the port but on none of its controls.
        if (hovered && hoverRegion == 0)
        {
            g.setColour (theme::text.withAlpha (0.55f));
            g.setFont (theme::labelFont (8.0f));
            const float hh = std::min (in.getHeight(), 18.0f);
            g.drawText (flipProgress > 0.5f ? "THE BACK: SIGNAL ROUTING - TRUNKS + SENDS   (FLIP TO RETURN)"
                                            : "DRAG = SCRUB   CTRL+LANE = ADD SELECT   SHIFT+RULER = LOOP   MID-CLICK = SOLO   DBL = DIVE",
                        in.withTop (in.getBottom() - hh), juce::Justification::centred, false);
        }
    }
    // The screen's clip has ended by now, as it has to: these frames lie partly or wholly outside
    // the screen's edge.
    g.setColour (sc.withAlpha (0.04f * pulse + 0.07f));
    g.drawRoundedRectangle (in.expanded (2.8f), L.half + 2.8f, 4.2f);
    g.setColour (sc.withAlpha (0.22f * pulse + 0.32f + (hovered ? 0.12f : 0.0f)));
    g.drawRoundedRectangle (in.expanded (1.4f), L.half + 1.4f, 2.6f);
    g.setColour (sc.brighter (0.35f).withAlpha (0.88f));
    g.drawRoundedRectangle (in, L.half, 1.5f);
    g.setColour (juce::Colours::white.withAlpha (0.3f));
    g.drawLine (in.getX() + L.half, in.getY() + 0.9f, in.getRight() - L.half, in.getY() + 0.9f, 1.1f);
    // Three outlines, each wider and fainter than the one before, soften the outer edge of the
    // frame.
    for (const auto& [grow, alpha] : { std::pair { 3.25f, 0.165f }, std::pair { 4.5f, 0.11f }, std::pair { 5.75f, 0.055f } })
    {
        g.setColour (sc.brighter (0.35f).withAlpha (alpha));
        g.drawRoundedRectangle (in.expanded (grow), L.half + 3.5f, 1.4f);
    }
    g.setColour (sc.withAlpha (0.4f * pulse + 0.45f));
    g.fillRoundedRectangle (L.frame.getX() + 6.6f, L.frame.getCentreY() - 4.0f, 2.8f, 8.0f, 1.4f);
    g.fillRoundedRectangle (L.frame.getRight() - 9.4f, L.frame.getCentreY() - 4.0f, 2.8f, 8.0f, 1.4f);
    const juce::Rectangle<float> tab (in.getRight() - 27.0f, in.getY() + 1.0f, 26.0f, 16.0f);
    juce::Path tabPath;
    // Rounded at the top right and bottom left; the other two corners stay square.
    tabPath.addRoundedRectangle (tab.getX(), tab.getY(), tab.getWidth(), tab.getHeight(), 7.0f, 7.0f, false, true, true, false);
    g.setColour (sc.withAlpha (0.18f + 0.1f * pulse));
    g.fillPath (tabPath);
    g.setColour (sc.withAlpha (0.5f));
    g.strokePath (tabPath, juce::PathStrokeType (1.0f));
    const auto star = [&] (float radius) {
        juce::Path p;
        const auto c = tab.getCentre();
        // The curves are pulled in close to the centre, which makes the four points sharp: at a
        // radius of 7 px, k is about 0.9. The star is drawn twice, a larger one in the state's
        // colour under a smaller white one.
        const float k = 0.128f * radius;
        p.startNewSubPath (c.x, c.y - radius);
        p.quadraticTo (c.x + k, c.y - k, c.x + radius, c.y);
        p.quadraticTo (c.x + k, c.y + k, c.x, c.y + radius);
        p.quadraticTo (c.x - k, c.y + k, c.x - radius, c.y);
        p.quadraticTo (c.x - k, c.y - k, c.x, c.y - radius);
        p.closeSubPath();
        return p;
    };
    g.setColour (sc.withAlpha (0.3f * pulse + 0.35f));
    g.fillPath (star (7.0f));
    g.setColour (juce::Colours::white.withAlpha (0.92f));
    g.fillPath (star (4.5f));
}

//==============================================================================
factory::port::View FactoryPort::view() const
{
    factory::port::View v;
    v.layout = layout();
    v.song = song;
    v.songLengthBeats = songLengthBeats;
    v.playheadBeat = playheadBeat;
    v.clipLatched = clipLatched;
    v.flipProgress = flipProgress;
    v.stripRects = stripRects;
    v.stripTracks = stripTracks;
    v.faderRects = faderRects;
    v.faderTracks = faderTracks;
    v.sectionChips = sectionChips;
    return v;
}

factory::port::Pointer FactoryPort::pointerOf (const juce::MouseEvent& e) const
{
    factory::port::Pointer p;
    p.at = e.position;
    p.left = e.mods.isLeftButtonDown();
    // On macOS a Ctrl click also counts as a popup click. Ruling Ctrl out keeps it a left click
    // with ctrl set, which adding a lane to the selection relies on.
    p.right = e.mods.isPopupMenu() && ! e.mods.isCtrlDown();
    p.middle = e.mods.isMiddleButtonDown();
    p.shift = e.mods.isShiftDown();
    // Command counts as Ctrl, so either key works on macOS.
    p.ctrl = e.mods.isCtrlDown() || e.mods.isCommandDown();
    p.doubleClick = e.getNumberOfClicks() > 1;
    // Right or middle takes over from left when several buttons are down, so the rules do not see
    // a left press along with another one.
    if (p.right || p.middle)
        p.left = false;
    return p;
}

// Carries out the calls in the order the rules gave them. A callback that was not set is passed
// over. The side to show and the clip lamp are the port's own state and are changed here without
// asking the owner.
void FactoryPort::perform (const std::vector<Call>& calls)
{
    for (const auto& c : calls)
        switch (c.kind)
        {
            case Call::dive: if (onDive) onDive(); break;
            case Call::playPause: if (onPlayPause) onPlayPause(); break;
            case Call::stop: if (onStop) onStop(); break;
            case Call::seek: if (onSeek) onSeek (c.a); break;
            case Call::selectTrack: if (onSelectTrack) onSelectTrack (c.track, c.add); break;
            case Call::toggleMute: if (onToggleMute) onToggleMute (c.track); break;
            case Call::toggleSolo: if (onToggleSolo) onToggleSolo (c.track); break;
            case Call::loop: if (onLoop) onLoop (c.a, c.b); break;
            case Call::stripGain: if (onStripGain) onStripGain (c.track, c.a); break;
            case Call::gestureStart: if (onGestureStart) onGestureStart(); break;
            // Changes the wanted side alone. Painting reads flipProgress, which is not touched
            // here.
            case Call::toggleFlip: flipTarget = ! flipTarget; break;
            case Call::clearClip: clipLatched = false; break;
        }
}

void FactoryPort::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void FactoryPort::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    // Has to be cleared here: no further move arrives once the pointer has left, and a button
    // would keep its hover look.
    hoverRegion = 0;
    repaint();
}

void FactoryPort::mouseMove (const juce::MouseEvent& e)
{
    const int region = hitRegion (e.position);
    // The ruler band is asked for separately, so the hand shows there even where hitRegion gives
    // 0.
    const bool pointing = region != 0 || factory::port::inRulerBand (layout(), e.position);
    setMouseCursor (pointing ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    // Moves come in quick succession, and the picture depends on the region alone, so a repaint is
    // asked for just when that changes.
    if (region != hoverRegion)
    {
        hoverRegion = region;
        repaint();
    }
}

void FactoryPort::mouseDown (const juce::MouseEvent& e)
{
    // press carries one gesture from here through mouseDrag to mouseUp. The view is taken before
    // any call runs, so the rules decide on the state the user saw when pressing.
    perform (factory::port::mouseDown (press, view(), pointerOf (e)));
    repaint();
}

void FactoryPort::mouseDrag (const juce::MouseEvent& e)
{
    perform (factory::port::mouseDrag (press, view(), pointerOf (e)));
    // The overlay draws the loop band from press, so a loop drag needs a repaint here. Other drags
    // ask for none at this point.
    if (press.loopDragging)
        repaint();
}

void FactoryPort::mouseUp (const juce::MouseEvent& e)
{
    perform (factory::port::mouseUp (press, view(), pointerOf (e)));
    // The overlay's loop band and fader ring depend on press, so they are brought up to date with
    // its state after the release.
    repaint();
}

void FactoryPort::mouseDoubleClick (const juce::MouseEvent& e)
{
    // JUCE sends this after the down and up of the second click, which the handlers above have
    // already seen with doubleClick set. The rule therefore gets no press state, just the view and
    // the pointer.
    perform (factory::port::doubleClick (view(), pointerOf (e)));
}

void FactoryPort::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& w)
{
    // A purely sideways scroll has a deltaY of zero and does nothing.
    if (song == nullptr || w.deltaY == 0.0f)
        return;
    perform (factory::port::wheel (view(), w.deltaY, e.mods.isShiftDown()));
}
