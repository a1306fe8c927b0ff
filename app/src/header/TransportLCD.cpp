/*
 * Shows a position text, a small second line and a beat dot on a baked glass face, and repaints
 * only the parts that changed. refresh() samples the providers through readProviders(), compares
 * the sample with `shown`, asks for the differing areas and stores the sample; a partial paint()
 * then draws from `shown`. readProviders() takes the cheapest of three routes: keep the glyphs,
 * swap single characters, or lay the line out again. The first two move the glyphs out of `shown`,
 * so the caller must replace it with the result. A click opens an editor whose text goes to
 * onGoto.
 */
#include "header/TransportLCD.h"
#include "theme/Fonts.h"
#include "theme/PaintKey.h"
#include "theme/Palette.h"
#include "theme/SheetStore.h"

float TransportLCD::mainTextSize (const juce::String& text, int width, int height)
{
    float size = height > 44 ? 20.0f : 17.0f;
    // A width of 200 leaves the text 178 pixels. The size steps down from 20 or 17 one at a time
    // and stops at 13; a line still too long there is curtailed by the layout.
    const float limit = (float) juce::jmax (0, width - 20) - 2.0f;
    while (size > 13.0f && theme::textWidth (theme::monoOf (size, juce::Font::bold), text) > limit)
        size -= 1.0f;
    return std::max (size, 7.0f);
}

namespace
{
// The display's glass without its texts: bezel, screen tint and sheen.
void paintLcdFace (juce::Graphics& g, float w, float h)
{
    const float x = 0.0f, y = 0.0f;
    const juce::Rectangle<float> R (x + 1.0f, y + 1.0f, std::max (0.0f, w - 2.0f), std::max (0.0f, h - 2.0f));

    g.setColour (theme::base0);
    g.fillRoundedRectangle (R, 6.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.4f), x + 1.0f, y + 1.0f,
                                             juce::Colours::black.withAlpha (0.0f), x + 1.0f, y + 9.0f, false));
    g.fillRoundedRectangle (R, 6.0f);
    const juce::Rectangle<float> S (x + 3.0f, y + 3.0f, std::max (0.0f, w - 6.0f), std::max (0.0f, h - 6.0f));
    g.setColour (theme::accent.withAlpha (0.14f));
    g.fillRoundedRectangle (S, 4.5f);
    g.setColour (theme::base7);
    g.drawRoundedRectangle (R, 6.0f, 1.0f);

    juce::Graphics::ScopedSaveState state (g);
    juce::Path clip;
    clip.addRoundedRectangle (S.getX(), S.getY(), S.getWidth(), 0.46f * S.getHeight(), 4.5f);
    g.reduceClipRegion (clip);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (h > 44.0f ? 0.09f : 0.06f), x + 1.0f, y + 1.0f,
                                             juce::Colours::white.withAlpha (0.0f), x + 1.0f + 0.42f * (w - 2.0f), y + h - 1.0f, false));
    g.fillRect (S.getX(), S.getY(), S.getWidth(), 0.46f * S.getHeight());
}
} // namespace

int TransportLCD::dotLevel (float phase)
{
    // Written as a negated range test so that NaN, which fails both comparisons, also gives -1,
    // meaning no dot. Phase 0 gives 255 * 0.87 = 222, phase 0.5 gives 78 and phase 1 gives 31.
    if (! (phase >= 0.0f && phase <= 1.0f))
        return -1;
    // As Colour::withAlpha rounds the alpha it is given.
    return juce::roundToInt (255.0f * (0.12f + (1.0f - phase) * (1.0f - phase) * 0.75f));
}

// Holds the 4-pixel dot, which starts at getWidth() - 10 and 5.5 down, with a margin on all sides
// for its soft edge.
juce::Rectangle<int> TransportLCD::dotArea() const { return { getWidth() - 12, 3, 8, 8 }; }

juce::Rectangle<int> TransportLCD::secondLineArea() const
{
    // Follows the box paint() gives the second line, with two pixels more above and below; change
    // both together. At a height of 50 the text box runs from 37 to 47 and this area from 35 to
    // 49.
    const float h = (float) getHeight(), t2 = std::min (10.0f, std::max (0.0f, h - 6.0f));
    const int top = (int) std::floor (3.0f + std::max (0.0f, h - 6.0f) - t2) - 2;
    return juce::Rectangle<int> (0, top, getWidth(), (int) std::ceil (t2) + 4).getIntersection (getLocalBounds());
}

bool TransportLCD::sameLine (const Shown& a, const Shown& b)
{
    // These are the inputs the layout of the main line depends on. The second line counts only
    // through textHeight, so a new status text alone keeps the glyphs.
    return a.valid && b.valid && a.main == b.main && a.textHeight == b.textHeight && a.width == b.width && a.height == b.height;
}

TransportLCD::Shown TransportLCD::readProviders()
{
    Shown s;
    s.width = getWidth();
    s.height = getHeight();
    const float w = (float) s.width, h = (float) s.height;
    s.main = positionText ? positionText() : juce::String (defaultText);
    s.second = (h >= 45.0f && statusText) ? statusText() : juce::String();
    // A second line takes 13 pixels from the main line's box: at a height of 50 the main line is
    // centred in 37 with it and in 50 without it, so its coming or going moves the main line.
    s.textHeight = s.second.isNotEmpty() ? std::max (0.0f, h - 13.0f) : std::max (0.0f, h);
    s.dot = beatPhase ? dotLevel (beatPhase()) : -1;
    s.valid = true;
    if (sameLine (s, shown))
    {
        s.glyphs = std::move (shown.glyphs); // the result replaces `shown` in both callers
        s.size = shown.size;
        s.whole = shown.whole;
        return s;
    }
    if (swapCharacters (s))
        return s;
    // Laid out as Graphics::drawText lays out a line in a box.
    ++layouts;
    const juce::Rectangle<float> box (10.0f, 0.0f, std::max (0.0f, w - 20.0f), s.textHeight);
    if (s.main.isNotEmpty())
    {
        s.size = mainTextSize (s.main, s.width, s.height);
        s.glyphs.line = std::make_unique<juce::GlyphArrangement>();
        auto& line = *s.glyphs.line;
        line.addCurtailedLineOfText (theme::monoOf (s.size, juce::Font::bold), s.main, 0.0f, 0.0f, box.getWidth(), true);
        line.justifyGlyphs (0, line.getNumGlyphs(), box.getX(), box.getY(), box.getWidth(), box.getHeight(),
                            juce::Justification::centredLeft);
    }
    // True when there is exactly one glyph per character, in order. A curtailed line fails this,
    // which bars it from swapCharacters(), where glyph i must stand for character i.
    s.whole = s.glyphs.getNumGlyphs() == s.main.length();
    for (int i = 0; s.whole && i < s.main.length(); ++i)
        s.whole = s.glyphs.getGlyph (i).getCharacter() == s.main[i];
    return s;
}

int TransportLCD::Pitch::indexOf (juce::juce_wchar c) noexcept
{
    for (int i = 0; i < count; ++i)
        if ((juce::juce_wchar) characters[i] == c)
            return i;
    return -1;
}

// Finds out whether the characters of the set can replace one another in this font size without
// moving their neighbours, and keeps each one's glyph number for the swap.
void TransportLCD::Pitch::measure (float newSize)
{
    size = newSize;
    font = theme::monoOf (newSize, juce::Font::bold);
    // Every ordered pair of the characters side by side, against a line of
    // zeros as long: where each glyph of the one lands as the other's does,
    // any line of these characters lands so (a glyph's place is the sum of
    // the advances and pair spacings before it).
    juce::String pairs;
    for (int a = 0; a < count; ++a)
        for (int b = 0; b < count; ++b)
            pairs << juce::String::charToString ((juce::juce_wchar) characters[a]) << juce::String::charToString ((juce::juce_wchar) characters[b]);
    juce::GlyphArrangement zeros;
    places.clear();
    places.addLineOfText (font, pairs, 0.0f, 0.0f);
    zeros.addLineOfText (font, juce::String::repeatedString ("0", pairs.length()), 0.0f, 0.0f);
    fixed = places.getNumGlyphs() == pairs.length() && zeros.getNumGlyphs() == pairs.length();
    for (int i = 0; fixed && i < pairs.length(); ++i)
    {
        const auto& p = places.getGlyph (i);
        const auto& z = zeros.getGlyph (i);
        // The comparison is exact on purpose: a swapped line has to land where a full layout would
        // put it, so the smallest difference turns `fixed` off and lines are laid out in full.
        fixed = p.getCharacter() == pairs[i] && p.getLeft() == z.getLeft() && p.getRight() == z.getRight()
                && p.getBaselineY() == z.getBaselineY();
    }
    for (int c = 0; fixed && c < count; ++c)
    {
        juce::Array<int> numbers;
        juce::Array<float> offsets;
        font.getGlyphPositions (juce::String::charToString ((juce::juce_wchar) characters[c]), numbers, offsets);
        // A character that does not map to exactly one glyph also rules the swap out. juce::Array
        // gives 0 for a missing index, so the read below holds even for an empty result.
        fixed = numbers.size() == 1;
        glyph[c] = numbers[0];
    }
}

bool TransportLCD::swapCharacters (Shown& now)
{
    const int n = now.main.length();
    // A swap needs a shown line with one glyph per character, the same box and the same number of
    // characters. "12.9" to "12.10" fails on the length and is laid out anew.
    if (! shown.valid || ! shown.whole || now.width != shown.width || now.height != shown.height
        || now.textHeight != shown.textHeight || n == 0 || n != shown.main.length() || n != shown.glyphs.getNumGlyphs())
        return false;
    // Measuring lays out long test lines, so it is done only when the text size differs from the
    // one last measured.
    if (pitch.size != shown.size)
        pitch.measure (shown.size);
    if (! pitch.fixed || n > pitch.places.getNumGlyphs())
        return false;
    for (int i = 0; i < n; ++i)
        if (Pitch::indexOf (now.main[i]) < 0 || Pitch::indexOf (shown.main[i]) < 0)
            return false;

    // No test can fail after this point, so the glyphs may leave `shown`. Moved earlier, a false
    // return would leave takeChangesInto() without the old glyphs it compares by place.
    now.glyphs = std::move (shown.glyphs);
    for (int i = 0; i < n; ++i)
        if (const auto c = now.main[i]; c != shown.main[i])
        {
            auto& g = now.glyphs.getGlyph (i);
            // The new glyph takes over the old one's left edge, baseline and width. From "12.3" to
            // "12.4" only the fourth glyph is replaced.
            g = juce::PositionedGlyph (pitch.font, c, pitch.glyph[Pitch::indexOf (c)], g.getLeft(), g.getBaselineY(),
                                       g.getRight() - g.getLeft(), c == ' ');
        }
    now.size = shown.size;
    now.whole = true;
    // Tells takeChangesInto() to compare characters only, since the old glyphs are no longer in
    // `shown`.
    now.swapped = true;
    return true;
}

namespace
{
// Where a glyph of the main line draws, with its shadow and the few pixels
// of ink that may reach past its advance.
juce::Rectangle<float> glyphReach (const juce::PositionedGlyph& glyph)
{
    const auto b = glyph.getBounds();
    return b.getUnion (b.translated (1.0f, 1.0f)).expanded (3.0f, 2.0f);
}
} // namespace

const juce::Image& TransportLCD::glyphPicture (const juce::PositionedGlyph& glyph, float size, juce::Rectangle<int> reach, juce::Colour shadow,
                                              juce::Colour ink)
{
    // The renderer places a glyph at 1/256 of a pixel across and on a whole
    // row, so a picture baked at the same place within its pixel holds the
    // same coverage wherever it is drawn.
    const float x = glyph.getLeft() - (float) reach.getX();
    // The place within the picture is part of the key. A glyph at 10.5 whose reach starts at 7
    // gives 3.5 * 256 = 896; the same character at a whole pixel gets a picture of its own.
    const int across = juce::roundToInt (x * 256.0f), row = juce::roundToInt (glyph.getBaselineY()) - reach.getY();
    theme::PaintKey look;
    look.add ((int) glyph.getCharacter()).add (juce::roundToInt (size * 64.0f)).add (across).add (row).add (reach.getWidth())
        .add (reach.getHeight()).add (juce::roundToInt ((glyph.getRight() - glyph.getLeft()) * 256.0f)).add (shadow).add (ink);
    if (auto it = glyphPictures.find (look.value); it != glyphPictures.end())
        return it->second;
    // Bounds the store by dropping it whole. A picture returned earlier may go with it, so a
    // caller has to draw the reference before asking for the next.
    if (glyphPictures.size() > 512)
        glyphPictures.clear();
    auto& picture = glyphPictures[look.value];
    picture = juce::Image (juce::Image::ARGB, std::max (1, reach.getWidth()), std::max (1, reach.getHeight()), true, juce::SoftwareImageType());
    {
        auto placed = glyph;
        placed.moveBy ((float) -reach.getX(), (float) -reach.getY());
        juce::Graphics pg (picture);
        pg.setColour (shadow);
        placed.draw (pg, juce::AffineTransform::translation (1.0f, 1.0f));
        pg.setColour (ink);
        placed.draw (pg);
    }
    return picture;
}

juce::RectangleList<int> TransportLCD::takeChanges()
{
    juce::RectangleList<int> areas;
    takeChangesInto (areas);
    return areas;
}

void TransportLCD::takeChangesInto (juce::RectangleList<int>& areas)
{
    areas.clear();
    auto now = readProviders();
    const int n = now.glyphs.getNumGlyphs();
    if (now.swapped)
    {
        // The glyphs kept their places: the cells whose character changed.
        juce::Rectangle<float> run;
        // Runs one step past the last glyph so that a run reaching the end of the line is closed
        // too. From "1.2.09" to "1.2.10" the last two cells join into one area, added at i = 6.
        for (int i = 0; i <= n; ++i)
        {
            const bool changed = i < n && now.main[i] != shown.main[i];
            if (changed)
                run = run.isEmpty() ? glyphReach (now.glyphs.getGlyph (i)) : run.getUnion (glyphReach (now.glyphs.getGlyph (i)));
            else if (! run.isEmpty())
            {
                areas.add (run.getSmallestIntegerContainer().getIntersection (getLocalBounds()));
                run = {};
            }
        }
        if (now.second != shown.second)
            areas.add (secondLineArea());
    }
    else if (sameLine (now, shown))
    {
        if (now.second != shown.second)
            areas.add (secondLineArea());
    }
    else if (! shown.valid || now.textHeight != shown.textHeight || n != shown.glyphs.getNumGlyphs() || n != now.main.length()
        || shown.main.length() != n)
    {
        // The old and new glyphs cannot be paired one to one here, so a difference repaints the
        // whole display.
        if (! shown.valid || now.main != shown.main || now.second != shown.second || now.textHeight != shown.textHeight)
            areas.add (getLocalBounds());
    }
    else
    {
        // The cells whose character or place changed, run by run.
        juce::Rectangle<float> run;
        for (int i = 0; i <= n; ++i)
        {
            bool changed = false;
            if (i < n)
            {
                // The old reach is included with the new one, because the old ink must be cleared
                // where the new glyph does not cover it.
                const auto& a = shown.glyphs.getGlyph (i);
                const auto& b = now.glyphs.getGlyph (i);
                changed = a.getCharacter() != b.getCharacter() || a.getBounds() != b.getBounds();
                if (changed)
                    run = run.isEmpty() ? glyphReach (a).getUnion (glyphReach (b)) : run.getUnion (glyphReach (a)).getUnion (glyphReach (b));
            }
            if (! changed && ! run.isEmpty())
            {
                areas.add (run.getSmallestIntegerContainer().getIntersection (getLocalBounds()));
                run = {};
            }
        }
        if (now.second != shown.second)
            areas.add (secondLineArea());
    }
    if (now.dot != shown.dot)
        areas.add (dotArea());
    // Must come last: the comparisons above still read the old texts and dot level from `shown`.
    shown = std::move (now);
}

void TransportLCD::refresh()
{
    // The list keeps its storage from tick to tick: nothing allocated.
    takeChangesInto (asked);
    // One request per area keeps a changed digit and the beat dot from being asked for as a single
    // large rectangle.
    for (const auto& r : asked)
        repaint (r);
}

void TransportLCD::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();

    // The face is baked once per size and display scale; the texts and the
    // beat dot draw over it, each glyph only where the repaint reaches it.
    glass.draw (g, *this, 0, [w, h, width = getWidth(), height = getHeight()] (juce::Graphics& fg)
    {
        const float scale = theme::displayScale (fg);
        // Scale and size are both in the key, so a resize or another display scale gets a sheet of
        // its own, painted only when the store reports it as fresh.
        const std::int64_t key = (0xA3LL << 56) ^ theme::scaleField (scale) ^ theme::firstSizeField (width) ^ theme::secondSizeField (height);
        bool fresh = false;
        auto& face = theme::sheetStore (key, theme::spritePixels (scale, w), theme::spritePixels (scale, h), fresh);
        if (fresh)
        {
            juce::Graphics ig (face);
            ig.addTransform (juce::AffineTransform::scale (scale));
            paintLcdFace (ig, w, h);
        }
        theme::blitSprite (fg, face, 0, 0, scale);
    });

    // A repaint of the whole display shows the providers' texts now; a part
    // of it (the tick's changed cells) draws what refresh() recorded, so the
    // cells left alone and the ones repainted agree.
    if (! shown.valid || g.getClipBounds().contains (getLocalBounds()))
        shown = readProviders();

    const int n = shown.glyphs.getNumGlyphs();
    const auto shadow = theme::accent.withAlpha (0.28f), ink = theme::accent.brighter (0.32f);
    if (std::abs (theme::displayScale (g) - 1.0f) < 0.0005f)
    {
        // Each character with its shadow as one kept picture per glyph, size
        // and place within the pixel grid: the counter's digits are blended in
        // rather than rasterised again on every tick.
        for (int i = 0; i < n; ++i)
            if (const auto& glyph = shown.glyphs.getGlyph (i); ! glyph.isWhitespace())
                if (const auto reach = glyphReach (glyph).getSmallestIntegerContainer(); g.clipRegionIntersects (reach))
                    theme::blitSprite (g, glyphPicture (glyph, shown.size, reach, shadow, ink), reach.getX(), reach.getY(), 1.0f);
    }
    else
    {
        // Two passes put all the shadows down before any ink, so a glyph's shadow cannot darken
        // the ink of the one before it.
        g.setColour (shadow);
        for (int i = 0; i < n; ++i)
            if (const auto& glyph = shown.glyphs.getGlyph (i); ! glyph.isWhitespace() && g.clipRegionIntersects (glyphReach (glyph).getSmallestIntegerContainer()))
                glyph.draw (g, juce::AffineTransform::translation (1.0f, 1.0f));
        g.setColour (ink);
        for (int i = 0; i < n; ++i)
            if (const auto& glyph = shown.glyphs.getGlyph (i); ! glyph.isWhitespace() && g.clipRegionIntersects (glyphReach (glyph).getSmallestIntegerContainer()))
                glyph.draw (g);
    }

    if (shown.second.isNotEmpty() && g.clipRegionIntersects (secondLineArea()))
    {
        const float t2 = std::min (10.0f, std::max (0.0f, h - 6.0f));
        g.setColour (theme::accent.withAlpha (0.55f));
        g.setFont (theme::labelFont (7.0f));
        g.drawText (shown.second, juce::Rectangle<float> (11.0f, 3.0f + std::max (0.0f, h - 6.0f) - t2, std::max (0.0f, w - 22.0f), t2),
                    juce::Justification::centredLeft, true);
    }
    paintBeatDot (g);
}

void TransportLCD::paintBeatDot (juce::Graphics& g)
{
    if (shown.dot < 0 || ! g.clipRegionIntersects (dotArea()))
        return;
    const auto area = dotArea();
    const float S = theme::displayScale (g);
    if (std::abs (S - 1.0f) >= 0.0005f)
    {
        // The cast picks the withAlpha that takes a level from 0 to 255; the float one expects a
        // share from 0 to 1.
        g.setColour (theme::accent.withAlpha ((juce::uint8) shown.dot));
        g.fillEllipse ((float) getWidth() - 10.0f, 5.5f, 4.0f, 4.0f);
        return;
    }
    // One stored picture per drawn level: the dot sits on whole columns at a
    // fixed place within its area, so each level's coverage is the same.
    auto& picture = dotPictures[juce::jlimit (0, 255, shown.dot)];
    if (! picture.isValid())
    {
        picture = juce::Image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics pg (picture);
        pg.setColour (theme::accent.withAlpha ((juce::uint8) shown.dot));
        // The width cancels out: the dot sits at x = 12 - 10 = 2 and y = 5.5 - 3 = 2.5 in its
        // picture, so stored pictures stay right after a resize.
        pg.fillEllipse ((float) (getWidth() - 10 - area.getX()), 5.5f - (float) area.getY(), 4.0f, 4.0f);
    }
    theme::blitSprite (g, picture, area.getX(), area.getY(), 1.0f);
}

TransportLCD::~TransportLCD()
{
    // Done while the other members are still alive. reset() empties the pointer before it deletes,
    // so a focus callback during the deletion finds no editor and closeEditor() returns at once.
    editor.reset();
}

void TransportLCD::mouseDown (const juce::MouseEvent&)
{
    openEditor();
}

void TransportLCD::openEditor()
{
    // Without onGoto an entry would have nowhere to go. With an editor already open, a second call
    // leaves it and its text alone.
    if (! onGoto || editor != nullptr)
        return;
    editor = std::make_unique<juce::TextEditor> (juce::String());
    editor->setFont (theme::monoOf (14.0f, juce::Font::bold));
    editor->setJustification (juce::Justification::centredLeft);
    editor->setTextToShowWhenEmpty ("bar.beat  or  m:ss", theme::textFaint.withAlpha (0.8f));
    editor->setBounds (getLocalBounds().reduced (4, 3));
    // Return and a loss of focus both hand the text over; only Escape drops it.
    editor->onReturnKey = [this] { closeEditor (true); };
    editor->onFocusLost = [this] { closeEditor (true); };
    editor->onEscapeKey = [this] { closeEditor (false); };
    addAndMakeVisible (*editor);
    if (isShowing())
        editor->grabKeyboardFocus();
}

void TransportLCD::closeEditor (bool commit)
{
    if (editor == nullptr)
        return;
    const auto text = editor->getText().trim();
    // Deleted after this call returns: the editor's own callback is running.
    std::shared_ptr<juce::TextEditor> old (editor.release());
    // `editor` is already empty here, so if the removal reports a loss of focus, the nested
    // closeEditor() returns early and the entry is not sent twice.
    removeChildComponent (old.get());
    // The callbacks hold `this`. Emptied, they cannot reach the display while the old editor waits
    // to be deleted.
    old->onReturnKey = old->onFocusLost = old->onEscapeKey = nullptr;
    // The queued function must be copyable, hence the shared pointer; the editor goes with the
    // last copy.
    juce::MessageManager::callAsync ([old] {});
    // An entry of blanks only was trimmed to nothing and counts as no entry.
    if (commit && text.isNotEmpty() && onGoto)
        onGoto (text);
    repaint();
}
