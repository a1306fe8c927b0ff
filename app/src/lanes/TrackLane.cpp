#include "lanes/TrackLane.h"
#include "theme/Fonts.h"
#include "theme/LaneHardwareLnF.h"
#include "theme/LaneTints.h"
#include "theme/Palette.h"
#include "theme/TrackColour.h"

using namespace mivodaw;

TrackLane::TrackLane (studio::PanelContext& c) : context (c)
{
    wireChildren();
}

TrackLane::TrackLane (studio::PanelContext& c, const SongTrack& t) : TrackLane (c)
{
    ownTrack = t;
    setTrack (&*ownTrack, lengthBeats);
}

TrackLane::~TrackLane()
{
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
    volumeSlider.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
    panSlider.setRange (-1.0, 1.0, 0.01);
    panSlider.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
    nameLabel.setEditable (false, true, false);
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
        const auto name = nameLabel.getText().trim();
        if (onRename && name.isNotEmpty())
            onRename (name);
    };
    muteButton.onClick = [this] { if (onMute) onMute (muteButton.getToggleState()); };
    soloButton.onClick = [this] { if (onSolo) onSolo (soloButton.getToggleState()); };
    for (auto* s : { &volumeSlider, &panSlider })
    {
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
        panSlider.setVisible (t->sourceKind != "bus");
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
    if (track != nullptr && track->color.isNotEmpty())
        return juce::Colour::fromString ("ff" + track->color.removeCharacters ("#"));
    if (colourIndex >= 0)
        return juce::Colour (defaultTrackColours[(size_t) (colourIndex % 10)]);
    return theme::orange;
}

bool TrackLane::showsDrumSteps() const
{
    if (track == nullptr || track->notes.empty())
        return false;
    const auto words = (track->sourceRef + " " + track->name).toLowerCase();
    return theme::plateColoursFor (words).first == theme::plateColoursFor ("drum").first;
}

lanes::LaneView TrackLane::view() const noexcept
{
    return { getWidth(), getHeight(), viewStartBeat, pixelsPerBeat, lengthBeats };
}

void TrackLane::attachMeter (audio::LevelMeasurer& m)
{
    detachMeter();
    levelClient.reset();
    m.addClient (levelClient);
    levelSource = &m;
}

void TrackLane::detachMeter()
{
    if (levelSource != nullptr)
        levelSource->removeClient (levelClient);
    levelSource = nullptr;
    levelDb = -100.0f;
}

bool TrackLane::hitTest (int, int y)
{
    return y >= hitTop && y < hitBottom;
}

void TrackLane::resized()
{
    const auto l = lanes::headerLayout (getWidth(), getHeight());
    nameLabel.setBounds (l.name);
    muteButton.setBounds (l.mute);
    soloButton.setBounds (l.solo);
    volumeSlider.setBounds (l.gain);
    panSlider.setBounds (l.pan);
    volumeSlider.setVisible (l.gainVisible);
    const bool bus = track != nullptr && track->sourceKind == "bus";
    panSlider.setVisible (l.panVisible && ! bus);
    pictureStale = true;
}

void TrackLane::paint (juce::Graphics& g)
{
    refreshSources();
    const auto [top, bottom] = theme::plateColoursFor (track != nullptr ? track->sourceRef + " " + track->name : "");
    g.setGradientFill (juce::ColourGradient (top, 0, 0, bottom, 0, (float) getHeight(), false));
    g.fillAll();
    const int header = lanes::headerWidth (view());
    g.setColour (theme::base0.withAlpha (0.35f));
    g.fillRect (0, 0, header, getHeight());
    if (laneSelected)
    {
        g.setColour (accentColour().withAlpha (0.8f));
        g.fillRect (0, 0, 3, getHeight());
    }
    if (levelDb > -60.0f)
    {
        g.setColour (theme::green2);
        g.fillRect (header - 4, getHeight() - (int) ((levelDb + 60.0f) / 60.0f * (float) getHeight()), 3, getHeight());
    }
    paintBody (g);
    if (dropHover)
    {
        g.setColour (theme::accent.withAlpha (0.6f));
        g.drawRect (getLocalBounds(), 2);
    }
    pictureStale = false;
}

void TrackLane::paintBody (juce::Graphics& g)
{
    const auto v = view();
    const int header = lanes::headerWidth (v);
    g.saveState();
    g.reduceClipRegion (header + 4, 0, juce::jmax (0, getWidth() - header - 4), getHeight());
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    for (double seam : sectionBeats)
        g.fillRect (beatToX (seam), 0.0f, 1.0f, (float) getHeight());

    if (track != nullptr)
    {
        const auto accent = accentColour();
        for (int c = 0; c < (int) track->audioClips.size(); ++c)
        {
            const auto& clip = track->audioClips[(size_t) c];
            double start = clip.startBeat, len = lanes::effectiveClipLength (clip, lengthBeats);
            if (c == clipDrag.clip)
                std::tie (start, len) = std::pair { clipDrag.previewStart, clipDrag.previewLength };
            else if (selectedClips.count (c) > 0)
                start += groupMoveDelta;
            const juce::Rectangle<float> r (beatToX (start), 5.0f, beatToX (start + len) - beatToX (start), (float) getHeight() - 10.0f);
            g.setColour (accent.withAlpha (0.3f));
            g.fillRoundedRectangle (r, 3.0f);
            g.setColour (selectedClips.count (c) > 0 ? theme::accent : accent.withAlpha (0.8f));
            g.drawRoundedRectangle (r, 3.0f, selectedClips.count (c) > 0 ? 2.0f : 1.0f);
        }
        const auto layout = lanes::noteLayout (getHeight(), track, changes);
        for (size_t i = 0; i < track->notes.size(); ++i)
        {
            const bool lit = selectedNotes.count (i) > 0;
            g.setColour (lit ? juce::Colours::white : accent.withAlpha (0.85f));
            g.fillRoundedRectangle (lanes::noteBox (v, layout, track->notes[i]).reduced (1.0f), 2.0f);
        }
        g.setColour (theme::orange);
        for (const auto& lane : track->automation)
        {
            juce::Path path;
            const auto [lo, hi] = lanes::automationRange (lane);
            for (const auto& p : lane.points)
            {
                const float x = beatToX (p.beat);
                const float y = (float) lanes::automationY (getHeight(), lo, hi, p.v);
                path.isEmpty() ? path.startNewSubPath (x, y) : path.lineTo (x, y);
            }
            g.strokePath (path, juce::PathStrokeType (1.5f));
        }
    }
    if (playheadBeat >= 0.0)
    {
        g.setColour (theme::accent);
        g.fillRect (beatToX (playheadBeat), 0.0f, 1.0f, (float) getHeight());
    }
    g.restoreState();
}
