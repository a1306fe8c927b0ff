// The desk's mouse: each event becomes the effects of mixer/DeskGestures,
// made here on the hooks, the knob handles and the desk's own view state.
#include "mixer/MixerPanel.h"
#include "mixer/StripFaces.h"

using namespace mivodaw;

namespace
{
// Folds the popup-menu modifier and the right button into one flag, so a Mac control-click counts
// as a menu press too. The position stays relative to the component that got the event.
mixer::Pointer pointerOf (const juce::MouseEvent& e)
{
    return { e.getPosition(), e.mods.isPopupMenu() || e.mods.isRightButtonDown(), e.mods.isShiftDown(), e.mods.isCtrlDown() };
}
} // namespace

// Takes a fresh snapshot for each event, so the gesture code works on the current scroll, song and
// hooks. It borrows the song and the hot flags by pointer and its knob reader captures the panel,
// so a snapshot must not be kept beyond the event.
mixer::GestureDesk MixerPanel::gestureDesk() const
{
    mixer::GestureDesk d;
    d.layout = layout();
    // The stored scroll may lie outside the range after a resize or a removed track, so the hit
    // tests get a clamped copy. The panel's own value is left for paint to correct.
    d.layout.scrollX = d.layout.clampScroll (scrollX);
    d.song = song;
    d.laneCount = laneCount ? std::max (0, laneCount()) : 0;
    // Only tracks with a set in both knob rows count. The rows are rebuilt in paint, so until then
    // they can be shorter or longer than the song's track list.
    d.knobSets = (int) std::min (knobRowA.size(), knobRowB.size());
    d.knobValue = [this] (int track, int slot) -> std::optional<float> {
        if (! juce::isPositiveAndBelow (track, (int) std::min (knobRowA.size(), knobRowB.size())) || ! juce::isPositiveAndBelow (slot, 6))
            return std::nullopt;
        // Slots 0 to 2 are the three knobs of row A and slots 3 to 5 those of row B. Slot 4 is
        // therefore row B's knob 1.
        const auto& set = (slot < 3 ? knobRowA : knobRowB)[(size_t) track];
        const auto& p = set.params[(size_t) (slot % 3)];
        if (slot % 3 >= set.count || ! p.isSet())
            return std::nullopt;
        // Where the knob stands and a turn starts: the set value, not a modulator's swing on it.
        return p.normalisedBaseValue();
    };
    d.hotFlags = &meters.hotFlags;
    d.canOpenRack = (bool) onOpenRack;
    d.canMidiLearn = (bool) onMidiLearn;
    d.scopeLive = masterPeaks && masterScope != nullptr && masterScope->ready;
    d.scopeImage = masterScopeMode == 1;
    return d;
}

// Press, drag and release share the member gesture, which carries the state of one mouse action
// from event to event. Each returns its effects as a list, and apply alone carries them out.
void MixerPanel::mouseDown (const juce::MouseEvent& e)
{
    apply (mixer::pressDesk (gesture, gestureDesk(), pointerOf (e)), e.getPosition());
}

void MixerPanel::mouseDrag (const juce::MouseEvent& e)
{
    apply (mixer::dragDesk (gesture, gestureDesk(), pointerOf (e)), e.getPosition());
}

void MixerPanel::mouseUp (const juce::MouseEvent& e)
{
    apply (mixer::releaseDesk (gesture), e.getPosition());
}

// A double click is judged from the desk and the pointer alone; it neither reads nor changes the
// running gesture.
void MixerPanel::mouseDoubleClick (const juce::MouseEvent& e)
{
    apply (mixer::doubleClickDesk (gestureDesk(), pointerOf (e)), e.getPosition());
}

void MixerPanel::mouseMove (const juce::MouseEvent& e) { hoverAt (e.getPosition()); }

void MixerPanel::mouseExit (const juce::MouseEvent&)
{
    hoverControl = {};
    if (hoverKnobStrip >= 0)
    {
        const int old = hoverKnobStrip;
        hoverKnobStrip = hoverKnobSlot = -1;
        repaint (stripBounds (old));
    }
}

// Updates the hover state and sends a hint only when the pointer enters something new, so moving
// about inside one control doesn't send its text again and again. The button and the scope come
// first, then the knobs, then sends and pan.
void MixerPanel::hoverAt (juce::Point<int> p)
{
    const auto d = gestureDesk();
    const auto& l = d.layout;
    if (l.tall())
    {
        const bool over = l.signalButton().contains (p);
        if (over != signalHover)
        {
            signalHover = over;
            repaint (l.signalButton().expanded (6));
            if (over && onHint)
                onHint ("SIGNAL  -  open the routing trough: every send a cable to its return, the returns to the master bus");
        }
    }
    if (song != nullptr && d.scopeLive)
    {
        const auto scope = stripLayout (l.masterBounds(), true).scopeRow;
        const bool inside = ! scope.isEmpty() && scope.contains (p);
        if (inside && ! scopeHover && onHint)
            onHint (masterScopeMode == 1
                        ? "MASTER  -  the stereo image: L/R at 45 degrees, the bar = correlation (-1..+1)   (click = the live spectrum)"
                        : "MASTER  -  the live spectrum, 30 Hz..18 kHz   (click = the stereo image: goniometer + correlation)");
        scopeHover = inside;
    }
    const int tracks = song != nullptr ? (int) song->tracks.size() : 0;
    const auto [strip, slot] = mixer::knobUnder (l, tracks, p);
    // A knob wins over a send or pan at the same point. Passing an empty control then also forgets
    // the last one, so coming back to it from the knob brings its hint again.
    hintStripControl (slot >= 0 ? mixer::StripControl {} : mixer::sendOrPanUnder (l, tracks, p));
    if (strip == hoverKnobStrip && slot == hoverKnobSlot)
        return;
    // The old strip is repainted before the members change, the new one after, so the highlight
    // goes from one and appears on the other. Either index may be negative, meaning no knob.
    if (hoverKnobStrip >= 0)
        repaint (stripBounds (hoverKnobStrip));
    hoverKnobStrip = strip;
    hoverKnobSlot = slot;
    if (strip < 0)
        return;
    repaint (stripBounds (strip));
    // A value here proves that strip and slot are in range of both rows and that the parameter is
    // set, which is why the next line can index without checks of its own.
    if (const auto v = d.knobValue (strip, slot); v.has_value() && onHint)
    {
        const auto& p2 = (slot < 3 ? knobRowA : knobRowB)[(size_t) strip].params[(size_t) (slot % 3)];
        onHint (song->tracks[(size_t) strip].name + "  -  " + p2.name() + " = " + p2.baseValueText()
                + "   (drag to turn, shift = fine, dbl-click = default)");
    }
}

void MixerPanel::hintStripControl (const mixer::StripControl& c)
{
    using Kind = mixer::StripControl::Kind;
    if (c == hoverControl)
        return;
    // Stored before the checks below, so a control that can't give a hint is still remembered and
    // isn't looked at again on each move.
    hoverControl = c;
    if (c.kind == Kind::none || ! onHint || song == nullptr || ! juce::isPositiveAndBelow (c.strip, (int) song->tracks.size()))
        return;
    const auto& track = song->tracks[(size_t) c.strip];
    if (c.kind == Kind::pan)
        return onHint (track.name + "  -  pan " + mixer::panText (track.pan) + "   (drag along = pan, dbl-click = centre)");
    if (! juce::isPositiveAndBelow (c.bus, (int) song->buses.size()))
        return;
    const auto& bus = song->buses[(size_t) c.bus].id;
    onHint (track.name + "  -  send to " + bus + ": " + mixer::sendLevelText (mixer::sendLevelDb (track, bus))
            + "   (press or drag up and down = the send level)");
}

// Carries out the effects in list order. Each case checks its own index and hook, and a break
// there leaves only the switch, so a refused effect doesn't stop the ones after it. The point is
// used just for placing the strip menu.
void MixerPanel::apply (const mixer::DeskEffects& effects, juce::Point<int> at)
{
    using mixer::DeskDo;
    // Without a song both counts are 0, so every range check against them fails. That is what
    // keeps the cases below from touching a null song.
    const int T = song != nullptr ? (int) song->tracks.size() : 0;
    const int B = song != nullptr ? (int) song->buses.size() : 0;
    const int lanes = laneCount ? laneCount() : 0;
    // Lanes hold the track rows first and the bus rows last. With 4 tracks, 2 buses and 6 lanes,
    // lane 5 is the second bus and flagsOf turns it into strip row 5.
    const auto isLane = [&] (int row) { return song != nullptr && juce::isPositiveAndBelow (row, lanes); };
    // A lane row's flags as the strip shows them (bus rows after the tracks).
    const auto flagsOf = [&] (int row) { return stripFlags (row < T ? row : T + (row - (lanes - B))); };
    // Returns the running parameter behind a knob, or null when the track, the slot or the
    // parameter is missing. The pointer goes into the knob rows, so it is good only until they are
    // rebuilt.
    const auto knobAtSlot = [this] (int track, int slot) -> const studio::ParamView* {
        if (! juce::isPositiveAndBelow (track, (int) std::min (knobRowA.size(), knobRowB.size())) || ! juce::isPositiveAndBelow (slot, 6))
            return nullptr;
        const auto& set = (slot < 3 ? knobRowA : knobRowB)[(size_t) track];
        const auto& p = set.params[(size_t) (slot % 3)];
        return slot % 3 < set.count && p.isSet() ? &p : nullptr;
    };

    for (const auto& e : effects)
    {
        switch (e.what)
        {
            case DeskDo::busMenu: busAddMenu(); break;
            case DeskDo::stripMenu: stripMenu (at); break;
            case DeskDo::toggleSignal:
                signalOpen = ! signalOpen;
                if (onSignalToggled)
                    onSignalToggled (signalOpen);
                if (onHint)
                    onHint (signalOpen ? "SIGNAL  -  the desk's routing: every send a cable to its return, the returns to the master bus (click again to close the trough)"
                                       : "SIGNAL off  -  the trough closes, the faders get their travel back");
                repaint();
                break;
            case DeskDo::toggleScope:
                masterScopeMode = masterScopeMode == 1 ? 0 : 1;
                if (onScopeModeChanged)
                    onScopeModeChanged (masterScopeMode);
                repaint (stripLayout (masterBounds(), true).scopeRow.expanded (4));
                break;
            case DeskDo::clearHot:
            {
                meters.clearHot (e.index);
                const auto d = layout();
                const int nT = drawnTracks();
                // Meter indices run over the drawn tracks, the buses and then the master. With 6
                // drawn tracks and 2 buses, 7 is the second bus and 8 the master. Only a band 28
                // high at the strip's top is repainted.
                const auto r = e.index < nT ? d.stripBounds (e.index) : e.index < nT + B ? d.busBounds (e.index - nT) : d.masterBounds();
                repaint (r.getX() - 2, d.top() - 2, d.stripWidth + 4, 28);
                break;
            }
            case DeskDo::scrollTo: dragScroll ((float) e.value); break;
            case DeskDo::scrollEnd: repaint(); break;
            case DeskDo::producerContext:
                producerContext = ! producerContext;
                if (onProducerContextToggled)
                    onProducerContextToggled();
                break;
            case DeskDo::openRack:
                // Tracks use their own index, -1 passes as it is, and buses count down from -2.
                // With 2 buses, -3 is bus 1, while -4 gives 2 and is refused.
                if (onOpenRack && (juce::isPositiveAndBelow (e.index, T) || e.index == -1 || juce::isPositiveAndBelow (-2 - e.index, B)))
                    onOpenRack (e.index);
                break;
            case DeskDo::openFace:
                if (onOpenFace && juce::isPositiveAndBelow (e.index, T) && canOpenFace && canOpenFace (e.index))
                    onOpenFace (e.index);
                break;
            case DeskDo::midiLearn:
                if (onMidiLearn && juce::isPositiveAndBelow (e.index, T))
                    onMidiLearn (e.index, e.slot == 1);
                break;
            case DeskDo::gestureStart:
                if (onGestureStart)
                    onGestureStart();
                break;
            case DeskDo::sendGestureStart:
                if (onSendGestureStart)
                    onSendGestureStart();
                break;
            case DeskDo::laneGain:
                // A row with a lane goes through the lane hook. With 3 lanes and 5 tracks, row 4
                // has none and its gain goes to the track hook instead.
                if (isLane (e.index))
                {
                    if (onLaneGain)
                        onLaneGain (e.index, e.value);
                }
                else if (juce::isPositiveAndBelow (e.index, T) && onTrackGain)
                    onTrackGain (e.index, e.value); // a track past the lanes: its song value
                break;
            case DeskDo::lanePan:
                if (isLane (e.index))
                {
                    if (onLanePan)
                        onLanePan (e.index, e.value);
                }
                else if (juce::isPositiveAndBelow (e.index, T) && onTrackPan)
                    onTrackPan (e.index, e.value);
                break;
            case DeskDo::busGain:
                // Acts only for a bus without a lane; a bus that has one gets its level through
                // laneGain, so the same move isn't sent twice.
                if (juce::isPositiveAndBelow (e.index, B) && busLane (e.index) < 0 && onBusGain)
                    onBusGain (e.index, e.value);
                break;
            case DeskDo::toggleMute:
                // Bit 1 of the flags is mute and bit 2 solo. The hook receives the wanted new
                // state: a clear bit sends true.
                if (isLane (e.index) && onLaneMute)
                    onLaneMute (e.index, (flagsOf (e.index) & 1) == 0);
                break;
            case DeskDo::toggleSolo:
                if (isLane (e.index) && onLaneSolo)
                    onLaneSolo (e.index, (flagsOf (e.index) & 2) == 0);
                break;
            case DeskDo::masterGain:
                if (onMasterGain)
                    onMasterGain (e.value);
                break;
            case DeskDo::knob:
                // The song keeps the value: the take guard before the running plug-in moves.
                if (onParamEdited && ! context.session().editGuard())
                    break;
                // The hook is told only after the parameter took the value, and it gets the base
                // value read back, not the normalised one from the gesture.
                if (const auto* p = knobAtSlot (e.index, e.slot); p != nullptr && p->setNormalised ((float) e.value) && onParamEdited)
                    onParamEdited (e.index, e.slot < 3 ? -1 : 0, p->id(), p->baseValue());
                break;
            case DeskDo::knobDefault:
                // A knob without a default keeps its value, and the song still gets it.
                if (onParamEdited && ! context.session().editGuard())
                    break;
                if (const auto* p = knobAtSlot (e.index, e.slot); p != nullptr && p->set (p->defaultValue().value_or (p->baseValue())) && onParamEdited)
                    onParamEdited (e.index, e.slot < 3 ? -1 : 0, p->id(), p->baseValue());
                break;
            case DeskDo::sendLevel:
                if (onSendLevel && juce::isPositiveAndBelow (e.index, T))
                    for (const auto& bus : song->buses)
                        if (bus.id == e.text)
                        {
                            // The send is named by its bus id, so an id no longer in the song does
                            // nothing. The loop ends right after the hook, without stepping on
                            // through a bus list the hook may have changed.
                            onSendLevel (e.index, e.text, e.value);
                            break;
                        }
                break;
            case DeskDo::sendsChanged:
                if (onSendsChanged)
                    onSendsChanged();
                break;
            case DeskDo::repaint: repaint(); break;
        }
    }
}
