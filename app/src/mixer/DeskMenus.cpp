// The desk's menus: the strip menu of a track, a return bus or the master,
// and the NEW RETURN BUS menu of the add-bus column. Every item carries its
// own action on the index it captured, and checks that index against the
// song and the lanes when it runs (the song may have changed meanwhile).
#include "mixer/MixerPanel.h"

using namespace mivodaw;

namespace
{
// Ids 9100 to 9110 map to swatch indices 0 to 10, the last being the automatic colour.
constexpr int deskSwatchBase = 9100, deskAutoColour = 9110;
} // namespace

// The result is empty without a song or a lane hook, and also when the point hits no strip;
// `stripMenu` then opens nothing.
theme::MenuItems MixerPanel::stripMenuItems (juce::Point<int> p)
{
    if (song == nullptr || ! laneCount)
        return {};
    const auto d = gestureDesk();
    const auto& l = d.layout;
    // Scrolled track strips keep their full rectangles even where the bus area covers them.
    // Without this test a click on a bus could find the track strip lying beneath it.
    if (p.x < l.busAreaX() - 4)
        for (int i = 0; i < d.servedTracks(); ++i)
            if (l.stripBounds (i).contains (p))
                return trackMenuItems (i);
    for (int j = 0; j < (int) song->buses.size(); ++j)
        if (l.busBounds (j).contains (p))
            return busMenuItems (j);
    return l.masterBounds().contains (p) ? masterMenuItems() : theme::MenuItems();
}

// Reads `song` and track i unchecked, so the caller must pass an index that is valid now.
// `stripMenuItems` does so by looping over the served tracks only.
theme::MenuItems MixerPanel::trackMenuItems (int i)
{
    // The menu is shown asynchronously, so an item can run after the panel is gone. The safe
    // pointer then reads as null, which is why each action tests it first.
    juce::Component::SafePointer<MixerPanel> self (this);
    // The song's values as an item runs: its index is checked against them.
    const auto lanes = [self] { return self != nullptr && self->laneCount ? self->laneCount() : 0; };
    const auto tracks = [self] { return self != nullptr && self->song != nullptr ? (int) self->song->tracks.size() : 0; };
    const bool hasLane = i < (laneCount ? laneCount() : 0);
    const auto& t = song->tracks[(size_t) i];
    const int flags = stripFlags (i);
    // Wraps an action that needs a lane: it runs only if the panel still exists and i is still
    // below both the track count and the lane count at that moment.
    const auto laneRun = [self, i, tracks, lanes] (auto fn) {
        return [self, i, tracks, lanes, fn] {
            if (self != nullptr && i < tracks() && i < lanes())
                fn (*self);
        };
    };
    theme::MenuItems m;
    m.push_back (theme::menuHeader (t.name.toUpperCase()));
    m.push_back (theme::menuItem ("Device rack (chain)", [self, i, tracks] { if (self != nullptr && i < tracks() && self->onOpenRack) self->onOpenRack (i); }));
    // Asked twice: once now to enable the item, and again at the click, since the answer may have
    // changed while the menu was open.
    const auto faceOpens = [self, i] { return self != nullptr && self->onOpenFace && self->canOpenFace && self->canOpenFace (i); };
    m.push_back (theme::menuItem ("Plugin face (2x-click)", [i, tracks, faceOpens, self] { if (i < tracks() && faceOpens()) self->onOpenFace (i); },
                                  faceOpens()));
    m.push_back ({});
    // Bit 1 of the flags is mute and bit 2 is solo. The tick shows the state at opening, but the
    // click reads the flags afresh and sends the opposite: flags of 2 mean soloed and not muted,
    // so Mute sends true.
    m.push_back (theme::menuItem ("Mute", laneRun ([i] (MixerPanel& s) { if (s.onLaneMute) s.onLaneMute (i, (s.stripFlags (i) & 1) == 0); s.repaint(); }),
                           hasLane, (flags & 1) != 0));
    m.push_back (theme::menuItem ("Solo", laneRun ([i] (MixerPanel& s) { if (s.onLaneSolo) s.onLaneSolo (i, (s.stripFlags (i) & 2) == 0); s.repaint(); }),
                           hasLane, (flags & 2) != 0));
    // Unity and centre act on the track while it is in the song: through its
    // lane when it has one, on the song value alone otherwise; one undo step
    // each, as the double click they stand for.
    const auto trackRun = [self, i, tracks] (auto fn) {
        return [self, i, tracks, fn] {
            if (self != nullptr && i < tracks())
                fn (*self, i < (self->laneCount ? self->laneCount() : 0));
        };
    };
    m.push_back (theme::menuItem ("Fader to unity (2x-click it)", trackRun ([i] (MixerPanel& s, bool lane) {
        if (s.onGestureStart)
            s.onGestureStart();
        if (lane && s.onLaneGain)
            s.onLaneGain (i, 0.0);
        else if (! lane && s.onTrackGain)
            s.onTrackGain (i, 0.0);
        s.repaint();
    })));
    m.push_back (theme::menuItem ("Pan to centre (2x-click it)", trackRun ([i] (MixerPanel& s, bool lane) {
        if (s.onGestureStart)
            s.onGestureStart();
        if (lane && s.onLanePan)
            s.onLanePan (i, 0.0);
        else if (! lane && s.onTrackPan)
            s.onTrackPan (i, 0.0);
        s.repaint();
    })));
    m.push_back ({});
    m.push_back (theme::menuItem ("Rename...", [self, i, tracks] { if (self != nullptr && i < tracks() && self->onRename) self->onRename (i); }, (bool) onRename));
    if (hasLane && onLaneColour)
    {
        auto swatches = theme::colourSwatchItems (deskSwatchBase, deskAutoColour, " ");
        // Only ids in the swatch range get the colour action; anything else in the list stays as
        // the theme made it.
        for (auto& s : swatches)
            if (s.id >= deskSwatchBase && s.id <= deskAutoColour)
            {
                const auto colour = theme::swatchColour (s.id - deskSwatchBase); // "" for the automatic colour
                s.action = laneRun ([i, colour] (MixerPanel& panel) { if (panel.onLaneColour) panel.onLaneColour (i, colour); });
            }
        m.push_back (theme::menuSubmenu ("Channel colour", std::move (swatches)));
    }
    // The flag tells the hook which control to learn: false for the volume, true for the pan.
    m.push_back (theme::menuItem ("MIDI learn: volume", [self, i, tracks] { if (self != nullptr && i < tracks() && self->onMidiLearn) self->onMidiLearn (i, false); }, (bool) onMidiLearn));
    m.push_back (theme::menuItem ("MIDI learn: pan", [self, i, tracks] { if (self != nullptr && i < tracks() && self->onMidiLearn) self->onMidiLearn (i, true); }, (bool) onMidiLearn));
    m.push_back ({});
    m.push_back (theme::menuItem ("Delete track", laneRun ([i] (MixerPanel& s) { if (s.onLaneDelete) s.onLaneDelete (i); }), hasLane && (bool) onLaneDelete));
    return m;
}

// Like the track menu, this needs a song and a valid j when called. The `bus` reference serves
// only while the menu is built; the actions capture indices instead, as a reference into the song
// could dangle by the time they run.
theme::MenuItems MixerPanel::busMenuItems (int j)
{
    juce::Component::SafePointer<MixerPanel> self (this);
    // The song's values as an item runs: its index is checked against them.
    const auto tracks = [self] { return self != nullptr && self->song != nullptr ? (int) self->song->tracks.size() : 0; };
    const auto buses = [self] { return self != nullptr && self->song != nullptr ? (int) self->song->buses.size() : 0; };
    const auto& bus = song->buses[(size_t) j];
    // A negative row means the bus has no lane. Mute, Solo and Delete are then greyed out, while
    // the rack and the return to unity still work.
    const int row = busLane (j);
    // Flags are looked up by strip index, with buses after the tracks: bus 1 in a song of 8 tracks
    // is strip 9. The hooks below take the lane row instead, so the two numbers must not be
    // swapped.
    const int flags = row >= 0 ? stripFlags ((int) song->tracks.size() + j) : 0;
    // Bus rows follow the tracks, so adding or deleting a track can shift them. If bus j no longer
    // has the captured row, the item does nothing rather than act on another lane.
    const auto rowRun = [self, j, buses, row] (auto fn) {
        return [self, j, buses, row, fn] {
            if (self != nullptr && j < buses() && row >= 0 && self->busLane (j) == row)
                fn (*self);
        };
    };
    theme::MenuItems m;
    m.push_back (theme::menuHeader (bus.id.toUpperCase() + " (RETURN)"));
    // Racks share one index: tracks from 0, the master at -1, and buses from -2 down, so bus 0 is
    // -2 and bus 1 is -3.
    m.push_back (theme::menuItem ("Bus rack (chain)", [self, j, buses] { if (self != nullptr && j < buses() && self->onOpenRack) self->onOpenRack (-2 - j); }));
    theme::MenuItems fed;
    // One entry per send, so a track with two sends to this bus is listed twice. Choosing an entry
    // opens the rack of the feeding track, not of the bus.
    for (int i = 0; i < (int) song->tracks.size(); ++i)
        for (const auto& send : song->tracks[(size_t) i].sends)
            if (send.bus == bus.id)
                fed.push_back (theme::menuItem (song->tracks[(size_t) i].name + "   " + juce::String (send.gainDb, 1) + " dB" + (send.pre ? "  (pre)" : ""),
                                         [self, i, tracks] { if (self != nullptr && i < tracks() && self->onOpenRack) self->onOpenRack (i); }));
    if (fed.empty())
        m.push_back (theme::menuItem ("fed by nothing yet - drag a lane's SEND zone here", {}, false));
    else
    {
        // The count is taken before the list is moved. Arguments of one call have no fixed order
        // of evaluation, so reading the size inside the call could find the list already emptied.
        const int n = (int) fed.size();
        m.push_back (theme::menuSubmenu ("Fed by " + juce::String (n) + " send" + (n == 1 ? "" : "s"), std::move (fed)));
    }
    // The track count is read again at the click to find the bus's strip. Using `song` here is
    // sound because `rowRun` counts zero buses without a song and so never gets this far.
    m.push_back (theme::menuItem ("Mute", rowRun ([row, j] (MixerPanel& s) { if (s.onLaneMute) s.onLaneMute (row, (s.stripFlags ((int) s.song->tracks.size() + j) & 1) == 0); s.repaint(); }),
                           row >= 0, (flags & 1) != 0));
    m.push_back (theme::menuItem ("Solo", rowRun ([row, j] (MixerPanel& s) { if (s.onLaneSolo) s.onLaneSolo (row, (s.stripFlags ((int) s.song->tracks.size() + j) & 2) == 0); s.repaint(); }),
                           row >= 0, (flags & 2) != 0));
    // Does not go through `rowRun`, because it must also serve a bus without a lane. The lane is
    // looked up at the click: with one the gain goes through the lane hook, otherwise through
    // `onBusGain`. No undo step is asked for, as with the bus faders.
    m.push_back (theme::menuItem ("Return to unity", [self, j, buses] {
        if (self == nullptr || j >= buses())
            return;
        if (const int lane = self->busLane (j); lane >= 0)
        {
            if (self->onLaneGain)
                self->onLaneGain (lane, 0.0);
        }
        else if (self->onBusGain)
            self->onBusGain (j, 0.0);
        self->repaint();
    }));
    m.push_back (theme::menuItem ("Delete bus", rowRun ([row] (MixerPanel& s) { if (s.onLaneDelete) s.onLaneDelete (row); }), row >= 0 && (bool) onLaneDelete));
    return m;
}

// There is one master and no index to go stale, so these actions test only the panel and the hook.
theme::MenuItems MixerPanel::masterMenuItems()
{
    juce::Component::SafePointer<MixerPanel> self (this);
    theme::MenuItems m;
    m.push_back (theme::menuHeader ("MASTER"));
    m.push_back (theme::menuItem ("Master rack + verdict", [self] { if (self != nullptr && self->onOpenRack) self->onOpenRack (-1); }));
    m.push_back (theme::menuItem ("Master to unity (0 dB)", [self] {
        if (self == nullptr)
            return;
        if (self->onMasterGain)
            self->onMasterGain (0.0);
        self->repaint();
    }));
    m.push_back (theme::menuItem ("Point the producer at the master", [self] {
        if (self == nullptr)
            return;
        // The flag flips before the hook is called, so a hook that reads it sees the new state.
        // Choosing the ticked item again switches it off.
        self->producerContext = ! self->producerContext;
        if (self->onProducerContextToggled)
            self->onProducerContextToggled();
        self->repaint();
    }, true, producerContext));
    return m;
}

theme::MenuItems MixerPanel::busAddMenuItems()
{
    juce::Component::SafePointer<MixerPanel> self (this);
    theme::MenuItems m;
    m.push_back (theme::menuHeader ("NEW RETURN BUS"));
    for (const char* text : { "verb (hall reverb)", "space (big wash)", "delay (dub echoes)", "drive (saturation)", "empty" })
    {
        const juce::String caption (text);
        // The kind is the caption's first word, so "verb (hall reverb)" passes "verb", while
        // "empty" has no space and passes whole. Rewording the start of a caption therefore
        // changes what `onAddReturnBus` receives.
        const auto kind = caption.containsChar (' ') ? caption.upToFirstOccurrenceOf (" ", false, false) : caption;
        m.push_back (theme::menuItem (caption, [self, kind] { if (self != nullptr && self->onAddReturnBus) self->onAddReturnBus (kind); }));
    }
    return m;
}

// `showMenuAsync` returns at once and the chosen action runs later, after this list is gone, so
// the items must own what they capture.
void MixerPanel::stripMenu (juce::Point<int> p)
{
    const auto items = stripMenuItems (p);
    if (! items.empty())
        theme::toPopupMenu (items).showMenuAsync (juce::PopupMenu::Options());
}

void MixerPanel::busAddMenu()
{
    const auto d = layout();
    // The popup's target area is in screen coordinates, hence the conversion. It is a 20 px column
    // at the start of the bus area, as high as the strips, so the menu opens beside that column
    // and not at the pointer.
    const auto area = localAreaToGlobal (juce::Rectangle<int> (d.busAreaX(), d.top(), 20, d.stripHeight()));
    theme::toPopupMenu (busAddMenuItems()).showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (area));
}
