/*
 * Connects the musical typing engine to the window and the live edit. bind() gives `typing` its
 * output, clock, playhead and note ring, then publishes the typing callbacks through the window
 * actions and the command table. A key press travels through actions.typingKey to
 * typing.keyPressed() with the current target track, and the notes come out through
 * EngineLiveNotes. The callbacks hold `this` and the engine link by reference, so both must
 * outlive them.
 */
#include "commands/TypingDesk.h"
#include "commands/TypingMenu.h"

namespace mivodaw::commands
{
namespace
{
// Typed notes go into the live edit's audio tracks (song tracks first); no
// edit, no tracks.
struct EngineLiveNotes : LiveNotes
{
    studio::EngineLink& engine;
    explicit EngineLiveNotes (studio::EngineLink& e) : engine (e) {}

    // Fetched anew on each call, so a replaced edit is picked up and no track pointer is kept
    // between notes.
    juce::Array<audio::AudioTrack*> tracks() const
    {
        if (auto* edit = engine.getEdit())
            return audio::getAudioTracks (*edit);
        return {};
    }
    int audioTrackCount() const override { return tracks().size(); }
    void inject (int t, const juce::MidiMessage& m) override
    {
        // juce::Array returns a null pointer for an index out of range, so with no edit, or a
        // track number past the end, the message is dropped.
        if (auto* track = tracks()[t])
            track->injectLiveMidiMessage (m);
    }
    void guideNotesOff (int t) override
    {
        if (auto* track = tracks()[t])
            track->turnOffGuideNotes();
    }
};
} // namespace

TypingDesk::TypingDesk (studio::PanelContext& c, studio::WindowActions& a) : context (c), actions (a) {}
TypingDesk::~TypingDesk() = default;

void TypingDesk::bind (juce::Button& keysButton)
{
    // Kept in a SafePointer, which turns null if the button is deleted first; hence the null
    // checks before its later uses.
    keys = &keysButton;
    auto& engine = context.engineLink();
    output = std::make_unique<EngineLiveNotes> (engine);
    typing.output = output.get();
    typing.playedRing = &context.playedNotes(); // the ring capture (shift+R) reads
    typing.nowMs = [] { return juce::Time::getMillisecondCounterHiRes(); };
    typing.transportBeat = [&engine] (double& beat)
    {
        // While the transport is stopped `beat` is left untouched and the false result says so.
        if (! engine.isPlaying())
            return false;
        beat = engine.playheadBeat();
        return true;
    };
    typing.repaintKeys = [this] { if (keys != nullptr) keys->repaint(); };
    actions.typingToggle = [this] { toggle(); };
    // The piano roll offers its keys to typing first while it has the focus.
    actions.typingKey = [this] (const juce::KeyPress& k)
    {
        // The target is worked out at each press, so selecting another lane redirects the next key
        // without a new bind().
        return typing.keyPressed (k, targetTrack(), [this] (const juce::String& text) { context.status().set (text); });
    };
    actions.typingKeysUp = [this] { return releaseKeysUp(); };
    auto& table = context.commands();
    table.bind ("keys.typing", [this] { toggle(); });
    table.bind ("transport.panic", [this] { panic(); });
    bindTypingMenu (actions, *this, table, keysButton);
}

void TypingDesk::bindKeySteps (studio::WindowKeySteps& s)
{
    // Looks up typingKey at press time, so this step may be bound before bind() fills it; until
    // then it returns false.
    s.typing = [this] (const juce::KeyPress& k) { return actions.typingKey && actions.typingKey (k); };
}

int TypingDesk::targetTrack() const
{
    const int tracks = (int) context.song().tracks.size();
    const int roll = context.view().roll.trackOver (context.session().song);
    if (juce::isPositiveAndBelow (roll, tracks))
        return roll;
    // The inner max keeps the upper limit from falling below 0 in an empty song. With 4 tracks a
    // selection of 6 gives 3; with none the result is 0.
    return juce::jlimit (0, std::max (0, tracks - 1), context.selection().selectedTrack);
}

void TypingDesk::toggle()
{
    const auto& tracks = context.song().tracks;
    // targetTrack() returns 0 for an empty song too, so emptiness is tested before indexing.
    const auto lane = tracks.empty() ? juce::String ("(no lanes)") : tracks[(size_t) targetTrack()].name;
    const auto text = typing.toggle (lane);
    // Sent without notification, so showing the new state does not fire the button's click
    // handler.
    if (keys != nullptr)
        keys->setToggleState (typing.typingOn, juce::dontSendNotification);
    context.status().set (text);
}

bool TypingDesk::releaseKeysUp()
{
    if (typing.heldTypingKeys.empty())
        return false;
    return typing.releaseKeysUp ([] (int code) { return juce::KeyPress::isKeyCurrentlyDown (code); });
}

void TypingDesk::panic() { context.status().set (typing.panic()); }
void TypingDesk::setVelocity (int velocity) { typing.typingVelocity = juce::jlimit (12, 127, velocity); }

void TypingDesk::setOctave (int baseNote)
{
    typing.typingOctave = juce::jlimit (12, 96, baseNote);
    if (keys != nullptr)
        keys->repaint();
}
} // namespace mivodaw::commands
