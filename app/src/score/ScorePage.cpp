/*
 * Turns the song into laid-out staves and keeps them in step with the window, the scroll bar and
 * playback. updateLayout drives the chain: engrave rebuilds staves and metrics when layoutDirty is
 * set, layoutSystems places them at the current staffSpace, and fitToView may pick another
 * staffSpace and lay out again. Each engrave raises engravingNumber, which is part of LayoutKey,
 * so a new engraving outdates the kept layout and fit. Resizing or showing the page marks it dirty
 * and leaves the engraving to the next updateLayout. scrollY is shared by the scroll bar, the
 * wheel and the follow timer.
 */
#include "score/ScorePage.h"
#include "base/Env.h"
#include "score/Engraving.h"
#include "score/ScorePaintSupport.h"
#include "theme/Palette.h"
#include <cstdio>

namespace mivodaw
{
namespace
{
void setUpPrompt (juce::TextEditor& field, const juce::String& hint)
{
    field.setFont (juce::Font (12.0f));
    field.setTextToShowWhenEmpty (hint, theme::textFaint);
    field.setSelectAllWhenFocused (true);
    field.setMultiLine (false);
}
} // namespace

ScorePage::ScorePage (studio::PanelContext& c) : context (c)
{
    setWantsKeyboardFocus (true);
    setOpaque (true);
    addAndMakeVisible (scrollBar);
    scrollBar.setAutoHide (false);
    scrollBar.addListener (this);

    setUpPrompt (vibeEditor, "vibe: cinematic bloom...");
    setUpPrompt (instrumentsEditor, "instruments: banjo lead...");
    addAndMakeVisible (vibeEditor);
    addAndMakeVisible (instrumentsEditor);

    composeButton.setComponentID ("primary");
    composeButton.setTooltip ("produce the song FROM these notes: the agent keeps them as written and builds around them");
    composeButton.onClick = [this] { composeFromScore(); };
    midiButton.setTooltip ("download the score as a Standard MIDI File");
    xmlButton.setTooltip ("download the score as MusicXML (opens in any notation app)");
    pdfButton.setTooltip ("print the engraved score to a PDF (A4 pages)");
    const std::pair<juce::TextButton*, const char*> exports[] { { &midiButton, "midi" }, { &xmlButton, "xml" }, { &pdfButton, "pdf" } };
    addAndMakeVisible (composeButton);
    for (auto [button, format] : exports)
    {
        addAndMakeVisible (*button);
        // The format is captured by value because the exports array is gone once the constructor
        // returns. onExport is looked up at the click, so the owner may set it later.
        button->onClick = [this, f = juce::String (format)]
        {
            if (onExport)
                onExport (f);
        };
    }

    applyPrefs (score::readScorePrefs (score::scorePrefsFile()));
}

ScorePage::~ScorePage()
{
    scrollBar.removeListener (this);
}

juce::Typeface::Ptr ScorePage::engravingTypeface() { return theme::musicTypeface(); }

const juce::Font& ScorePage::engravingFont (float s) { return engravingFontCache.at (s); }

// The caller sets the colour first; this only places the glyph.
void ScorePage::drawGlyph (juce::Graphics& g, juce::juce_wchar codePoint, float x, float y, float s)
{
    // Every glyph stays within 5 spaces above and 4 below its baseline, and
    // within 2 left and 6 right of its origin (under a scaled context, as in
    // print, a glyph is filled as a path under the clip).
    scorepaint::within (g, { x - 2.0f * s, y - 5.5f * s, 8.0f * s, 10.0f * s }, [&]
    {
        if (! theme::drawMusicGlyph (g, engravingFontCache, codePoint, x, y, s))
        {
            // The fallback draws the code point as ordinary text, whose position is cut to whole
            // pixels.
            g.setFont (engravingFont (s));
            g.drawSingleLineText (juce::String::charToString (codePoint), (int) x, (int) y);
        }
    });
}

void ScorePage::publishSelection()
{
    // The sets order the indices and drop repeats. With nothing selected an empty map is still
    // sent, so the listener learns that the selection ended.
    std::map<int, std::set<int>> notes;
    for (const auto& [key, ref] : selection)
        if (ref.track >= 0 && ref.note >= 0)
            notes[ref.track].insert (ref.note);
    if (onSelectionChanged)
        onSelectionChanged (notes);
}

void ScorePage::saveScorePrefs() { score::writeScorePrefs (score::scorePrefsFile(), prefs()); }

//==============================================================================
void ScorePage::engrave()
{
    // Needs a song, which updateLayout checks before calling.
    layoutDirty = false;
    EngraveOptions options;
    options.grid = displayGrid;
    options.mergeKit = mergeKitStaff;
    // The take's marks are handed over as pointers to the page's own members, and only when a take
    // is on the stand with its song present.
    if (takeOnStand && takeSong != nullptr)
    {
        options.takeSong = takeSong;
        options.takeMarks = &takeAddedKeys;
        options.takeGhosts = &takeRemovedNotes;
    }
    auto e = engraveSong (*song, options);
    staves = std::move (e.staves);
    barCount = e.barCount;
    scoreKey = { e.keyFifths, e.keyMinor, e.keyTonic, e.keyText };
    chordMarks = std::move (e.chordMarks);
    sectionMarks = std::move (e.sectionMarks);
    tempoMarks = std::move (e.tempoMarks);
    lyricItems = std::move (e.lyricItems);
    lyricStaff = e.lyricStaff;
    swingFeel = e.swingFeel;
    engravedGrid = e.displayGrid;

    // The focus: only the focused track's staff (or the kit staff); the focus
    // lets go when its staff is gone.
    if (focusStaff != -2)
    {
        std::vector<ScoreStaff> kept;
        for (const auto& s : staves)
            if (focusStaff == -1 ? (s.drum && s.track == -1) : s.track == focusStaff)
                kept.push_back (s);
        if (kept.empty())
            focusStaff = -2;
        else
        {
            staves = std::move (kept);
            // Filtering changed the staff indices, so the engraver's lyricStaff no longer fits;
            // the first kept staff with a vocal name takes over, or -1 for none.
            lyricStaff = -1;
            for (int i = 0; i < (int) staves.size() && lyricStaff < 0; ++i)
                if (isVocalName (staves[(size_t) i].name))
                    lyricStaff = i;
        }
    }
    // Measured after the focus filter, so that the metrics match the staves that remain.
    metrics = measureScore (staves, barCount, lyricItems);
    ++engravingNumber;
}

ScorePage::LayoutKey ScorePage::layoutKey() const
{
    // The staves and marks need no entry of their own, since engrave replaces them and raises
    // engravingNumber. Any new value the layout reads from elsewhere must be added, or a stale
    // layout is kept.
    return { engravingNumber, viewWidth(), getHeight(), staffSpace, printing, takeOnStand };
}

void ScorePage::applyLayout (ScoreLayout&& L)
{
    pageLeft = L.pageLeft;
    pageWidth = L.pageWidth;
    contentLeft = L.contentLeft;
    if (! L.laidOut)
    {
        // One default entry per bar keeps lookups by bar number in range even though nothing was
        // laid out.
        measureLayouts.assign ((size_t) std::max (0, barCount), {});
        systems.clear();
        noteHeadHits.clear();
        tieLinks.clear();
        totalHeight = 0.0;
        return;
    }
    measureLayouts = std::move (L.measures);
    systems = std::move (L.systems);
    noteHeadHits = std::move (L.heads);
    tieLinks = std::move (L.ties);
    staffHeaders = std::move (L.headers);
    totalHeight = L.totalHeight;
    // A shorter layout pulls the scroll position back to its new end.
    scrollY = juce::jlimit (0.0, L.maxScroll, scrollY);
    followTo = -1.0; // the follower aims again in the new layout
    setScrollRange();
}

void ScorePage::setScrollRange()
{
    // The chart may be taller than the score, so the larger height counts. The limit below is at
    // least 1, which keeps the range from being empty.
    const double total = chartMode ? std::max (totalHeight, chartHeight) : totalHeight;
    scrollBar.setRangeLimits (0.0, std::max (1.0, total), juce::sendNotificationAsync);
    scrollBar.setCurrentRange (scrollY, (double) score::viewHeightOf (getHeight()), juce::dontSendNotification);
}

void ScorePage::layoutSystems()
{
    const auto key = layoutKey();
    if (key == laidOutFor)
        return;
    LayoutInput in { staves, barCount, scoreKey.fifths, ! chordMarks.empty() || ! sectionMarks.empty() || ! tempoMarks.empty(),
                     lyricStaff, ! lyricItems.empty(), staffSpace, viewWidth(), getHeight(), printing, takeOnStand };
    applyLayout (mivodaw::layoutSystems (in, metrics));
    laidOutFor = key;
}

void ScorePage::fitToView (bool again)
{
    auto key = layoutKey();
    // The fit chooses the staff space itself; left in the key, its own change would count as a
    // reason to fit again.
    key.staffSpace = 0.0f;
    if (key == fittedFor && ! again)
        return;
    fittedFor = key;
    LayoutInput in { staves, barCount, scoreKey.fifths, ! chordMarks.empty() || ! sectionMarks.empty() || ! tempoMarks.empty(),
                     lyricStaff, ! lyricItems.empty(), staffSpace, viewWidth(), getHeight(), printing, takeOnStand };
    in.geometryOnly = true;
    // Each trial lays the score out at one size and reports only the height; nothing is applied to
    // the page.
    const auto choice = score::fitStaffSpace ([&] (float S)
    {
        in.staffSpace = S;
        return mivodaw::layoutSystems (in, metrics).totalHeight;
    }, getHeight());
    // Differences too small to see are ignored, as any change of staffSpace alters the layout key
    // and forces a new layout.
    if (std::abs (choice.staffSpace - staffSpace) > 1e-4f)
        staffSpace = choice.staffSpace;
    // Returns at once when the staff space stayed the same.
    layoutSystems();
    if (base::envIsSet ("MIVODAW_SNAPSHOT"))
    {
        std::printf ("[score] fit=1 S=%.1f systems=%d totalH=%.0f viewH=%d\n", (double) staffSpace, (int) systems.size(), totalHeight,
                     choice.viewHeight);
        std::fflush (stdout);
    }
}

void ScorePage::updateLayout()
{
    // The order matters: the layout reads the staves and metrics engrave makes, and the fit is
    // tried only once there are systems to fit.
    if (layoutDirty && song != nullptr)
        engrave();
    layoutSystems();
    if (fitToDesk && ! printing && ! systems.empty())
        fitToView();
}

//==============================================================================
void ScorePage::resized()
{
    slots = score::headerSlots (getWidth(), getHeight());
    pdfButton.setBounds (slots.pdf);
    xmlButton.setBounds (slots.xml);
    midiButton.setBounds (slots.midi);
    composeButton.setBounds (slots.compose);
    instrumentsEditor.setBounds (slots.instruments);
    vibeEditor.setBounds (slots.vibe);
    headerStripArea = slots.strip;
    scrollBar.setBounds (slots.scrollBar);
    layoutDirty = true;
}

void ScorePage::parentSizeChanged() { layoutDirty = true; }

void ScorePage::visibilityChanged()
{
    // The follow tick has nothing to do while the page is hidden.
    if (! isVisible())
    {
        stopTimer();
        return;
    }
    startTimerHz (20);
    layoutDirty = true;
    // A visible component inside a hidden parent is not showing and cannot take the focus.
    if (isShowing())
        grabKeyboardFocus();
}

void ScorePage::timerCallback()
{
    const double before = scrollY;
    const bool playing = isPlaying && isPlaying();
    // Without a playhead provider the beat is -1, the value for no playhead. The bar is updated
    // only when following really moved scrollY.
    if (followPlayhead (isShowing(), playing, getPlayheadBeat ? getPlayheadBeat() : -1.0, context.nowMs(), getHeight()))
    {
        if (scrollY != before)
            setScrollRange();
        repaint();
    }
}

void ScorePage::scrollBarMoved (juce::ScrollBar*, double start)
{
    // The page's own range settings come back here too; only a real move counts.
    if (std::abs (start - scrollY) < 0.5)
        return;
    // The bar already stands at the new position, so its range is not set again here.
    scrolledTo (start, context.nowMs());
    repaint();
}

void ScorePage::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheelDetails)
{
    const bool ctrl = e.mods.isCtrlDown() || e.mods.isCommandDown();
    const double before = scrollY;
    const float space = staffSpace;
    // The wheel may scroll or change the staff space, so both are compared with their values from
    // before. After a size change the repaint lays the page out again, because staffSpace is part
    // of the layout key.
    if (wheel (wheelDetails.deltaY, ctrl, e.position.y, context.nowMs(), getHeight()))
        saveScorePrefs();
    if (scrollY != before || space != staffSpace)
    {
        setScrollRange();
        repaint();
    }
}

} // namespace mivodaw
