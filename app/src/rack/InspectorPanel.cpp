/*
 * Paints the inspected track's strip and turns mouse gestures on it into callbacks that change the
 * song. A paint ranks the device parameters, builds a text key from what the picture shows, bakes
 * a new still picture only when that key changed, then draws the meter bar and the limiter traces
 * live on top. Drawing also records the hit regions, and the mouse handlers search those, so what
 * answers the pointer is what was last painted. A timer samples the track's level into a ring and
 * repaints just the live areas while the level moves. Parameter references live in lists that are
 * rebuilt from time to time, so handlers look them up again by kind and index instead of keeping
 * them.
 */
#include "rack/InspectorPanel.h"
#include "rack/InspectorCurves.h"
#include "theme/DeviceStyle.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/Palette.h"
#include "theme/Plates.h"
#include "theme/SheetStore.h"
#include "theme/Painters.h"
#include "theme/TrackColour.h"
#include <cmath>

using namespace mivodaw;
using namespace mivodaw::rack;

namespace
{
// Kinds without a body of their own share the default, which is also the body of the track's own
// knobs.
juce::Colour inspectorKnobBody (InsertKind k)
{
    switch (k)
    {
        case InsertKind::dynamics: return juce::Colour (0xffe9e6df);
        case InsertKind::drive: return juce::Colour (0xff17161a);
        case InsertKind::eq: return juce::Colour (0xff5b6f92);
        default: return juce::Colour (0xff2a2f3c);
    }
}
} // namespace

InspectorPanel::InspectorPanel (studio::PanelContext& c) : context (c)
{
    setWantsKeyboardFocus (false);
    // The ring holds decibels, so zeros would read as full level. -100 is also what the timer
    // stores when no track is selected.
    levelHistory.fill (-100.0f);
}

// The meter's clock runs only while the panel shows.
void InspectorPanel::visibilityChanged()
{
    // Twelve ticks a second set two other times: the 64-entry level ring spans a little over five
    // seconds, and the parameter lists go stale after three.
    if (isVisible())
        startTimerHz (12);
    else
        stopTimer();
}

InspectorPanel::~InspectorPanel()
{
    stopTimer();
    insertParams.clear();
    voiceParams.clear();
}

// Drops the references into the engine's plug-ins and spoils the cache, so the next paint ranks
// from scratch: -1 matches no valid track, and 999 is past the refresh limit of 35.
void InspectorPanel::forgetEngine()
{
    voiceParams.clear();
    insertParams.clear();
    cachedTrack = -1;
    cacheKey.clear();
    refreshTicks = 999;
}

// The one check for "is there a track to show". A result of 0 or more means getSong is set, gave a
// song and holds that track, which is why callers then dereference getSong() without asking again.
int InspectorPanel::inspected() const
{
    const auto* s = getSong ? getSong() : nullptr;
    const int t = s != nullptr && selectedTrack ? selectedTrack() : -1;
    return s != nullptr && juce::isPositiveAndBelow (t, (int) s->tracks.size()) ? t : -1;
}

// Fills voiceParams and insertParams for the track, best-ranked first, and reuses them while the
// same devices stand in the same order. The paint must call it before it builds a key, since the
// keys read these lists.
void InspectorPanel::rankDeviceParams (const Song& song, int track, const SongTrack& t)
{
    // The song's address, the source and the effect ids in order. Bypass, presets and values are
    // left out because they do not change which parameters a device has.
    auto key = juce::String ((juce::pointer_sized_int) &song) + ":" + t.sourceRef + ":";
    for (const auto& fx : t.fx)
        key << fx.id << ",";
    // refreshTicks counts timer ticks, so the lists serve for three seconds and the first paint
    // after that builds them again, even for an unchanged key.
    if (track == cachedTrack && key == cacheKey && refreshTicks <= 35)
        return;
    cachedTrack = track;
    cacheKey = key;
    refreshTicks = 0;
    voiceParams.clear();
    // One list per insert, empty for now, so that index p means the same insert here and in t.fx
    // even when no plug-in can be asked.
    insertParams.assign (t.fx.size(), {});
    if (! pluginAt)
        return;
    const auto& link = context.engineLink();
    // rankParameters answers with positions in the name list. Names are added in the order of the
    // views, so each position is also the right index into `views`. A missing plug-in gives an
    // empty list.
    const auto ranked = [&link] (audio::Plugin* plugin, const juce::String& category) {
        std::vector<ParamRef> out;
        if (plugin == nullptr)
            return out;
        const auto views = studio::parameterViews (link, plugin);
        juce::StringArray names;
        for (const auto& v : views)
            names.add (v.name());
        for (int i : rankParameters (category, names))
            out.push_back (views[(size_t) i]);
        return out;
    };
    // Slot -1 stands for the track's own sound source, 0 and up for its inserts; persistParam uses
    // the same numbering.
    voiceParams = ranked (pluginAt (track, -1), trackStyleFor (t.name, t.sourceRef));
    for (size_t p = 0; p < t.fx.size(); ++p)
        insertParams[p] = ranked (pluginAt (track, (int) p), effectRankCategory (t.fx[p].id, t.fx[p].type));
}

// Unpacks an insert parameter's index: 19 is 19 / 8 = insert 2 and 19 % 8 = parameter 3. Other
// kinds, positions past the lists and unset references give null, so any region may be asked
// about. The pointer holds only until the lists are ranked again or forgotten.
const InspectorPanel::ParamRef* InspectorPanel::paramOf (int kind, int index) const
{
    const ParamRef* p = nullptr;
    if (kind == hitVoiceParam && juce::isPositiveAndBelow (index, (int) voiceParams.size()))
        p = &voiceParams[(size_t) index];
    else if (kind == hitInsertParam && index >= 0 && juce::isPositiveAndBelow (index / 8, (int) insertParams.size())
             && juce::isPositiveAndBelow (index % 8, (int) insertParams[(size_t) (index / 8)].size()))
        p = &insertParams[(size_t) (index / 8)][(size_t) (index % 8)];
    return p != nullptr && p->isSet() ? p : nullptr;
}

// Sets a value in the parameter's own units, not normalised: first in the running plug-in, then in
// the song through persistParam, then as a hint.
void InspectorPanel::setParameterValue (int track, int kind, int index, const ParamRef& p, float value)
{
    // The take guard before the running plug-in moves: a value the song
    // does not keep is not played either.
    if (persistParam && ! context.session().editGuard())
        return;
    const auto r = p.range();
    // The ends are sorted first because a range may run downwards and jlimit needs the lower bound
    // in front. A non-finite value falls back to the set value, so it reaches neither the plug-in
    // nor the song.
    const float v = std::isfinite (value) ? juce::jlimit (std::min (r.start, r.end), std::max (r.start, r.end), value) : p.baseValue();
    p.set (v);
    if (persistParam)
        persistParam (track, kind == hitVoiceParam ? -1 : index / 8, p.name(), v);
    // Reads the parameter back instead of printing v, so the hint shows what the parameter holds
    // after the change.
    if (showHint)
        showHint (p.name() + " = " + valueText (p.baseValue(), r));
}

// The earliest region in paint order wins where two overlap. The pointer refers into hitRegions,
// which the next paint rewrites, so it must not be kept.
const InspectorPanel::HitRegion* InspectorPanel::regionAt (juce::Point<float> pt) const
{
    for (const auto& r : hitRegions)
        if (r.area.contains (pt))
            return &r;
    return nullptr;
}

//==============================================================================
void InspectorPanel::drawReadout (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& caption, juce::Colour colour)
{
    if (area.getHeight() <= 0)
        return;
    theme::drawInsetPlate (g, theme::base5.interpolatedWith (colour, 0.06f), area.toFloat(), 7.0f, 0.96f);
    theme::drawEngravedText (g, { area.getX() + 10, area.getY() + 4, std::max (area.getWidth() - 20, 0), 10 }, theme::labelFont (7.0f), caption,
                             juce::Justification::centredLeft, colour.brighter (0.2f).withAlpha (0.9f));
}

void InspectorPanel::drawToggleButton (juce::Graphics& g, const juce::String& letter, bool lit, juce::Colour colour, int kind,
                                       juce::Rectangle<float> a)
{
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillRoundedRectangle (a.translated (0.0f, 0.8f), 4.5f);
    g.setGradientFill (juce::ColourGradient (lit ? colour.brighter (0.25f) : juce::Colour (0xff2a2f40), 0.0f, a.getY(),
                                             lit ? colour.darker (0.15f) : juce::Colour (0xff191d29), 0.0f, a.getBottom(), false));
    g.fillRoundedRectangle (a, 4.0f);
    g.setColour (juce::Colours::white.withAlpha (lit ? 0.35f : 0.1f));
    g.drawHorizontalLine ((int) (a.getY() + 1.0f), a.getX() + 2.5f, a.getRight() - 2.5f);
    g.setColour (lit ? theme::base0 : theme::textFaint);
    g.setFont (theme::uiFontBold (9.0f));
    g.drawText (letter, a.toNearestInt(), juce::Justification::centred, false);
    // Drawing and registering go together, so a button that was not painted cannot be clicked. The
    // index is 0 because a track has one button of each kind.
    hitRegions.push_back ({ a, kind, 0 });
}

// Draws one knob with its name and value and registers it for the mouse. `index` is the packed 8 *
// insert + parameter for an insert, or the plain list position for a voice parameter.
void InspectorPanel::drawParamCell (juce::Graphics& g, juce::Rectangle<int> cell, const ParamRef& p, const SongTrack& t, juce::Colour colour,
                                    juce::Colour body, int kind, int index)
{
    if (! p.isSet() || cell.getWidth() <= 0 || cell.getHeight() <= 0)
        return;
    // The bottom 18 pixels are for two text lines of 9. A cell of 52 x 56 would allow 48 or 36, so
    // the cap of 30 decides; a cell too small for any knob gives side 0.
    const float s = (float) std::max (0, std::min ({ cell.getWidth() - 4, cell.getHeight() - 20, 30 }));
    const juce::Rectangle<float> knob ((float) cell.getX() + ((float) cell.getWidth() - s) * 0.5f,
                                       (float) cell.getY() + ((float) cell.getHeight() - 18.0f - s) * 0.5f, s, s);
    const bool hovered = hoverIdentity (kind, index) == hoverId;
    if (hovered)
    {
        g.setColour (colour.withAlpha (0.14f));
        g.fillEllipse (knob.expanded (3.0f));
    }
    // A knob shows the value it turns, the one the song keeps; a modulator's
    // swing on top of it is what the device plays, not where the knob sits.
    theme::drawSmallKnob (g, colour, body, knob, juce::jlimit (0.0f, 1.0f, p.normalisedBaseValue()), 1.0f);
    // Must be spelled exactly as the automation lanes spell their targets: "source.Cutoff" for the
    // voice, "fx[2].Cutoff" for the third insert. blockKey builds the same prefix.
    const auto target = kind == hitVoiceParam ? "source." + p.name() : "fx[" + juce::String (index / 8) + "]." + p.name();
    for (const auto& lane : t.automation)
        if (lane.target == target)
        {
            theme::drawLitLed (g, theme::orange, knob.getRight() - 2.0f, knob.getY() + 2.0f, 2.0f);
            break;
        }
    // The knob answers 2 pixels beyond its edge, and this is the area the next press or hover
    // finds.
    hitRegions.push_back ({ knob.expanded (2.0f), kind, index });
    theme::drawEngravedText (g, { cell.getX(), cell.getBottom() - 18, cell.getWidth(), 9 }, theme::labelFont (7.0f),
                             p.name().toUpperCase().substring (0, 7), juce::Justification::centred, theme::textFaint.withAlpha (0.9f));
    g.setFont (theme::monoFontPlain (7.0f));
    g.setColour ((hovered ? colour.brighter (0.3f) : theme::text).withAlpha (0.85f));
    g.drawText (valueText (p.baseValue(), p.range()), juce::Rectangle<int> (cell.getX(), cell.getBottom() - 9, cell.getWidth(), 9),
                juce::Justification::centred, true);
}

// `p` must be a valid index into t.fx. From left to right come the lamp, the name column, as many
// knobs as fit and the screen. What is read here must also stand in blockKey, or a kept picture of
// the block would go stale.
void InspectorPanel::drawInsertBlock (juce::Graphics& g, juce::Rectangle<int> b, const SongTrack& t, int p, juce::Colour trackColour)
{
    if (b.getHeight() <= 0 || b.getWidth() <= 0)
        return;
    const auto& fx = t.fx[(size_t) p];
    const auto name = fxDisplayName (fx);
    const auto kind = insertKindOf (name);
    const auto accent = fx.bypass ? theme::textFaint : kind == InsertKind::plain ? trackColour : theme::accent.interpolatedWith (trackColour, 0.35f);
    // The identity hoverIdentity gives to both the lamp and the body of this insert.
    const bool hovered = hoverId == 100 + p;
    theme::drawInsetPlate (g, insertPlateTint (kind), b.toFloat(), 5.0f, hovered ? 1.0f : 0.92f);
    const juce::Rectangle<float> lamp ((float) b.getX() + 6.0f, (float) b.getY() + 4.0f, 14.0f, (float) std::max (b.getHeight() - 8, 0));
    theme::drawLed (g, theme::green, ! fx.bypass, lamp.getCentreX(), lamp.getCentreY(), 2.6f);
    hitRegions.push_back ({ lamp, hitBypass, p });

    const int x = b.getX(), y = b.getY();
    theme::drawEngravedText (g, { x + 22, y + 8, 62, 12 }, theme::labelFont (7.2f), juce::String (p + 1) + "  " + name.toUpperCase().substring (0, 9),
                             juce::Justification::centredLeft, fx.bypass ? theme::textFaint : theme::text.withAlpha (0.92f));
    g.setFont (theme::labelFont (7.0f));
    g.setColour (accent.withAlpha (0.85f));
    // The prefix is tested on the id, since fxDisplayName has already taken it off the name.
    g.drawText (insertCaption (name, kind, fx.id.startsWith ("vst3:")), juce::Rectangle<int> (x + 22, y + 22, 62, 9), juce::Justification::centredLeft, true);
    if (fx.preset.isNotEmpty())
    {
        g.setFont (theme::monoFontPlain (6.2f));
        g.setColour (theme::textFaint.withAlpha (0.8f));
        // Where paths use a slash, a preset kept as "bass\warm.json" turns into "/bass/warm.json"
        // and shows as "warm".
        g.drawText (juce::File::createFileWithoutCheckingPath ("/" + fx.preset.replaceCharacter ('\\', '/')).getFileNameWithoutExtension(),
                    juce::Rectangle<int> (x + 22, y + 31, 62, 9), juce::Justification::centredLeft, true);
    }
    juce::Path chevron;
    chevron.startNewSubPath ((float) x + 79.0f, (float) y + 11.0f);
    chevron.lineTo ((float) x + 82.6f, (float) y + 14.0f);
    chevron.lineTo ((float) x + 79.0f, (float) y + 17.0f);
    g.setColour ((hovered ? theme::text : theme::textDim).withAlpha (0.8f));
    g.strokePath (chevron, juce::PathStrokeType (1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    hitRegions.push_back ({ juce::Rectangle<float> ((float) x + 20.0f, (float) y + 4.0f, 66.0f, (float) std::max (b.getHeight() - 8, 0)), hitInsert, p });

    // 86 pixels on the left hold lamp and name, and 6 on the right are margin. A block 260 wide
    // gets the full 64-pixel screen, one 120 wide gets 28, and one of 92 or less gets none.
    const int q = std::max (0, std::min (b.getWidth() - 92, 64));
    const juce::Rectangle<int> screen (x + b.getWidth() - 6 - q, y + 5, q, std::max (b.getHeight() - 10, 0));
    if (! screen.isEmpty())
    {
        // A wall's screen carries the level trace: drawn live over the picture.
        if (kind == InsertKind::wall)
            liveScreens.push_back ({ p, accent, screen, g.getClipBounds().getIntersection (screen) });
        else
            drawCurve (g, curveInputs (t, p, kind, accent, screen));
        hitRegions.push_back ({ screen.toFloat(), hitInsert, p });
    }
    // What is left between the name column and the screen; a block 260 wide leaves 260 - 92 - 64 =
    // 104 for knobs.
    const int gap = b.getWidth() - 92 - q;
    if (gap > 30 && juce::isPositiveAndBelow (p, (int) insertParams.size()))
    {
        const auto& list = insertParams[(size_t) p];
        // About 36 pixels a knob, at least one and at most four: a gap of 104 gives two cells of
        // 52. An empty list gives 0, and the loop, with its division by k, does not run.
        const int k = std::min ({ std::max (gap / 36, 1), (int) list.size(), 4 });
        for (int i = 0; i < k; ++i)
        {
            const int cx = x + 86 + i * gap / k;
            const int cw = std::min (gap / k, x + 86 + gap - cx);
            // Packs insert and position into one index. The factor 8 has to match paramOf,
            // hoverHelp, setParameterValue and blockKey's hover range.
            drawParamCell (g, { cx, y + 4, cw, std::max (b.getHeight() - 8, 0) }, list[(size_t) i], t, accent, inspectorKnobBody (kind),
                           hitInsertParam, 8 * p + i);
        }
    }
}

// Spells out what the still picture depends on. Anything new that paintWhole or its helpers draw
// has to be added here, or the panel keeps showing the old picture. The level is left out on
// purpose, as it is drawn live on every paint.
juce::String InspectorPanel::stillKeyFor (float scale) const
{
    juce::String k;
    k << getWidth() << "x" << getHeight() << "@" << scale << "|" << hoverId << "|";
    const int t = inspected();
    // Without a track the picture depends only on size, scale and hover.
    if (t < 0)
        return k + "none";
    const auto& song = *getSong();
    const auto& track = song.tracks[(size_t) t];
    k << t << "|" << track.name << "|" << track.sourceRef << "|" << track.sourceKind << "|" << track.color << "|" << track.gainDb << "|" << track.pan
      << "|" << (int) track.muted << (int) track.locked << "|" << track.grooveName << "|";
    for (const auto& fx : track.fx)
        k << fx.id << ";" << fx.type << ";" << (int) fx.bypass << ";" << fx.preset << ",";
    for (const auto& send : track.sends)
        k << send.bus << ";" << send.gainDb << ",";
    for (const auto& bus : song.buses)
        k << bus.id << ",";
    for (const auto& lane : track.automation)
        k << lane.target << ",";
    // The lists follow the track; a rebuild shows in their values and names.
    k << "|" << cacheKey << "|";
    // The VOICE knobs shown (the first three).
    for (size_t i = 0; i < std::min<size_t> (3, voiceParams.size()); ++i)
        k << voiceParams[i].name() << "=" << voiceParams[i].baseValue() << ",";
    // The knobs and what the curve screens read (a device's first 64).
    for (const auto& list : insertParams)
        for (size_t i = 0; i < std::min<size_t> (64, list.size()); ++i)
        {
            // The knobs show the set value, the screens what plays (a modulator's swing on it).
            const float set = list[i].baseValue(), playing = list[i].value();
            // A knob set to 800 gives "Cutoff=800"; while a modulator holds it at 950 it gives
            // "Cutoff=800/950", so the swing renews the curve screens and not just the knobs.
            k << list[i].name() << "=" << set;
            if (playing != set)
                k << "/" << playing;
            k << ",";
        }
    // The stored values count as well, because curveParam falls back to them when no live
    // parameter has the name.
    for (const auto& fx : track.fx)
        for (const auto& [id, v] : fx.params)
            k << id << "=" << v << ",";
    return k;
}

// Draws one part of the panel through a cache: the first time, `draw` paints into an image that is
// kept under the key; later the image is copied. `draw` does not run on a hit, so what it
// registers is kept with the image and registered again.
void InspectorPanel::drawPiece (juce::Graphics& g, const juce::String& key, juce::Rectangle<int> area,
                                const std::function<void (juce::Graphics&)>& draw)
{
    if (area.isEmpty())
        return;
    // With keeping switched off the part paints straight into the target and registers its own
    // regions as it goes.
    if (! keepPieces)
    {
        draw (g);
        return;
    }
    auto it = pieces.find (key);
    if (it == pieces.end())
    {
        // Each new hover or value makes a new key and the old pictures stay behind, so the store
        // is emptied when it reaches 96. The piece being painted is simply baked again.
        if (pieces.size() >= 96)
            pieces.clear();
        Piece piece;
        piece.area = area;
        // The sizes before drawing mark where this piece's own entries begin in the shared lists.
        const auto regionsBefore = hitRegions.size();
        const auto screensBefore = liveScreens.size();
        piece.image = juce::Image (juce::Image::ARGB, std::max (1, (int) std::ceil ((float) area.getWidth() * paintScale)),
                                   std::max (1, (int) std::ceil ((float) area.getHeight() * paintScale)), true, juce::SoftwareImageType());
        {
            juce::Graphics pg (piece.image);
            // Moves the area's corner to the image's origin, then scales. For an area at (20, 200)
            // and scale 2, the panel point (30, 210) lands on pixel (20, 20). Regions are recorded
            // in panel coordinates and are not touched by this.
            pg.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled (paintScale));
            draw (pg);
        }
        piece.regions.assign (hitRegions.begin() + (std::ptrdiff_t) regionsBefore, hitRegions.end());
        piece.screens.assign (liveScreens.begin() + (std::ptrdiff_t) screensBefore, liveScreens.end());
        // The fresh entries come out again because the code below adds them for new and kept
        // pieces alike; left in, they would be registered twice.
        hitRegions.resize (regionsBefore);
        liveScreens.resize (screensBefore);
        ++pieceBakes;
        it = pieces.emplace (key, std::move (piece)).first;
    }
    const auto& piece = it->second;
    theme::drawImageScaled (g, piece.image, piece.area.getX(), piece.area.getY(), paintScale);
    hitRegions.insert (hitRegions.end(), piece.regions.begin(), piece.regions.end());
    for (auto screen : piece.screens)
    {
        // What of the screen shows is the clip's of this paint, not the picture's.
        screen.visible = g.getClipBounds().getIntersection (screen.screen);
        liveScreens.push_back (screen);
    }
}

// The part of the still key that concerns a single insert, so turning a knob on one device bakes
// that block again and copies the others. paintScale must be set before, since the key holds it.
juce::String InspectorPanel::blockKey (const SongTrack& t, int p, juce::Rectangle<int> b, juce::Colour trackColour) const
{
    const auto& fx = t.fx[(size_t) p];
    juce::String k;
    k << "block|" << p << "|" << b.toString() << "@" << paintScale << "|" << (juce::int64) trackColour.getARGB() << "|";
    // Its own hover: the plate and chevron, or one of its knobs.
    if (hoverId == 100 + p || (hoverId >= 300 + 8 * p && hoverId < 308 + 8 * p))
        k << hoverId;
    k << "|" << fx.id << ";" << fx.type << ";" << (int) fx.bypass << ";" << fx.preset << "|";
    for (const auto& [id, v] : fx.params)
        k << id << "=" << v << ",";
    k << "|";
    if (juce::isPositiveAndBelow (p, (int) insertParams.size()))
    {
        const auto& list = insertParams[(size_t) p];
        for (size_t i = 0; i < std::min<size_t> (64, list.size()); ++i)
        {
            const float set = list[i].baseValue(), playing = list[i].value();
            k << list[i].name() << "=" << set;
            if (playing != set)
                k << "/" << playing;
            // Only the first four can be shown as knobs, and valueText picks their decimals from
            // the range, so a changed range changes the picture.
            if (i < 4)
                k << "[" << list[i].range().start << ":" << list[i].range().end << "]";
            k << ",";
        }
    }
    // The closing bracket and dot belong to the match: "fx[1]." does not catch a lane on
    // "fx[12].".
    const auto prefix = "fx[" + juce::String (p) + "].";
    for (const auto& lane : t.automation)
        if (lane.target.startsWith (prefix))
            k << lane.target << ",";
    return k;
}

// The background piece under everything else. Null `sections` means no track is inspected, and
// just the surface and the title are drawn.
void InspectorPanel::drawFrame (juce::Graphics& g, const InspectorSections* sections, juce::Colour trackColour)
{
    const int w = getWidth(), h = getHeight();
    juce::String key;
    key << "frame|" << w << "x" << h << "@" << paintScale;
    if (sections != nullptr)
        key << "|" << (juce::int64) trackColour.getARGB() << "|" << sections->track.toString() << "|" << sections->routing.toString() << "|"
            << sections->inserts.toString() << "|" << sections->sends.toString();
    // One frame is kept: a panel being resized would otherwise keep one per size.
    if (keepPieces && pieces.count (key) == 0)
        for (auto it = pieces.begin(); it != pieces.end();)
            it = it->first.startsWith ("frame|") ? pieces.erase (it) : std::next (it);
    // drawPiece runs the function before it returns, if at all, so holding the bare `sections`
    // pointer is enough.
    drawPiece (g, key, getLocalBounds(), [this, w, h, sections, trackColour] (juce::Graphics& fg)
    {
        theme::drawPanelSurface (fg, theme::base4, juce::Rectangle<float> (1.0f, 1.0f, (float) std::max (w - 2, 0), (float) std::max (h - 2, 0)), 10.0f);
        theme::drawEngravedText (fg, { 10, 8, std::max (w - 20, 0), 14 }, theme::labelFont (9.0f), "INSPECTOR", juce::Justification::centredLeft, theme::text);
        if (sections == nullptr)
            return;
        drawReadout (fg, sections->track, "TRACK", trackColour);
        drawReadout (fg, sections->routing, "ROUTING", theme::violet);
        drawReadout (fg, sections->inserts, "INSERTS", theme::orange);
        if (! sections->sends.isEmpty())
            drawReadout (fg, sections->sends, "SENDS", theme::lilac);
    });
}

void InspectorPanel::paint (juce::Graphics& g)
{
    // The lists first: the picture's key reads them.
    if (const int t = inspected(); t >= 0)
        rankDeviceParams (*getSong(), t, getSong()->tracks[(size_t) t]);
    // Stored before the baking starts, because drawPiece sizes its images by paintScale and the
    // piece keys contain it.
    const float scale = theme::displayScale (g);
    paintScale = scale;
    auto key = stillKeyFor (scale);
    if (key != stillKey || ! stillImage.isValid())
    {
        theme::blankPicture (stillImage, std::max (1, (int) std::ceil ((float) getWidth() * scale)),
                             std::max (1, (int) std::ceil ((float) getHeight() * scale)));
        {
            // The picture has a Graphics of its own, so a repaint of just the meter that finds a
            // changed key still bakes the whole panel and not the small clip.
            juce::Graphics sg (stillImage);
            sg.addTransform (juce::AffineTransform::scale (scale));
            paintWhole (sg);
        }
        stillKey = std::move (key);
        // The regions and the meter's place describe this picture, so they are kept with it.
        stillRegions = hitRegions;
        stillMeter = meterArea;
        stillMeterVisible = meterVisible;
        ++stillBakes;
    }
    else
    {
        // liveScreens needs no copy here: only paintWhole clears it, so it still holds the screens
        // of the last bake.
        hitRegions = stillRegions;
        meterArea = stillMeter;
        meterVisible = stillMeterVisible;
    }
    theme::drawImageScaled (g, stillImage, 0, 0, scale);
    // The live parts come after the picture, which would otherwise cover them.
    paintMeterBar (g);
    paintLiveScreens (g);
}

// The result points into the track, the parameter lists and the level ring. Use it for the drawing
// call at hand and do not store it.
mivodaw::rack::CurveInputs InspectorPanel::curveInputs (const SongTrack& t, int p, InsertKind kind, juce::Colour accent, juce::Rectangle<int> screen) const
{
    CurveInputs in;
    in.entry = &t.fx[(size_t) p];
    in.kind = kind;
    in.accent = accent;
    in.screen = screen.toFloat();
    in.live = juce::isPositiveAndBelow (p, (int) insertParams.size()) ? &insertParams[(size_t) p] : nullptr;
    in.levels = &levelHistory;
    in.historyIndex = historyIndex;
    return in;
}

// Draws the limiter screens with the current level ring on each paint, and works out the area the
// timer has to repaint for them.
void InspectorPanel::paintLiveScreens (juce::Graphics& g)
{
    traceArea = {};
    const int t = inspected();
    if (t < 0)
        return;
    const auto& track = getSong()->tracks[(size_t) t];
    for (const auto& live : liveScreens)
    {
        if (! juce::isPositiveAndBelow (live.entry, (int) track.fx.size()) || live.visible.isEmpty())
            continue;
        // Saved anew in each round, so one screen's clip does not cut the next.
        juce::Graphics::ScopedSaveState keep (g);
        g.reduceClipRegion (live.visible);
        // Several limiters end up in one rectangle that covers them all; a screen without a trace
        // adds nothing to it.
        if (drawCurve (g, curveInputs (track, live.entry, InsertKind::wall, live.accent, live.screen)))
            traceArea = traceArea.isEmpty() ? live.screen : traceArea.getUnion (live.screen);
    }
}

void InspectorPanel::paintMeterBar (juce::Graphics& g)
{
    const int t = inspected();
    if (t < 0 || meterArea.isEmpty() || meterVisible.isEmpty())
        return;
    const float dB = trackLevelDb ? trackLevelDb (t) : 0.0f;
    // Maps -48..0 dB to 0..1: -12 dB gives 0.75, a bar of about 35 pixels out of 47. Louder levels
    // stop at full, and a non-finite level draws nothing.
    const float level = std::isfinite (dB) ? juce::jlimit (0.0f, 1.0f, (dB + 48.0f) / 48.0f) : 0.0f;
    if (level <= 0.0f)
        return;
    const float mx = (float) meterArea.getX(), row = (float) meterArea.getY();
    juce::Graphics::ScopedSaveState keep (g);
    g.reduceClipRegion (meterVisible);
    // The gradient spans the whole meter, not the bar, so a given height has the same colour at
    // every level.
    g.setGradientFill (juce::ColourGradient (theme::green, 0.0f, row + 49.5f, theme::orange, 0.0f, row, false));
    g.fillRoundedRectangle (mx + 2.5f, row + 49.5f - level * 47.0f, 11.0f, level * 47.0f, 1.5f);
}

void InspectorPanel::paintWhole (juce::Graphics& g)
{
    // The lists are built up by the drawing below and must start empty, or regions of the previous
    // layout would still answer the mouse.
    hitRegions.clear();
    liveScreens.clear();
    meterArea = traceArea = meterVisible = {};
    const int w = getWidth(), h = getHeight();
    const int cw = std::max (w - 20, 0);
    const int t = inspected();
    std::optional<InspectorSections> sections;
    juce::Colour colour;
    if (t >= 0)
    {
        const auto& song = *getSong();
        const auto& track = song.tracks[(size_t) t];
        // Called again here although paint has already done it; with the same track and key it
        // returns at once.
        rankDeviceParams (song, t, track);
        colour = trackColour (track.color, t);
        sections = layoutSections (w, h, ! voiceParams.empty(), (int) track.fx.size(), (int) song.buses.size());
    }
    // The surface, the title and the section boxes under everything else.
    drawFrame (g, sections ? &*sections : nullptr, colour);

    const juce::Rectangle<float> close ((float) (10 + cw - 20), 8.0f, 18.0f, 18.0f);
    // -2 is the close button's hover identity, and -1 means nothing is under the pointer.
    const bool closeHot = hoverId == -2;
    g.setColour (theme::base0.withAlpha (closeHot ? 1.0f : 0.7f));
    g.fillRoundedRectangle (close, 6.0f);
    g.setColour ((closeHot ? theme::text : theme::textDim).withAlpha (0.9f));
    const auto c = close.getCentre();
    g.drawLine (c.x - 3.5f, c.y - 3.5f, c.x + 3.5f, c.y + 3.5f, 1.3f);
    g.drawLine (c.x - 3.5f, c.y + 3.5f, c.x + 3.5f, c.y - 3.5f, 1.3f);
    // The first region to go in, so it wins over anything it might overlap, and it is there even
    // when no track is shown.
    hitRegions.push_back ({ close, hitClose, 0 });

    if (t < 0)
    {
        g.setFont (theme::uiFont (10.5f));
        g.setColour (theme::textFaint);
        g.drawFittedText ("point at a lane\n(click its header)\nand the studio answers here", juce::Rectangle<int> (0, 32, w, std::max (h - 32, 0)).reduced (8),
                          juce::Justification::centred, 4);
        return;
    }
    paintTrack (g, *getSong(), t, *sections, colour);
}

// Fills the four sections from top to bottom. It needs a valid track index and the lists ranked
// for that track. Contents keep fixed offsets from their section's top, and the clips cut off what
// a short panel has no room for.
void InspectorPanel::paintTrack (juce::Graphics& g, const Song& song, int t, const InspectorSections& sections, juce::Colour colour)
{
    const auto& track = song.tracks[(size_t) t];
    const int w = getWidth();
    const int ix = 20, iw = std::max (w - 40, 0);

    // TRACK (the boxes are the frame's).
    const auto ts = sections.track;
    g.saveState();
    g.reduceClipRegion (ts);
    g.setFont (theme::uiFontBold (11.0f));
    g.setColour (theme::text);
    g.drawText (track.name, juce::Rectangle<int> (ix, ts.getY() + 20, iw, 14), juce::Justification::centredLeft, true);
    g.setFont (theme::monoFontPlain (7.5f));
    g.setColour (theme::textFaint);
    g.drawText (track.sourceRef.isNotEmpty() ? track.sourceRef : track.sourceKind, juce::Rectangle<int> (ix, ts.getY() + 20, iw, 14),
                juce::Justification::centredRight, true);
    const int row = ts.getY() + 38;
    // Draws a track knob with its label and value, and registers a square of 52 pixels round it, a
    // little larger than the 44-pixel knob.
    const auto knobColumn = [&] (int x, float value, juce::Colour arc, bool bipolar, int kind, const juce::String& label, const juce::String& text) {
        theme::drawKnob (g, { (float) x + 4.0f, (float) row + 4.0f, 44.0f, 44.0f }, value, 1.0f, arc, bipolar, juce::Colour (0xff2a2f3c));
        hitRegions.push_back ({ { (float) x, (float) row, 52.0f, 52.0f }, kind, 0 });
        g.setFont (theme::labelFont (7.0f));
        g.setColour (theme::textFaint.withAlpha (0.8f));
        g.drawText (label, juce::Rectangle<int> (x, row + 43, 52, 8), juce::Justification::centredLeft, false);
        g.setFont (theme::monoFontPlain (7.5f));
        g.setColour (theme::text.withAlpha (0.85f));
        g.drawText (text, juce::Rectangle<int> (x, row + 43, 52, 8), juce::Justification::centredRight, false);
    };
    knobColumn (ix, volKnob (track.gainDb), colour, false, hitVol, "VOL", juce::String (track.gainDb, 1) + " dB");
    // Pan runs -1..1 and the knob 0..1: half left, -0.5, stands at 0.25 and the centre at 0.5.
    knobColumn (ix + 60, (float) juce::jlimit (0.0, 1.0, track.pan * 0.5 + 0.5), colour.withMultipliedSaturation (0.6f), true, hitPan, "PAN",
                panText (track.pan));
    const int mx = ix + iw - 16;
    // The buttons take up to 32 pixels between the knobs and the meter. A panel 300 wide gives
    // them all 32, one 200 wide leaves 21, and a very narrow one gives 0.
    const int bx = ix + 120 + 1, bw = std::max (std::min (mx - bx, 34) - 2, 0);
    drawToggleButton (g, "M", track.muted, juce::Colour (0xfff0a35c), hitMute, { (float) bx, (float) row + 1.0f, (float) bw, 20.0f });
    drawToggleButton (g, "S", false, theme::green, hitSolo, { (float) bx, (float) row + 27.0f, (float) bw, 20.0f });
    meterArea = { mx, row, 16, 52 };
    // The bar is painted later, outside the section's clip, so the part that may show is worked
    // out here and kept.
    meterVisible = meterArea.getIntersection (ts).getIntersection (getLocalBounds().reduced (1));
    theme::drawInsetScreen (g, meterArea.toFloat(), 3.0f); // the bar is drawn over the picture
    if (! voiceParams.empty())
    {
        const int top = row + 52 + 6;
        // The 168 pixels layoutSections wants for a track with a voice leave 72 below `top`, so
        // the knobs get their full 54; a squeezed section gives less, down to nothing.
        const int vh = std::max (0, std::min (ts.getBottom() - top, 54));
        const int labelW = std::min (iw, 40);
        theme::drawEngravedText (g, { ix, top + 18, labelW, 10 }, theme::labelFont (6.2f), "VOICE", juce::Justification::centredLeft,
                                 colour.brighter (0.2f).withAlpha (0.9f));
        // The same first three parameters that stillKeyFor writes into its key; showing more here
        // means listing more there.
        const int n = std::min ((int) voiceParams.size(), 3);
        const int cellW = std::min ((iw - labelW) / std::max (n, 1), 62);
        for (int i = 0; i < n; ++i)
        {
            const int cx = ix + labelW + i * cellW;
            drawParamCell (g, { cx, top, std::min (cellW, ix + iw - cx), vh }, voiceParams[(size_t) i], track, colour, juce::Colour (0xff2a2f3c),
                           hitVoiceParam, i);
        }
    }
    g.restoreState();

    // ROUTING.
    const auto rs = sections.routing;
    // The text starts 19 pixels down, so a section no taller than that has no room for it.
    if (rs.getHeight() > 19)
    {
        g.setFont (theme::monoFontPlain (8.0f));
        g.setColour (theme::text.withAlpha (0.85f));
        g.drawText (routingText (track), juce::Rectangle<int> (ix, rs.getY() + 19, iw, 15), juce::Justification::centredLeft, true);
    }

    // INSERTS.
    const auto is = sections.inserts;
    {
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (is);
        if (track.fx.empty())
        {
            g.setFont (theme::uiFont (9.0f));
            g.setColour (theme::textFaint.withAlpha (0.6f));
            g.drawText ("empty  -  the factory adds devices", juce::Rectangle<int> (ix, is.getY() + 21, iw, 17), juce::Justification::centredLeft, true);
        }
        for (int p = 0; p < (int) track.fx.size(); ++p)
        {
            const int slot = is.getY() + 21 + 68 * p;
            if (slot >= is.getBottom())
                break; // what does not fit is not drawn
            // A slot is 68 pixels with a margin of 2 above and below, so a whole block is 64 tall;
            // the last one shrinks to what the section has left.
            const juce::Rectangle<int> block (ix, slot + 2, iw, std::max (std::min (68, is.getBottom() - slot) - 4, 0));
            // The piece gets 4 extra pixels on each side, since anything drawn past the edge of
            // its image would be lost.
            drawPiece (g, blockKey (track, p, block, colour), block.expanded (4),
                       [&] (juce::Graphics& bg) { drawInsertBlock (bg, block, track, p, colour); });
        }
    }

    // SENDS.
    const auto ss = sections.sends;
    if (! ss.isEmpty())
    {
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (ss);
        for (int i = 0; i < (int) song.buses.size(); ++i)
        {
            const int rowTop = ss.getY() + 21 + 34 * i;
            if (rowTop >= ss.getBottom())
                break;
            const auto& bus = song.buses[(size_t) i];
            // One row per bus, whether the track sends to it or not. A bus without a send shows a
            // dark lamp, a dimmed knob at 0 and "--".
            const auto level = sendLevel (track, bus.id);
            const juce::Rectangle<int> r (ix, rowTop + 2, iw, 30);
            g.setColour (theme::base0.withAlpha (hoverId == 200 + i ? 0.95f : 0.55f));
            g.fillRoundedRectangle (r.toFloat(), 5.0f);
            theme::drawLed (g, theme::lilac, level.has_value(), (float) ix + 10.0f, (float) rowTop + 17.0f, 2.4f);
            g.setFont (theme::monoFontPlain (8.5f));
            g.setColour (level ? theme::text.withAlpha (0.9f) : theme::textFaint);
            g.drawText (bus.id, juce::Rectangle<int> (ix + 20, rowTop + 2, std::max (iw - 40, 0), 30), juce::Justification::centredLeft, true);
            theme::drawSmallKnob (g, theme::lilac, juce::Colour (0xff2a2f3c), { (float) (ix + iw - 82), (float) rowTop + 4.0f, 26.0f, 26.0f },
                                  level ? sendKnob (*level) : 0.0f, level ? 1.0f : 0.55f);
            const juce::Rectangle<int> read (ix + iw - 50, rowTop + 10, 44, 14);
            theme::drawInsetScreen (g, read.toFloat(), 3.0f);
            g.setFont (theme::monoFont (7.5f));
            g.setColour (level ? theme::lilac.brighter (0.3f) : theme::textFaint.withAlpha (0.7f));
            g.drawText (level ? juce::String (*level, 1) + " dB" : juce::String ("--"), read, juce::Justification::centred, false);
            // The whole row is the handle, and its index counts the song's buses, not the track's
            // sends.
            hitRegions.push_back ({ r.toFloat(), hitSend, i });
        }
    }
}

//==============================================================================
void InspectorPanel::timerCallback()
{
    if (! isVisible())
        return;
    // The clock behind the parameter lists' refresh; rankDeviceParams sets it back to 0.
    ++refreshTicks;
    // Another track pointed while the column is open (a lane click, the
    // device port, a command): the whole column shows that one now, not
    // just the meter the ticks repaint.
    if (const int pointed = inspected(); pointed != shownTrack)
    {
        shownTrack = pointed;
        repaint();
    }
    const int t = selectedTrack ? selectedTrack() : -1;
    const float level = t >= 0 && trackLevelDb ? trackLevelDb (t) : -100.0f;
    const float shown = std::isfinite (level) ? level : -100.0f;
    levelHistory[(size_t) historyIndex] = shown;
    // After the step the index points at the oldest entry, which is where the curves start
    // reading.
    historyIndex = (historyIndex + 1) % (int) levelHistory.size();
    // A level that held still for a whole trace draws what is already there.
    steadyTicks = shown == lastShownLevel ? steadyTicks + 1 : 0;
    lastShownLevel = shown;
    // Once the ring holds a single value throughout, another repaint would change nothing, so a
    // silent track costs no painting. The first different level sets the count back to 0.
    if (steadyTicks > (int) levelHistory.size())
        return;
    // Just the live areas are repainted, and paint can then copy the still picture if its key has
    // not changed.
    if (! meterArea.isEmpty())
        repaint (meterArea.expanded (2));
    if (! traceArea.isEmpty())
        repaint (traceArea);
}

void InspectorPanel::mouseMove (const juce::MouseEvent& e)
{
    const auto* r = regionAt (e.position);
    const int id = r != nullptr ? hoverIdentity (r->kind, r->index) : -1;
    // The same identity means the same highlight, so moving about inside one region costs no
    // repaint.
    if (id == hoverId)
        return;
    hoverId = id;
    repaint();
    if (r == nullptr || ! showHint)
        return;
    const int t = inspected();
    // repaint() only asks for a later paint, so `r` still points into the current regions here.
    const auto* p = paramOf (r->kind, r->index);
    showHint (t < 0 ? juce::String() : hoverHelp (*getSong(), t, r->kind, r->index, p != nullptr ? p->name() : juce::String(),
                                                  p != nullptr ? valueText (p->baseValue(), p->range()) : juce::String()));
}

void InspectorPanel::mouseExit (const juce::MouseEvent&)
{
    hoverId = -1;
    repaint();
}

void InspectorPanel::mouseDown (const juce::MouseEvent& e)
{
    // Each press starts with no drag, so a press on a button or on empty space cannot carry on an
    // earlier one.
    dragKind = 0;
    dragIndex = -1;
    dragMoved = false;
    const int t = inspected();
    if (t < 0)
    {
        // With no track to act on, the close button is the one region that still answers.
        if (const auto* r = regionAt (e.position); r != nullptr && r->kind == hitClose && onClose)
            onClose();
        return;
    }
    const auto& song = *getSong();
    const auto& track = song.tracks[(size_t) t];
    // The first region that holds the point takes the press. The handler returns right after a
    // callback, so nothing reads the song or a region once the callback may have changed them.
    for (const auto& r : hitRegions)
    {
        if (! r.area.contains (e.position))
            continue;
        switch (r.kind)
        {
            // dragStartValue is in the unit of its kind: decibels for volume and sends, -1..1 for
            // pan, normalised 0..1 for parameters.
            case hitVol: dragKind = hitVol; dragStartY = e.y; dragStartValue = track.gainDb; break;
            case hitPan: dragKind = hitPan; dragStartY = e.y; dragStartValue = track.pan; break;
            // The second argument tells the two buttons apart: 0 is mute, 1 is solo.
            case hitMute: if (toggleMuteSolo) toggleMuteSolo (t, 0); break;
            case hitSolo: if (toggleMuteSolo) toggleMuteSolo (t, 1); break;
            case hitBypass:
                if (setFxBypass && juce::isPositiveAndBelow (r.index, (int) track.fx.size()))
                    setFxBypass (t, r.index, ! track.fx[(size_t) r.index].bypass);
                break;
            case hitInsert: if (openTrackRack) openTrackRack (t, r.index); break;
            case hitSend:
                if (! juce::isPositiveAndBelow (r.index, (int) song.buses.size()))
                    continue; // the search goes on
                dragKind = hitSend;
                dragIndex = r.index;
                dragStartY = e.y;
                // A missing send starts as -100, which sendDrag takes as "no level yet" and
                // replaces by -18 dB on the first move.
                dragStartValue = sendLevel (track, song.buses[(size_t) r.index].id).value_or (-100.0);
                break;
            case hitClose: if (onClose) onClose(); break;
            case hitInsertParam:
            case hitVoiceParam:
                // A reference that is gone starts no drag, but the press still counts as used.
                if (const auto* p = paramOf (r.kind, r.index))
                {
                    dragKind = r.kind;
                    dragIndex = r.index;
                    dragStartY = e.y;
                    dragStartValue = p->normalisedBaseValue();
                    dragFine = e.mods.isShiftDown();
                }
                break;
            default: break;
        }
        return; // only the first region that holds the point
    }
}

// Works each value out from the press, not from the last move, so rounding does not add up and
// returning to the start restores the value.
void InspectorPanel::mouseDrag (const juce::MouseEvent& e)
{
    const int t = inspected();
    if (dragKind == 0 || t < 0)
        return;
    const auto& song = *getSong();
    // Screen y grows downwards; this way round, pulling up gives a positive distance and raises
    // the value.
    const double dy = dragStartY - e.y;
    const bool shift = e.mods.isShiftDown();
    switch (dragKind)
    {
        case hitVol: if (setGainDb) setGainDb (t, volDrag (dragStartValue, dy, shift)); break;
        case hitPan: if (setPan) setPan (t, panDrag (dragStartValue, dy, shift)); break;
        case hitSend:
            if (setSendDb && juce::isPositiveAndBelow (dragIndex, (int) song.buses.size()))
            {
                // Kept for mouseUp, which decides by the last level whether the send is taken
                // away.
                dragLastValue = sendDrag (dragStartValue, dy, shift);
                dragMoved = true;
                setSendDb (t, song.buses[(size_t) dragIndex].id, dragLastValue);
            }
            break;
        case hitInsertParam:
        case hitVoiceParam:
            // Looked up on each move, since the lists may have been ranked again since the press.
            // The normalised result goes through the parameter's range, so 0.75 on a linear
            // 0..1000 sets 750.
            if (const auto* p = paramOf (dragKind, dragIndex))
                setParameterValue (t, dragKind, dragIndex, *p, p->range().convertFrom0to1 (paramDrag ((float) dragStartValue, dragStartY, e.y, dragFine)));
            break;
        default: break;
    }
    repaint();
}

void InspectorPanel::mouseUp (const juce::MouseEvent&)
{
    const int kind = dragKind, index = dragIndex;
    // dragLastValue may still hold an earlier drag's level; dragMoved shows that this drag set it.
    // A plain click on a send therefore does not remove it.
    const bool pulled = kind == hitSend && sendPulledAtRelease (dragMoved, dragLastValue);
    // The drag is over before the callback runs; kind and index live on in the copies above.
    dragKind = 0;
    dragIndex = -1;
    dragMoved = false;
    if (! pulled || ! pullSend)
        return;
    // Checked against the song as it is now: the drag may have outlived its bus.
    const int t = inspected();
    if (t >= 0 && juce::isPositiveAndBelow (index, (int) getSong()->buses.size()))
        pullSend (t, getSong()->buses[(size_t) index].id);
}

void InspectorPanel::mouseDoubleClick (const juce::MouseEvent& e)
{
    const int t = selectedTrack ? selectedTrack() : -1;
    if (t < 0)
        return;
    const auto* r = regionAt (e.position);
    if (r == nullptr)
        return;
    // Volume goes back to 0 dB and pan to the centre. A parameter goes to its default, or is set
    // to the value it has when it knows no default.
    if (r->kind == hitVol && setGainDb)
        setGainDb (t, 0.0);
    else if (r->kind == hitPan && setPan)
        setPan (t, 0.0);
    else if (const auto* p = paramOf (r->kind, r->index); p != nullptr && inspected() >= 0)
        setParameterValue (t, r->kind, r->index, *p, p->defaultValue().value_or (p->baseValue()));
    repaint();
}
