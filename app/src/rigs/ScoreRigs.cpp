// The time displays and the score page's word and chord rigs of the
// dispatcher: the chat header's run clock, the staves of silent tracks
// dropping out after the first system, the chart's seek target, a window
// frozen as if playing, and a lyric line, the lyric entry spots and a chord
// line written through the score page's own commit operations, with saves
// sent to the switch's file.
#include "rigs/RigArithmetic.h"
#include "rigs/RigTexts.h"
#include "rigs/SnapshotHarness.h"
#include "mainwindow/MainComponent.h"
#include "theme/UiClock.h"
#include <cmath>
#include <cstdio>

namespace mivodaw
{
namespace
{
void scoreRigSaysLine (const juce::String& line)
{
    std::printf ("%s\n", line.toRawUTF8());
    std::fflush (stdout);
}

// Saves during the rig go to the switch's file; the journal copies carry the rig's name.
void redirectScoreRigSaves (MainComponent& w, const juce::String& target, const juce::String& rigName)
{
    // Has to run before a rig's first edit. Each caller passes the same name to deleteRigJournal
    // at its end.
    w.session.songFile = juce::File (target);
    w.session.songName = rigName;
}

// The bar a lyric entry lies in (an entry without a beat counts as beat -1).
int lyricEntryBar (const Song& song, const juce::var& entry)
{
    const double beat = entry.hasProperty ("beat") ? (double) entry["beat"] : -1.0;
    // With no meter map four beats make a bar, counted from 0, so beat 13.5 gives 3.375 and bar 3.
    // The cast cuts toward zero, so an entry without a beat gives -0.25 and lands in bar 0.
    return (int) (song.meterMap.empty() ? beat / 4.0 : song.beatToBar (beat));
}

// The song document without its "lyrics" key; the kept JSON may be shared
// with an undo snapshot, so the song gets its own copy.
void dropSongLyrics (Song& song)
{
    if (auto* kept = song.extra.getDynamicObject(); kept == nullptr || kept->getProperties().size() == 0)
        return;
    // clone() copies the object itself, whereas a plain var copy would share it, and the removal
    // would then reach every other holder.
    auto copy = song.extra.clone();
    copy.getDynamicObject()->removeProperty ("lyrics");
    song.extra = copy;
}

// Calls paint() directly, so that what the page works out while painting, such as systems and
// lyricLineHits, is ready on return; repaint() only marks the component for a later turn of the
// message loop. The callers here drop the picture.
juce::Image paintScorePageOffScreen (ScorePage& page, int width, int height)
{
    juce::Image image (juce::Image::ARGB, std::max (100, width), std::max (100, height), true);
    juce::Graphics g (image);
    page.paint (g);
    return image;
}
} // namespace

// Gives the chat model two invented run starts and reads its text against the same `now`, so time
// passing between the lines cannot change the answer. A start 125500 ms back must read "2:05", the
// half second dropped, and one 5000 ms back must still read "composing". The model is left idle.
void SnapshotHarness::runClockRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("runClockRig", value, false);
    auto& chat = w->chatPanel.model;
    const auto now = theme::nowMs();
    chat.busy = true;
    chat.runStartMs = now - 125500;
    const auto longText = chat.elapsedText (now);
    chat.runStartMs = now - 5000;
    const auto shortText = chat.elapsedText (now);
    chat.busy = false;
    chat.runStartMs = 0;
    const bool ok = longText == "2:05" && shortText == "composing";
    scoreRigSaysLine ("[runclock] long=" + longText + " short=" + shortText + " ok=" + juce::String ((int) ok));
}

void SnapshotHarness::tacetRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("tacetRig", value, false);
    auto& page = w->views.scorePage;
    // A page narrower than 100 gets a working size first, since the picture below is painted at
    // the page's own width.
    if (page.getWidth() < 100)
        page.setSize (1520, 1400);
    page.chartMode = false;
    page.scrollY = 0.0;
    page.repaint();
    if (page.takeAddedKeys.empty() && page.takeRemovedNotes.empty())
    {
        page.clearSelection();
        page.publishSelection();
    }
    // The page's layout always drops a silent staff after the first system.
    page.layoutDirty = true;
    page.repaint();
    paintScorePageOffScreen (page, page.getWidth(), 1200);

    const int systems = (int) page.systems.size();
    auto shownStaves = [] (const SystemLayout& s)
    {
        // A negative top marks a staff that the system does not show.
        int n = 0;
        for (const auto top : s.staffTops)
            n += top >= 0.0f ? 1 : 0;
        return n;
    };
    const int first = systems > 0 ? shownStaves (page.systems.front()) : -1;
    int minLater = -1, maxLater = -1;
    for (int i = 1; i < systems; ++i)
    {
        const int n = shownStaves (page.systems[(size_t) i]);
        minLater = minLater < 0 ? n : std::min (minLater, n);
        maxLater = std::max (maxLater, n);
    }
    // Passes when no later system shows more staves than the first and at least one shows fewer,
    // while none is empty. A first count of 6 with later counts of 4 and 6 passes; 6 followed by 6
    // and 6 fails, since nothing dropped out.
    const bool ok = systems >= 2 && first > 0 && first >= maxLater && minLater > 0 && minLater < first;
    std::printf ("[tacet] systems=%d first=%d minLater=%d maxLater=%d ok=%d\n", systems, first, minLater, maxLater, (int) ok);
    std::fflush (stdout);
}

void SnapshotHarness::chartSeekRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("chartSeekRig", value, false);
    snapStageView (context, "score");
    auto& page = w->views.scorePage;
    page.chartMode = true;
    page.scrollY = 0.0;
    page.repaint();
    // Taken for the painting alone, which brings formChipHits up to date for the chart; the
    // picture is dropped.
    w->createComponentSnapshot (w->getLocalBounds(), true, 1.0f);

    double beat = -1.0;
    const auto own = page.onSeek;
    // The replacement holds a reference to the local `beat`, so the page's own callback must be
    // back before this method returns. It is called directly with the second chip's beat, without
    // a mouse event.
    page.onSeek = [&beat] (double b) { beat = b; };
    // The chart's rows a click seeks from are its form chips.
    const bool hit = page.formChipHits.size() >= 2;
    if (hit)
        page.onSeek (page.formChipHits[1].beat);
    page.onSeek = own;

    const auto& song = w->session.song;
    // -2.0 differs from the -1.0 that `beat` starts with, so a missing section cannot compare
    // equal to a missing seek.
    const double want = song.sections.size() >= 2 ? song.barToBeat (song.sections[1].startBar) : -2.0;
    const bool ok = hit && std::abs (beat - want) < 0.000001;
    std::printf ("[chartseek] hit=%d beat=%.1f want=%.1f ok=%d\n", (int) hit, beat, want, (int) ok);
    std::fflush (stdout);
}

void SnapshotHarness::snapAlive (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("snapAlive", value, false);
    const auto& song = w->session.song;
    const double beat = snapAliveBeat (song);
    for (int j = 0; j < w->lanes.size(); ++j)
    {
        auto* lane = w->lanes[j];
        lane->playheadBeat = lane->paintedPlayheadBeat = beat;
        // Levels step down by lane: -4, -9, -14, -19, -24, then -4 again at the sixth. The peak
        // sits 2.5 above, so the second lane shows -9 and -6.5.
        const float level = -4.0f - 5.0f * (float) (j % 5);
        lane->meterLevel = level;
        lane->meterPeak = level + 2.5f;
        lane->repaint();
    }
    w->headerBar.playButton.setButtonText ("Stop");
    w->headerBar.playButton.beatPhase = [] { return 0.22f; };
    const auto text = snapAliveText (beat, song.bpm);
    // The text is captured by value because the callback outlives this method. Like the fixed beat
    // phase above, it stays in place for later captures of the same run.
    w->headerBar.transportLcd.positionText = [text] { return text; };
    w->headerBar.transportLcd.repaint();
    w->repaint();
}

void SnapshotHarness::lyricEditRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("lyricEditRig", value, false);
    auto& song = w->session.song;
    if (song.sections.empty())
        return scoreRigSaysLine ("[lyricedit] no sections");
    redirectScoreRigSaves (*w, value, "_rig_lyric");
    w->actions.applyLyricEdit (3, "rise up higher");

    int inBar = 0;
    juce::String text;
    const auto lyrics = song.extra.getDynamicObject() != nullptr ? song.extra["lyrics"] : juce::var();
    if (auto* entries = lyrics.getArray())
        for (const auto& entry : *entries)
            if (lyricEntryBar (song, entry) == 3)
            {
                ++inBar;
                text = entry["text"].toString();
            }
    // Exactly one entry may lie in the bar, so an edit that puts a second line beside an old one
    // fails too.
    const bool ok = inBar == 1 && text == "rise up higher";
    std::printf ("[lyricedit] bar4_lines=%d text=\"%s\" ok=%d\n", inBar, text.toRawUTF8(), (int) ok);
    std::fflush (stdout);
    deleteRigJournal (w->session.journalFolder(), "_rig_lyric");
}

void SnapshotHarness::lyricAddRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("lyricAddRig", value, false);
    auto& song = w->session.song;
    redirectScoreRigSaves (*w, value, "_rig_lyradd");
    // The old lyrics go first, so the line written into bar 2 is the only one and the counts below
    // do not depend on the song that was opened.
    dropSongLyrics (song);
    w->actions.applyLyricEdit (2, "first words here");

    auto& page = w->views.scorePage;
    if (page.getWidth() < 100)
        page.setSize (900, 1400);
    // The lyric entry spots are the chart's: it is painted for them and put back after.
    const bool chartWas = page.chartMode;
    page.chartMode = true;
    // The layout is marked dirty before each painting because dropSongLyrics changes the song
    // document without telling the page.
    auto layOutAndPaint = [&page]
    {
        page.layoutDirty = true;
        page.repaint();
        page.clearSelection();
        page.repaint();
        paintScorePageOffScreen (page, page.getWidth(), page.getHeight());
    };
    layOutAndPaint();
    const int withWords = (int) page.lyricLineHits.size();
    const int addBar = withWords > 0 ? page.lyricLineHits.back().index : -9;
    dropSongLyrics (song);
    layOutAndPaint();
    const int empty = (int) page.lyricLineHits.size();
    const int firstBar = empty > 0 ? page.lyricLineHits.front().index : -9;
    page.chartMode = chartWas;
    page.layoutDirty = true;
    page.repaint();

    // With words in bar 2 there must be two spots, the last of them at bar 3; with no words a
    // single spot at bar 0. An index of -9 in the report means that no spot was found.
    const bool ok = withWords == 2 && addBar == 3 && empty == 1 && firstBar == 0;
    std::printf ("[lyricadd] withwords_doors=%d addbar=%d empty_doors=%d firstbar=%d ok=%d\n", withWords, addBar, empty, firstBar, (int) ok);
    std::fflush (stdout);
    deleteRigJournal (w->session.journalFolder(), "_rig_lyradd");
}

void SnapshotHarness::harmonyEditRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("harmonyEditRig", value, false);
    auto& song = w->session.song;
    if (song.sections.size() < 2)
        return scoreRigSaysLine ("[harmedit] no sections");
    redirectScoreRigSaves (*w, value, "_rig_harm");
    // startBar counts from 0, the edit's span from 1 with both ends included. With sections
    // starting at 4, 8 and later ones left aside, a second section from 8 to 12 gives first = 9
    // and last = 12: the 0-based start of the next section is the 1-based number of the bar before
    // it.
    const int first = (int) song.sections[1].startBar + 1;
    const int last = song.sections.size() >= 3 ? (int) song.sections[2].startBar : (int) std::lround (song.lengthBars);
    // The upper bound is open at last + 1, so a chord inside the last bar, such as 12.5 in a span
    // of 9 to 12, still counts.
    auto inside = [first, last] (double bar) { return first <= bar && bar < last + 1; };

    w->actions.applyHarmonyEdit (first, last, "Fm - C7 - Bbm - C7");
    int modeled = 0;
    juce::String firstChord, lastChord;
    double firstChordBar = -1.0;
    for (const auto& c : song.chords)
        if (inside (c.bar))
        {
            if (modeled++ == 0)
            {
                firstChord = c.chord;
                firstChordBar = c.bar;
            }
            lastChord = c.chord;
        }
    // The chords are held twice, in song.chords and under "chords" in the kept document, and the
    // edit must show up in both.
    int extras = 0;
    const auto kept = song.extra.getDynamicObject() != nullptr ? song.extra["chords"] : juce::var();
    if (auto* entries = kept.getArray())
        for (const auto& entry : *entries)
            extras += inside (entry.hasProperty ("bar") ? (double) entry["bar"] : -1.0) ? 1 : 0;
    // Judged before the second edit, which writes over the same span.
    const bool lineOk = modeled == 4 && extras == 4 && firstChord == "Fm" && lastChord == "C7" && std::abs (firstChordBar - first) < 1e-6;

    w->actions.applyHarmonyEdit (first, last, "Am . G7 .");
    int barwise = 0;
    double g7 = -1.0;
    for (const auto& c : song.chords)
        if (inside (c.bar))
        {
            ++barwise;
            if (c.chord == "G7")
                g7 = c.bar;
        }
    // A dot holds the chord for one more bar, so G7, the third mark, falls two bars after the
    // first: with first = 9 it is expected at 11. Only two chords may be left, so the four of the
    // first edit must be gone.
    const bool ok = barwise == 2 && std::abs (g7 - ((first - 1) + 3)) < 1e-6 && lineOk;
    std::printf ("[harmedit] span=%d-%d modeled=%d extras=%d first=%s@%.0f last=%s barwise_n=%d g7@%.0f ok=%d\n", first, last, modeled,
                 extras, firstChord.toRawUTF8(), firstChordBar, lastChord.toRawUTF8(), barwise, g7, (int) ok);
    std::fflush (stdout);
    deleteRigJournal (w->session.journalFolder(), "_rig_harm");
}
} // namespace mivodaw
