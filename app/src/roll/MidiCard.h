#pragma once
// The MIDI card the chat shows for one track of a take: a small hardware
// panel with a status lamp, the track's name, the counts of added and removed
// notes, the change lines as tags, a motion strip for automation lanes, a
// still view of the track's notes with the take's added and removed notes,
// and, once settled, a tick (kept) or a cross (passed). The frame's colour
// follows the refresh mode while the card is live. The notes are drawn by an
// embedded piano roll, compact and read-only, bound to the card's own
// one-track song; a right-click on a take note there holds it back while the
// card is live. Clicks on the title and the hear button, and the pointer
// entering or leaving, go to the card's actions. Message thread.
#include "roll/PianoRollEditor.h"
#include "studio/TakeCards.h"
#include <optional>

class MidiCard : public mivodaw::studio::TakeCardView
{
public:
    MidiCard();
    ~MidiCard() override;

    juce::Rectangle<int> playButton; // written by paint; empty when not drawn
    static constexpr juce::uint32 glowMs = 520; // how long a new note's ring lasts
    // A new note's ring at an age: how far it stands off the note (px) and
    // its alpha; none once it aged out.
    struct Ring
    {
        float grow = 0, alpha = 0;
    };
    static std::optional<Ring> ringAt (juce::uint32 ageMs);

    int rollWidth() const override { return rollArea().getWidth(); }
    // The state changed: the roll is bound again to a fresh copy of the
    // card's track and its take notes, laid out and repainted.
    void stateChanged() override;

    // The embedded roll and the song it is bound to: the card's one track
    // with its song's tempo, key, length, meter and sections; and the take's
    // notes of it (added, removed).
    PianoRollEditor roll;
    mivodaw::Song cardSong;
    mivodaw::TrackChanges cardChanges;

    // The area the roll takes (below the title row and motion strip).
    juce::Rectangle<int> rollArea() const;
    // The status colour: the verdict's, else the mode's.
    juce::Colour statusColour() const;

    // The index among the roll's added notes of the take note under a point
    // of the card (-1: none).
    int addedNoteAt (juce::Point<float>) const;
    // A note's box in the card (empty when the roll shows no row for it or
    // it lies outside the roll's view).
    juce::Rectangle<float> noteBoxInCard (const mivodaw::SongNote&) const;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    bool rollShown() const;
    void bindRoll();
    void fitOnce();
    void paintHeader (juce::Graphics&, float w, float h);
    void paintMotion (juce::Graphics&, float w);

    JUCE_DECLARE_NON_COPYABLE (MidiCard)
};

namespace mivodaw::roll
{
// Drops a MIDI card's note hits older than 520 ms; true when any went.
bool dropOldHits (std::vector<juce::uint32>& hitTimes, juce::uint32 now);
} // namespace mivodaw::roll
