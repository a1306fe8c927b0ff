#pragma once
// One-click requests the producer serves with its own tools, without model
// tokens: the verb and colour buttons, restyle, section energy, keeping a
// jam take, picking a variant, humming a topline, making a track, the empty
// chat's start cards and turning an audio track into MIDI. Each builds the
// fields of one request for the request channel, then reports in the status
// line and the transcript. None starts a run; none waits behind one. A
// request the channel dropped or could not write reports nothing more (the
// channel said why), and a kept jam take stays for another try.
// Message thread.
#include "agentlink/AgentHooks.h"
#include "agentlink/RequestChannel.h"
#include "song/Song.h"
#include <functional>

namespace mivodaw
{
class AgentVerbs
{
public:
    struct Button
    {
        const char* label;
        const char* word;   // the verb, or the colour word
        bool guarded;
        const char* tooltip;
    };
    // The verb buttons and the colour buttons, in their order.
    static const std::vector<Button>& verbButtons();
    static const std::vector<Button>& colourButtons();

    struct StartCard
    {
        const char* title;
        const char* tooltip;
    };
    static const std::vector<StartCard>& startCards();

    static constexpr const char* restyleTooltip =
        "RESTYLE: morph THIS song to the genre picked in the genre box - every note stays, the sound and feel swap (zero tokens)";
    static constexpr const char* keepJamTooltip =
        "merge the kept take INTO this song as jam: lanes - lands as a proposal you accept or reject";
    static constexpr const char* makeTooltip =
        "MAKE: turn the selected track's AUDIO into editable MIDI (the opposite of HUM; zero tokens). shift+click = "
        "SPECTRAL CAPTURE: reconstruction MIDI + byte-exact residual (docs/SPECTRAL_CAPTURE.md)";
    static constexpr const char* humTooltip = "sing a wordless topline over the lead (zero tokens)";
    // What a verb that would land as a proposal logs while a take waits on
    // the stand; a hand edit refused then shows the same words in the status
    // line (or logs the same line).
    static constexpr const char* pendingTakeText = "resolve the pending take first (KEEP/PASS)";
    static inline const juce::String pendingTakeLine { juce::String ("[ui] ") + pendingTakeText };

    AgentVerbs (RequestChannel&, AgentHooks&);

    // Whether a take is on the stand, and whether a fresh proposal waits on disk.
    std::function<bool()> takePending, freshProposal;

    // The genre chooser: its selected id (1 is "(auto)") and its text.
    std::function<int()> genreId;
    std::function<juce::String()> genreText;

    // The newest kept live-jam take; cleared once sent.
    juce::String keptJamTake;

    // Each answers whether its request was written (then the transcript
    // has the user's line and the chat shows the producer working).
    bool verb (const juce::String& verb, const juce::String& label, bool guarded);
    bool colour (const juce::String& word, const juce::String& label);
    // To the genre chooser's text, or the genre given; "(auto)" and empty
    // are no target.
    bool restyle();
    bool restyle (const juce::String& genre);
    void intensify (const juce::String& section, float amount);
    void keepJam();
    void pickVariant (const juce::String& label);
    void humTopline();
    void makeTrack();
    // A new project's first take, asked for unasked (ui.json "birthOnNew"):
    // the chat says so, then "make_track" goes out as MAKE sends it. False
    // when the request was dropped or not written.
    bool firstTakeOfNewSong();
    static constexpr const char* firstTakeLine = "a first take is being born, unasked - KEEP it, PASS it, or comp it down when it lands";
    void startCard (int index);
    void audioToMidi (const Song& song, int rollTrackIndex, bool lossless);

private:
    bool guardBlocks();
    // "\"genre\": <the chooser's text>, " while a genre is chosen, else nothing.
    juce::String genreFields() const;
    void userLine (const juce::String& text);

    RequestChannel& requests;
    AgentHooks& hooks;
};
} // namespace mivodaw
