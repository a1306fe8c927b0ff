/*
 * Keeps the lane's header controls in step with a track record and the visible slice, and gathers
 * what lanes::paintLane needs to draw the lane. setTrack loads a record into the controls without
 * notification, while user edits travel the other way through the callbacks wired in wireChildren.
 * Painting goes through paintCache, which outlives a single paint: setters raise pictureStale,
 * paint passes that on as needsRedraw and takes back what the painter leaves. The meter and
 * animation steps decide from the same cache how much to repaint, and resizing or scrolling
 * settles whether the lane is opaque and may keep its stored strips.
 */
#include "lanes/TrackLane.h"
#include "theme/Shown.h"
#include "base/Env.h"
#include "base/SnapshotSwitch.h"
#include "lanes/PeakCache.h"
#include "theme/Fonts.h"
#include "theme/LaneHardwareLnF.h"
#include "theme/LaneTints.h"
#include "theme/Palette.h"
#include "theme/TrackColour.h"
#include "theme/UiClock.h"
#include "theme/WindowBackdrop.h"

using namespace mivodaw;

TrackLane::TrackLane (studio::PanelContext& c) : context (c)
{
    wireChildren();
}

// The children are wired by the other constructor before setTrack touches them. The track pointer
// then refers to ownTrack inside this object, which stays valid because a lane cannot be copied.
TrackLane::TrackLane (studio::PanelContext& c, const SongTrack& t) : TrackLane (c)
{
    ownTrack = t;
    setTrack (&*ownTrack, lengthBeats);
}

TrackLane::~TrackLane()
{
    // JUCE requires that no component still uses a LookAndFeel when that object is destroyed, so
    // the children let go of the shared one here.
    for (juce::Component* child : { (juce::Component*) &volumeSlider, (juce::Component*) &panSlider,
                                    (juce::Component*) &muteButton, (juce::Component*) &soloButton })
        child->setLookAndFeel (nullptr);
    detachMeter();
}

void TrackLane::wireChildren()
{
    muteButton.setClickingTogglesState (true);
    muteButton.setComponentID ("mute");
    soloButton.setClickingTogglesState (true);
    soloButton.setComponentID ("solo");
    for (auto* s : { &volumeSlider, &panSlider })
    {
        s->setSliderStyle (juce::Slider::LinearHorizontal);
        s->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    }
    volumeSlider.setRange (-24.0, 6.0, 0.1);
    // An Alt click resets the slider to 0 as well as a double click.
    volumeSlider.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
    panSlider.setRange (-1.0, 1.0, 0.01);
    panSlider.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
    // Editing opens on a double click, not a single one, and losing the focus keeps the typed text
    // instead of discarding it.
    nameLabel.setEditable (false, true, false);
    // The lane takes the clicks on the name (a press selects the lane, a
    // double click opens the editor); the editor, once shown, takes its own.
    nameLabel.setInterceptsMouseClicks (false, true);
    nameLabel.setFont (theme::uiFontBold (13.0f));
    nameLabel.setColour (juce::Label::textColourId, theme::text);
    nameLabel.setTooltip ("double-click to rename");

    for (juce::Component* c : { (juce::Component*) &muteButton, (juce::Component*) &soloButton,
                                (juce::Component*) &volumeSlider, (juce::Component*) &panSlider,
                                (juce::Component*) &nameLabel })
        addAndMakeVisible (c);
    for (juce::Component* c : { (juce::Component*) &muteButton, (juce::Component*) &soloButton,
                                (juce::Component*) &volumeSlider, (juce::Component*) &panSlider })
        c->setLookAndFeel (&LaneHardwareLnF::shared());

    nameLabel.onTextChange = [this] {
        // Trimming comes before the test, so "  Bass " is reported as "Bass" and a name of spaces
        // alone is not reported.
        const auto name = nameLabel.getText().trim();
        if (onRename && name.isNotEmpty())
            onRename (name);
    };
    muteButton.onClick = [this] { if (onMute) onMute (muteButton.getToggleState()); };
    soloButton.onClick = [this] { if (onSolo) onSolo (soloButton.getToggleState()); };
    for (auto* s : { &volumeSlider, &panSlider })
    {
        // The edit is announced once, at the start of the drag. The flag then keeps onValueChange
        // from announcing it again for each value passed on the way, so a whole drag is one undo
        // step.
        s->onDragStart = [this] {
            sliderDragging = true;
            if (onEditStart)
                onEditStart();
        };
        s->onDragEnd = [this] { sliderDragging = false; };
    }
    // A value that changes outside a drag (typed, reset) is an undo step of its own.
    volumeSlider.onValueChange = [this] {
        if (! sliderDragging && onEditStart)
            onEditStart();
        if (onVolume)
            onVolume (volumeSlider.getValue());
    };
    panSlider.onValueChange = [this] {
        if (! sliderDragging && onEditStart)
            onEditStart();
        if (onPan)
            onPan (panSlider.getValue());
    };
}

void TrackLane::setTrack (const SongTrack* t, double songLengthBeats)
{
    track = t;
    lengthBeats = songLengthBeats;
    if (t != nullptr)
    {
        // Runs after track is set, because the pan slider's visibility depends on whether the
        // record is a bus.
        showHeaderChildren();
        // With a notification, loading a record would run onValueChange and report an edit nobody
        // made. The slider also holds the value to its range: a gain of -30 dB shows as -24.
        volumeSlider.setValue (t->gainDb, juce::dontSendNotification);
        panSlider.setValue (t->pan, juce::dontSendNotification);
        nameLabel.setText (t->name, juce::dontSendNotification);
        const auto accent = accentColour();
        nameLabel.setColour (juce::Label::textColourId, accent);
        volumeSlider.setColour (juce::Slider::trackColourId, accent.withAlpha (0.7f));
        panSlider.setColour (juce::Slider::trackColourId, accent.withAlpha (0.45f));
        volumeSlider.setTitle (t->name + " volume");
        panSlider.setTitle (t->name + " pan");
        muteButton.setTitle (t->name + " mute");
        soloButton.setTitle (t->name + " solo");
    }
    pictureStale = true;
    repaint();
}

juce::Colour TrackLane::accentColour() const
{
    // The track's own colour wins, then the default palette by index, then orange. The parsed
    // colour is kept in mutable members so that this can stay const.
    if (track != nullptr && track->color.isNotEmpty())
    {
        // Read again only when the text changed: every paint asks.
        if (track->color != colourText)
        {
            colourText = track->color;
            // The prefix supplies full alpha: "#3A7BFF" is read as "ff3A7BFF".
            colourOfText = juce::Colour::fromString ("ff" + track->color.removeCharacters ("#"));
        }
        return colourOfText;
    }
    // The index wraps round the ten defaults, so 13 picks entry 3; a negative index means none was
    // given.
    if (colourIndex >= 0)
        return juce::Colour (defaultTrackColours[(size_t) (colourIndex % 10)]);
    return theme::orange;
}

bool TrackLane::showsDrumSteps() const
{
    if (track == nullptr || track->notes.empty())
        return false;
    const auto words = (track->sourceRef + " " + track->name).toLowerCase();
    // A track counts as drums when its source and name lead to the same first plate colour as the
    // word "drum". Changing the plate colours can therefore change which lanes show steps.
    return theme::plateColoursFor (words).first == theme::plateColoursFor ("drum").first;
}

lanes::LaneView TrackLane::view() const noexcept
{
    return { getWidth(), getHeight(), viewStartBeat, pixelsPerBeat, lengthBeats };
}

void TrackLane::attachMeter (audio::LevelMeasurer& m)
{
    // Leaving the old measurer first lets a lane be attached again without staying registered with
    // the previous one.
    detachMeter();
    levelClient.reset();
    m.addClient (levelClient);
}

void TrackLane::detachMeter()
{
    levelClient.detach();
    levelDb = -100.0f;
}

bool TrackLane::hitTest (int, int y)
{
    // The bottom edge is exclusive: a slice from 0 to 40 takes rows 0 to 39. Presses outside it
    // fall through to whatever lies there.
    return y >= hitTop && y < hitBottom;
}

void TrackLane::resized()
{
    // Bounds are set before showHeaderChildren, which compares the children's positions with the
    // slice. The new height can also change whether the lane counts as shown whole.
    const auto l = lanes::headerLayout (getWidth(), getHeight());
    nameLabel.setBounds (l.name);
    muteButton.setBounds (l.mute);
    soloButton.setBounds (l.solo);
    volumeSlider.setBounds (l.gain);
    panSlider.setBounds (l.pan);
    showHeaderChildren();
    refreshOpaque();
    pictureStale = true;
}

void TrackLane::setVisibleSlice (int top, int bottom)
{
    hitTop = top;
    hitBottom = bottom;
    showHeaderChildren();
    refreshOpaque();
}

void TrackLane::standOnBackdrop (bool alone)
{
    onBackdropAlone = alone;
    refreshOpaque();
}

// Part of a lane outside its slice shows what lies there, so only a lane shown whole
// can paint all of itself.
void TrackLane::refreshOpaque()
{
    // A lane 60 px high is whole with a slice of 0 to 60 but not 0 to 59. The large default of
    // hitBottom makes a lane whole until a slice is set.
    const bool opaque = onBackdropAlone && hitTop <= 0 && hitBottom >= getHeight();
    if (opaque != isOpaque())
    {
        setOpaque (opaque);
        repaint();
    }
    // A lane scrolled out of view (or part way) lets its strip go: a long session
    // keeps strips only for the lanes it shows, not for every lane once shown.
    if (! opaque && (! paintCache.strip.empty() || paintCache.under.isValid()))
    {
        paintCache.strip.clear();
        paintCache.under = {};
        // The keys go with the pictures, so none is left describing a picture that has been
        // dropped.
        paintCache.stripKey = paintCache.underKey = 0;
    }
}

void TrackLane::showHeaderChildren()
{
    const auto l = lanes::headerLayout (getWidth(), getHeight());
    const bool bus = track != nullptr && track->sourceKind == "bus";
    // A control must fit entirely: one spanning y 10 to 30 is hidden once hitTop is 12.
    const auto inside = [this] (const juce::Component& c) { return c.getY() >= hitTop && c.getBottom() <= hitBottom; };
    for (auto* c : std::initializer_list<juce::Component*> { &nameLabel, &muteButton, &soloButton })
        c->setVisible (inside (*c));
    volumeSlider.setVisible (l.gainVisible && inside (volumeSlider));
    panSlider.setVisible (l.panVisible && ! bus && inside (panSlider));
}

void TrackLane::paint (juce::Graphics& g)
{
    refreshSources();
    // These are address comparisons. A record edited in place looks unchanged here, so such an
    // edit needs setTrack or pictureStale to be drawn.
    if (track != paintCache.lastTrack || shownChanges != paintCache.lastChanges)
    {
        paintCache.lastTrack = track;
        paintCache.lastChanges = shownChanges;
        pictureStale = true;
    }
    // The flag is only raised, never lowered here, so a redraw already asked for in the cache is
    // not lost.
    if (pictureStale)
        paintCache.needsRedraw = true;
    const auto state = paintState();
    // Arrivals are stamped before painting, from the same state, so the painter finds them in the
    // cache with a matching time.
    lanes::stampArrivals (paintCache, state.changes, state.nowMs, arrivalAnimation, state.stillMode);
    lanes::paintLane (g, state, paintCache);
    // Copied back rather than cleared: if the painter leaves needsRedraw set, the next paint
    // redraws as well.
    pictureStale = paintCache.needsRedraw;
    fxChipRect = paintCache.chips.fx;
    takesChipRect = paintCache.chips.takes;
    modsChipRect = paintCache.chips.mods;
    moreChipRect = paintCache.chips.more;
    hiddenChipCount = paintCache.chips.hiddenChipCount;
    levelDb = paintCache.shownMeterDb;
}

void TrackLane::showLevels (float level, float peak)
{
    // Stored before the track test, so a lane without a track still has current levels for its
    // next paint.
    meterLevel = levelDb = level;
    meterPeak = peak;
    if (track == nullptr)
        return;
    const auto now = lanes::levelLookOf (level, peak, getWidth(), getHeight());
    const auto& shown = paintCache.shownLevels;
    // A negative meterLit gives no earlier look to compare with, so the header strip, at most 214
    // px wide, is repainted. Otherwise the area covers what differs, and an empty one costs no
    // paint.
    const auto area = shown.meterLit < 0 ? juce::Rectangle<int> (0, 0, juce::jmin (getWidth(), 214), getHeight())
                                         : lanes::levelRepaintArea (shown, now);
    if (! area.isEmpty())
        repaint (area);
}

lanes::LanePaintState TrackLane::paintState() const
{
    lanes::LanePaintState s;
    s.width = getWidth();
    s.height = getHeight();
    s.track = track;
    s.changes = changes();
    s.trackIndex = trackIndex;
    s.colour = accentColour();
    s.selected = laneSelected;
    s.askTarget = askTarget;
    s.dropHover = dropHover;
    s.modulatorCount = modulatorCount;
    s.meterDb = meterLevel;
    s.peakHoldDb = meterPeak;
    // A slice starting above the lane is cut to its top edge: a hitTop of -20 becomes 0.
    s.visibleTop = juce::jmax (0, hitTop);
    s.visibleBottom = hitBottom;
    s.volumeBounds = volumeSlider.getBounds();
    s.panBounds = panSlider.getBounds();
    s.volumeVisible = volumeSlider.isVisible();
    s.panVisible = panSlider.isVisible();
    s.viewStartBeat = viewStartBeat;
    s.pixelsPerBeat = pixelsPerBeat;
    s.lengthBeats = lengthBeats;
    s.playheadBeat = playheadBeat;
    s.tempo = tempo;
    // This and the pointers below refer to the lane's own members, not copies. The state is meant
    // for use at once, while the lane lives and those members stay unchanged.
    s.sectionBeats = &sectionBeats;
    s.patternBlocks = &patternBlocks;
    s.selectedClips = &selectedClips;
    s.selectedNotes = &selectedNotes;
    s.barToBeat = &barToBeat;
    s.beatToBar = &beatToBar;
    s.clipDrag = &clipDrag;
    s.groupMoveDelta = groupMoveDelta;
    s.projectRoot = projectRoot;
    // The peak cache needs a non-const component to repaint when the peaks arrive, though
    // gathering the state is const.
    auto* self = const_cast<TrackLane*> (this);
    s.peaks = [self] (const juce::File& f) { return std::shared_ptr<const Peaks> (peaksFor (f, self)); };
    // Read once per process; setting the variable after the first paint state has no effect.
    static const bool waveProof = base::envIsSet ("MIVODAW_SNAP_WAVEPROOF");
    s.waveProofLines = waveProof;
    s.nowMs = (double) context.nowMs();
    s.stillMode = base::snapshotSwitchOn();
    // A lane that has not seen its wave come or go yet shows it whole.
    s.waveAlpha = s.stillMode || waveFade.target < 0 ? 1.0f : waveFade.valueAt (theme::nowMs());
    s.reviewPulse = reviewSource && ! s.stillMode ? reviewSource() : nullptr;
    s.animateGhosts = animateGhosts;
    s.arrivalAnimation = arrivalAnimation;
    if (isOpaque())
    {
        // The stored backdrop under the lane: it changes with the host's stamp and
        // with where the lane sits on it.
        juce::Rectangle<int> area;
        const auto* host = theme::findBackdropHost (*this, area);
        // Whether a host exists is added separately from its stamp, so having no host and having
        // one with stamp 0 give different inputs to the key.
        s.underKey = theme::PaintKey().add (host != nullptr ? host->backdropStamp() : 0).add (host != nullptr).add (area).value;
        s.paintUnder = [this] (juce::Graphics& g) { theme::drawBackdropUnder (g, *this); };
    }
    return s;
}

void TrackLane::animationStep()
{
    // Hidden lanes and snapshots ask for no animation repaints.
    if (! theme::isShownNow (*this) || base::snapshotSwitchOn())
        return;
    // The header is left out: a 900 px lane repaints 690 px from x = 210, and one narrower than
    // 210 px gets an empty area.
    if (lanes::canvasAnimating (paintCache, reviewSource ? reviewSource() : nullptr, track))
        repaint (juce::jmin (getWidth(), 210), 0, juce::jmax (0, getWidth() - 210), getHeight());
}

std::shared_ptr<TrackLane::Peaks> TrackLane::peaksFor (const juce::File& file, juce::Component* requester)
{
    return lanes::PeakCache::getInstance()->peaksFor (file, requester);
}
