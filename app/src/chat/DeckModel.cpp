/*
 * Holds the deck's rules as functions over plain values, with no widget touched. refreshDeck moves
 * the mode and fade fields of a DeckData and returns flags for the caller to act on, clearing the
 * take's data when the wanted mode is 0. layoutDeck works out rectangles and deckClickAt tests a
 * point against the areas stored in DeckData. Both rely on the order of passReasons, since a
 * chip's index is its reason. The rest turns counts and verdicts into texts, widths and check
 * states.
 */
#include "chat/DeckModel.h"
#include "theme/Fonts.h"
#include <cmath>

namespace mivodaw::chat
{
const juce::StringArray& passReasons()
{
    static const juce::StringArray reasons { "too bright", "wrong groove", "too busy", "not the vibe" };
    return reasons;
}


//==============================================================================
int passSlotWidth (bool noteOpen) { return noteOpen ? 100 : 72; }

float reasonTextWidth (const juce::String& reason) { return theme::textWidth (theme::fontOf (9.0f, juce::Font::bold), reason); }

// A is the width still free, and each slot is cut from its right end. With bounds 0, 0, 600, 66, A
// starts at 584; PASS takes 72, leaving 512, so its area starts at x 522 and is 68 wide. A slot is
// never wider than A, so a narrow deck shrinks the later slots to nothing instead of overlapping.
DeckLayout layoutDeck (const DeckLayoutIn& in)
{
    DeckLayout L;
    const int x = in.bounds.getX(), y = in.bounds.getY(), w = in.bounds.getWidth(), h = in.bounds.getHeight();
    const int s = std::min (h, 44), t = std::max (0, s - 12);
    int A = std::max (0, w - 16);
    L.strip = s;
    L.inner = t;

    const std::pair<juce::Rectangle<int>*, int> slots[] {
        { in.passShown ? &L.pass : nullptr, passSlotWidth (in.noteOpen) },
        { in.keepShown ? &L.keep : nullptr, keepSlotWidth },
        { in.auditionShown ? &L.audition : nullptr, auditionSlotWidth },
        { in.explainShown ? &L.explain : nullptr, explainSlotWidth },
    };
    for (const auto& [area, wanted] : slots)
    {
        if (area == nullptr)
            continue;
        const int slot = std::min (A, wanted);
        A -= slot;
        *area = { x + 8 + A + 2, y + 8, std::max (0, slot - 4), std::max (0, t - 4) };
    }

    if (in.badgeShown)
    {
        // A width of 0 or less counts as 150; a badge of 60 is widened to 90, and one of 300 is
        // cut to 240.
        const int wanted = std::max (90, in.badgeWidth <= 0 ? 150 : in.badgeWidth);
        const int slot = std::min ({ wanted, A, 240 });
        A -= slot;
        L.badge = { x + 8 + A + 2, y + 10, std::max (0, slot - 4), std::max (0, t - 8) };
    }

    L.info = { x + 8, y + 6, A, t };

    int n = std::max (0, A - 4);
    if (in.noteOpen)
    {
        const auto& reasons = passReasons();
        // Chips are placed from the right, last reason first, and inserted at the front so that
        // index i still matches passReasons. When the room runs out a chip gets width 0 but stays
        // in the list, which keeps the indices aligned.
        for (int i = reasons.size(); --i >= 0;)
        {
            const int c = std::min (n, juce::roundToInt (reasonTextWidth (reasons[i]) + 20.0f));
            L.reasonChips.insert (L.reasonChips.begin(), { x + 10 + n - c, y + 14, std::max (0, c), std::max (0, t - 16) });
            n -= c;
            n -= std::min (5, n);
        }
        // The hint takes 192 plus a gap of 6, so at the limit of 359 the note box still gets 161.
        if (in.earsShown && n >= 359)
        {
            L.noteHint = { x + 10 + n - 192, y + 12, 192, std::max (0, t - 12) };
            n -= 198;
        }
        L.noteBox = { x + 10, y + 12, n, std::max (0, t - 12) };
    }

    // Sits in the height below the strip: with h 66 and s 44 the bar is 20 high, and with h 46 or
    // less its height is 0.
    if (in.itemsBarShown)
        L.itemsBar = { x + 14, y + s + 1, std::max (0, w - 28), std::max (0, std::min (h - s, 22) - 2) };
    return L;
}

//==============================================================================
DeckClick deckClickAt (const DeckData& d, juce::Point<int> p, DeckHooksSet hooks)
{
    auto hit = [p] (juce::Rectangle<int> r) { return r.getWidth() > 0 && r.getHeight() > 0 && r.contains (p); };
    if (hooks.levelMatch && d.matchJewelShown && hit (d.matchJewelArea))
        return { DeckClick::levelMatch, 0 };
    if (hooks.walkHunk)
    {
        if (hit (d.prevHunkArea))
            return { DeckClick::walkHunk, -1 };
        if (hit (d.nextHunkArea))
            return { DeckClick::walkHunk, 1 };
    }
    // A start of -1 means no span; beat 0 is a valid start.
    if (hooks.showSpan && d.spanStartBeat >= 0 && hit (d.spanChipArea))
        return { DeckClick::showSpan, 0 };
    if (d.noteOpen)
        for (size_t i = 0; i < d.reasonChipAreas.size(); ++i)
            if (hit (d.reasonChipAreas[i]))
            {
                // A chip that is hit but has no reason or no note callback ends the search with no
                // click.
                if ((int) i < passReasons().size() && hooks.note)
                    return { DeckClick::reason, (int) i };
                break;
            }
    return {};
}

//==============================================================================
int wantedDeckMode (bool auditioning, bool listening, bool streaming, bool onStand) noexcept
{
    if (auditioning || listening)
        return 3;
    if (streaming)
        return 1 + (onStand ? 1 : 0);
    return onStand ? 2 : 0;
}

void clearDeckTakeData (DeckData& d, juce::uint32 now, bool animated)
{
    // Taken before the counts are zeroed; a second clear finds nothing shown and so starts no new
    // flash.
    const bool showed = d.notesAdded > 0 || d.notesRemoved > 0 || d.notesChanged > 0 || d.propertyChanges > 0
                        || ! d.trackChips.empty();
    d.trackChips.clear();
    d.notesAdded = d.notesRemoved = d.notesChanged = d.propertyChanges = 0;
    d.sectionNames.clear();
    if (showed && animated)
    {
        d.flash = 1.0f;
        d.flashAt = now;
    }
    d.matchJewelShown = d.matchWaiting = d.earsShown = d.earsStale = d.courtsShown = d.qualityShown = false;
    d.gateVerdict = d.vocalVerdict = d.proAxes = d.spanLabel = {};
    // For proBad, bandIn and loudHunks -1 means no reading, while 0 is a real result: proBad 0
    // would show a good PRO cell.
    d.proBad = -1;
    d.roundCount = 0;
    d.roundLines.clear();
    d.bandIn = -1;
    d.bandJudged = 0;
    d.bandLines.clear();
    d.spanStartBeat = d.spanEndBeat = -1.0;
    d.composeStep = d.composeSteps = d.composeTry = 0;
    d.planLabels.clear();
    d.hunkIndex = d.hunkCount = 0;
    d.loudHunks = -1;
    d.spanChipArea = {};
}

DeckRefresh refreshDeck (DeckData& d, int c, juce::uint32 now, bool animated)
{
    DeckRefresh r;
    const int old = d.mode;
    if (c != 0)
    {
        // Already showing this mode: no time stamp is touched, so repeated refreshes do not
        // restart a fade.
        if (c == old && ! d.fadingOut)
        {
            r.layoutDeck = true;
            return r;
        }
        // The same mode is wanted again during the fade out: the fade is cancelled and shownAt is
        // kept.
        if (c == old)
            d.fadingOut = d.relaidOut = false;
        else
        {
            d.fadingOut = d.relaidOut = false;
            if (old != 0)
            {
                d.previousMode = old;
                d.modeChangedAt = now;
            }
            else
            {
                d.shownAt = now;
                if (animated)
                {
                    d.alpha = 0.0f;
                    r.setAlpha = true;
                }
                d.previousMode = 0;
                d.modeChangedAt = now;
            }
        }
        d.mode = c;
        r.closeNote = c != 2 && d.noteOpen;
        r.layoutDeck = true;
    }
    else
    {
        if (old != 0 && ! d.fadingOut)
        {
            // When animated, mode keeps its old value while the fade runs, so the test at the end
            // asks only for a deck layout. Without animation the mode drops to 0 here and the
            // window is told in the same call.
            d.fadingOut = true;
            d.relaidOut = false;
            d.fadeOutAt = now;
            r.closeNote = d.noteOpen;
            if (! animated)
            {
                d.fadingOut = false;
                d.mode = d.previousMode = 0;
                d.alpha = 1.0f;
                r.setAlpha = true;
                if (! d.relaidOut)
                {
                    d.relaidOut = true;
                    r.layoutChanged = true;
                }
            }
        }
        // Runs on each refresh with mode 0, so the take's data is gone as soon as the fade starts,
        // not when it ends.
        clearDeckTakeData (d, now, animated);
    }
    if ((old == 0) != (d.mode == 0))
        r.relayoutWindow = true;
    else if (d.mode != 0)
        r.layoutDeck = true;
    return r;
}

//==============================================================================
PassStep passGesture (bool takeOnStand, bool noteOpen, PassTrigger trigger) noexcept
{
    const bool press = trigger == PassTrigger::button || trigger == PassTrigger::key;
    // An open note decides first, whether or not a take is on the stand. With a take, one press
    // opens the note and the next passes; with none, only the button passes.
    if (noteOpen)
    {
        switch (trigger)
        {
            case PassTrigger::button:
            case PassTrigger::key: return { PassStep::passTrimmed };
            case PassTrigger::enter:
            case PassTrigger::chip: return { PassStep::passText };
            case PassTrigger::escape: return { PassStep::closeNote };
        }
    }
    if (takeOnStand)
        return { press ? PassStep::openNote : PassStep::nothing };
    return { trigger == PassTrigger::button ? PassStep::passEmpty : PassStep::nothing };
}

//==============================================================================
juce::String keepButtonText (int total, int heldBack)
{
    if (heldBack <= 0)
        return "KEEP";
    return "KEEP " + juce::String (total - heldBack) + "/" + juce::String (total);
}

juce::String composeStepText (int step, int steps, int attempt)
{
    if (steps <= 0)
        return {};
    // The step is held within the plan, so step 4 of 3 reads "step 3/3".
    return "step " + juce::String (juce::jlimit (0, steps, step)) + "/" + juce::String (steps)
           + (attempt > 1 ? " try " + juce::String (attempt) : juce::String());
}

juce::String spanLabelFor (int firstBar, int lastBar)
{
    return "b" + juce::String (firstBar) + (lastBar != firstBar ? "-" + juce::String (lastBar) : juce::String());
}

juce::String noteCountsText (int added, int removed, int changed)
{
    juce::StringArray parts;
    if (added > 0)
        parts.add ("+" + juce::String (added));
    if (removed > 0)
        parts.add ("-" + juce::String (removed));
    if (changed > 0)
        parts.add ("~" + juce::String (changed));
    return parts.joinIntoString (" / ");
}

// Wide only when some hunks are not loud: 3 of 5 is wide, while 5 of 5 or an unknown count of -1
// is narrow.
bool wideHunkWalker (int loudHunks, int hunkCount) noexcept { return loudHunks >= 0 && loudHunks < hunkCount; }

int hunkWalkerWidth (int loudHunks, int hunkCount) noexcept
{
    if (wideHunkWalker (loudHunks, hunkCount))
        return 128;
    return hunkCount >= 1 ? 104 : 0;
}

juce::String hunkWalkerText (int hunkIndex, int hunkCount, int loudHunks)
{
    juce::String text = hunkIndex < 1 ? juce::String ("-") : juce::String (hunkIndex);
    text << "/" << hunkCount;
    if (wideHunkWalker (loudHunks, hunkCount))
        text << " - " << loudHunks << " loud";
    else
        text << " hunk";
    return text;
}

juce::String matchJewelText (bool levelMatched, double gainDb)
{
    // The plus is added by hand; a negative number brings its own sign.
    return juce::String (levelMatched ? "MATCHED " : "RAW ") + (gainDb >= 0 ? "+" : "") + juce::String (gainDb, 1) + " dB";
}

int loudnessAccent (int clipped, double peakDb) noexcept
{
    if (clipped >= 1)
        return 2;
    return peakDb > -0.95 ? 1 : 0;
}

// -30 gives 0, -19 gives 0.5 and -8 or louder gives 1.
float loudnessLevel (double lufs) noexcept { return (float) juce::jlimit (0.0, 1.0, (lufs + 30.0) / 22.0); }

juce::String runClockText (int seconds)
{
    // 125 seconds reads "2:05"; there is no hour part, so 3600 reads "60:00".
    return juce::String (seconds / 60) + ":" + juce::String (seconds % 60).paddedLeft ('0', 2);
}

//==============================================================================
namespace
{
juce::String countedWord (int n, const char* word) { return juce::String (n) + " " + word + (n == 1 ? "" : "s"); }
} // namespace

std::vector<CheckCell> checkCells (const DeckData& d)
{
    std::vector<CheckCell> cells;
    if (d.courtsShown)
    {
        // A passed key check drops to caution below 90 percent in key. A failed one is bad, or
        // broken when crashed is above 0.
        const int keyState = d.keyOk ? (d.inKeyPct < 0.9 ? 1 : 2) : (d.crashed > 0 ? -1 : 0);
        cells.push_back ({ "KEY", keyState, juce::String (juce::roundToInt (100.0 * d.inKeyPct)) + "%" });
        cells.push_back ({ "PKT", d.pocketOk ? 2 : 0, {} });
        // Not ok but with no holes counted is only a caution; one hole or more makes it bad.
        cells.push_back ({ "FLOW", d.flowOk ? 2 : (d.holes < 1 ? 1 : 0), d.holes >= 1 ? countedWord (d.holes, "hole") : juce::String() });
        cells.push_back ({ "ASK", d.contractsOk ? 2 : 0, {} });
    }
    if (d.qualityShown)
        cells.push_back ({ "FLR", d.worldClass ? 2 : (d.hardTraps < 1 ? 1 : 0), d.hardTraps >= 1 ? countedWord (d.hardTraps, "trap") : juce::String() });
    if (d.proBad >= 0)
        cells.push_back ({ "PRO", d.proBad == 0 ? 2 : 0, d.proBad != 0 ? juce::String (d.proBad) : juce::String() });
    if (d.roundCount > 0)
        cells.push_back ({ "RND", d.roundLast == 0 ? 2 : (d.roundLast < d.roundFirst ? 1 : 0),
                           juce::String (d.roundFirst) + ">" + juce::String (d.roundLast), 34 });
    // Good needs every judged item in band. Caution starts at 60 percent, tested in whole numbers:
    // 3 of 5 gives 30 >= 30 and passes, 2 of 5 gives 20 and is bad. With nothing judged, 0 >= 0
    // makes it a caution.
    if (d.bandIn >= 0)
        cells.push_back ({ "BAND", d.bandJudged > 0 && d.bandIn >= d.bandJudged ? 2 : (10 * d.bandIn >= 6 * d.bandJudged ? 1 : 0),
                           juce::String (d.bandIn) + "/" + juce::String (d.bandJudged), 36 });
    return cells;
}

// The sums repeat the cell widths set in checkCells, so a cell added or resized there must be
// changed here too. Courts with PRO and rounds give 120 + 30 + 34 + 10 = 194; the gate badge adds
// 44.
int checksSectionWidth (const DeckData& d)
{
    const int pro = d.proBad >= 0 ? 30 : 0;
    int n = 0;
    if (d.courtsShown)
        n = 120 + (d.qualityShown ? 30 : 0) + pro;
    else if (d.qualityShown)
        n = 30 + pro;
    else if (d.gateVerdict.isNotEmpty())
        n = pro;
    else if (d.proBad >= 0)
        n = 30;
    else if (d.roundCount < 1 && d.bandIn < 0)
        return 0;
    return n + (d.roundCount >= 1 ? 34 : 0) + (d.bandIn >= 0 ? 36 : 0) + (d.gateVerdict.isNotEmpty() ? 44 : 0) + 10;
}

// Keeps at most seven characters, so "rejected" becomes "REJECTE".
juce::String gateBadgeText (const juce::String& verdict) { return verdict.substring (0, 7).toUpperCase(); }
bool gatePassed (const juce::String& verdict) { return verdict.containsIgnoreCase ("pass"); }
} // namespace mivodaw::chat
