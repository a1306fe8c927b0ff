/*
 * Keeps a rendered picture of one area of the transcript and repaints it only when a 64-bit
 * signature of the model and view changes. transcriptSignature walks the entries with the same
 * running y the layout implies and feeds what it reads into Hash, going into rows and runs only
 * for entries near the area. TranscriptPicture::draw compares that number, the area and the
 * display scale with those of the last bake, then either bakes again or copies the stored image.
 * While a copied badge or toast is fading, the picture is bypassed and the transcript is painted
 * straight into the target.
 */
#include "chat/TranscriptPicture.h"
#include "theme/OpaqueCopy.h"
#include "theme/SheetStore.h"
#include <cstring>

namespace chatpaint
{
namespace
{
// An order-dependent running hash: each value is mixed into the state left by the ones before it,
// so the same values in another order give another number. Adding or reordering a field only costs
// one extra bake, because keys live no longer than the picture.
struct Hash
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    void add (std::uint64_t v)
    {
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 0x100000001b3ull;
    }
    void add (int v) { add ((std::uint64_t) (std::uint32_t) v); }
    void add (bool v) { add ((std::uint64_t) (v ? 1 : 2)); }
    void add (float v)
    {
        // Hashes the exact bit pattern, so even the smallest change in a position counts; a cast
        // to int would hide a move from 10.2 to 10.8.
        std::uint32_t bits = 0;
        std::memcpy (&bits, &v, sizeof bits);
        add ((std::uint64_t) bits);
    }
    void add (const juce::String& s) { add ((std::uint64_t) s.hashCode64() ^ (std::uint64_t) s.length()); }
    void add (const juce::StringArray& a)
    {
        // The size goes in first so that two neighbouring lists can't trade items unnoticed: {a,
        // b} then {c} differs from {a} then {b, c}.
        add (a.size());
        for (const auto& s : a)
            add (s);
    }
    void add (juce::Rectangle<int> r)
    {
        add (r.getX());
        add (r.getY());
        add (r.getWidth());
        add (r.getHeight());
    }
};

void addEntry (Hash& h, const ChatModel::Entry& e)
{
    h.add (e.text);
    h.add (e.items);
    h.add (e.expanded);
    h.add (e.live);
    h.add (e.compact);
    h.add (e.turn);
    h.add ((int) e.levels.size());
    for (const float v : e.levels)
        h.add (v);
    h.add (e.plainText);
    h.add (e.textWidth);
    h.add (e.textHeight);
    h.add (e.cardHeight);
    h.add (e.cutCharacters);
    h.add ((int) e.rows.size());
    for (const auto& row : e.rows)
    {
        h.add (row.y);
        h.add (row.height);
        h.add (row.charOffset);
        h.add ((int) row.runs.size());
        for (const auto& run : row.runs)
        {
            h.add (run.text);
            h.add (run.x);
            h.add (run.width);
            h.add ((std::uint64_t) run.colour.getARGB());
            h.add (run.font.getHeight());
            h.add (run.font.getStyleFlags());
            h.add (run.font.getTypefaceName());
        }
    }
}
} // namespace

bool transcriptMovesWithClock (const ChatModel& m, juce::uint32 now)
{
    // The subtraction is unsigned, so the age stays right when the millisecond counter wraps. At
    // an age of 1100 ms the entry still counts as moving, at 1101 it doesn't.
    return m.flashEntry != -1 && now - m.flashTime <= 1100;
}

std::uint64_t transcriptSignature (const ChatModel& m, const TranscriptView& view, juce::Rectangle<int> area)
{
    Hash h;
    h.add (area);
    h.add (view.hasPlayRendered);
    h.add (m.width);
    h.add (m.topPad);
    h.add (m.hoverLink);
    h.add (m.selStart.entry);
    h.add (m.selStart.offset);
    h.add (m.selEnd.entry);
    h.add (m.selEnd.offset);
    h.add (m.busy);
    h.add (m.planText);
    h.add (m.planSteps);
    h.add ((int) m.planDone.size());
    for (const int step : m.planDone)
        h.add (step);
    // Every entry's kind, height and whether it shows (they place the rest);
    // all of the entries that reach the area (with the painters' margin).
    h.add ((int) m.entries.size());
    float y = m.topPad + 8;
    for (const auto& e : m.entries)
    {
        h.add (e.type);
        h.add (e.hidden);
        h.add (e.height);
        // The band is 9 px wider than the area on both sides. With the area's top at 149, an entry
        // at y 100 and 40 high gives 148 >= 148 and is hashed in full. Hidden entries skip the
        // detail, yet their height still advances y below.
        if (! e.hidden && y + e.height + 8 >= (float) area.getY() - 1 && y - 8 <= (float) area.getBottom() + 1)
            addEntry (h, e);
        y += e.height;
    }
    return h.h;
}

void TranscriptPicture::draw (juce::Graphics& g, ChatModel& m, const TranscriptView& view, juce::Rectangle<int> area, std::uint64_t underKey,
                              const std::function<void (juce::Graphics&)>& paintUnder)
{
    if (area.isEmpty())
        return;
    if (transcriptMovesWithClock (m, view.now))
    {
        paintUnder (g);
        paintTranscript (g, m, view);
        return;
    }
    const float S = theme::displayScale (g);
    // Multiplying by an odd constant maps different under keys to different products, spreading
    // small keys over all 64 bits before they are combined.
    const std::uint64_t k = transcriptSignature (m, view, area) ^ (underKey * 0x9e3779b97f4a7c15ull);
    if (! image.isValid() || k != key || area != where || S != scale)
    {
        key = k;
        where = area;
        scale = S;
        ++bakes;
        // ARGB with every pixel opaque (paintUnder fills it), so drawing it
        // back is a plain copy of rows.
        // The same size (a streamed token, a hover) reuses the pixels.
        const int w = theme::spritePixels (S, (float) area.getWidth()), h = theme::spritePixels (S, (float) area.getHeight());
        theme::blankPicture (image, w, h);
        juce::Graphics pg (image);
        // Scale first, then origin: the offset and the clip are then given in content coordinates,
        // and the area's top-left corner lands on the image's pixel 0, 0.
        pg.addTransform (juce::AffineTransform::scale (S));
        pg.setOrigin (-area.getPosition());
        pg.reduceClipRegion (area);
        paintUnder (pg);
        paintTranscript (pg, m, view);
    }
    theme::drawOpaqueSprite (g, image, area.getX(), area.getY(), scale);
}
} // namespace chatpaint
