#pragma once
// The tune lab's plain state and its work: the panel under the arrangement
// shows this state (roll/TunePanel), and TUNE runs the tune job
// (agentlink/TuneJob) on the first audio clip of the roll's track. A job
// that succeeds becomes one undo step (studio/TuneApply); a job that ends
// while another song is open changes nothing. Message thread.
#include "agentlink/TuneJob.h"
#include "studio/PanelContext.h"
#include <functional>

namespace mivodaw::studio
{
struct TuneStyle
{
    const char* label;
    const char* name;
    float strength; // set by a click on the style's chip
};
inline constexpr TuneStyle tuneStyles[4] { { "TRANSPARENT", "transparent", 0.6f },
                                           { "NATURAL", "natural", 0.85f },
                                           { "HARD", "hard", 1.0f },
                                           { "T-PAIN", "tpain", 1.0f } };

struct TuneLabState
{
    int scroll = 0;            // report rows scrolled past
    juce::String trackName;    // the track under tuning
    juce::String region;       // "b<start>-<end>", empty for the whole take
    juce::StringArray guideNames;
    juce::var report;          // the last finished job's report; void until one finished
    bool hasClip = false, running = false, wetEars = false, liveOn = false, tuned = false;
    int style = 1;             // index into tuneStyles
    int guideIndex = -1;       // into guideNames; -1: the song's chords guide
    float strength = 0.85f;
    float phase = 0.0f;        // 0..1 while a job runs

    juce::String styleName() const { return tuneStyles[juce::jlimit (0, 3, style)].name; }
    juce::String guideName() const { return juce::isPositiveAndBelow (guideIndex, guideNames.size()) ? guideNames[guideIndex] : juce::String(); }
    // The LIVE retune time of the style: 4 ms for HARD and T-PAIN, 40 for the others.
    double liveRetuneMs() const { return style >= 2 ? 4.0 : 40.0; }
};

// "b" + start + "-" + end (short number forms: b16-32, b4.5-8) for a loop
// whose end is after its start and whose start is at least 0, else empty.
juce::String tuneRegionText (double loopStart, double loopEnd);

class TuneLab
{
public:
    TuneLab (PanelContext&, juce::File projectRoot);

    TuneLabState state;
    bool open = false; // the lab is open (it shows while neither the roll nor the live grid does)

    // The window's side: the roll's track, scheduling, the panel's repaint,
    // the lanes after a tuning. Every hook may be empty.
    std::function<int()> rollTrack;
    std::function<void (int ms, std::function<void()>)> later;
    std::function<void()> repaint;
    std::function<juce::String()> python; // an interpreter in place of the project's own (tests)

    // The interpreter the tune job runs under: the project's own (its
    // virtual environment's, else "python3") unless `python` names another.
    juce::String interpreter() const;

    // Opens the lab on the roll's track: false ("tune lab: no tracks") for a song without tracks.
    bool openLab();
    void closeLab() { open = false; }
    // The track fields again, from the roll's track as the song is now.
    void refresh();

    // TUNE: saves the song and starts the job; nothing while a job runs, with
    // no song open or no track.
    void runTune (const juce::String& style, float strength, bool wetEars, const juce::String& guideTrack, bool useRegion);
    // One poll of the running job (scheduled every 500 ms by runTune).
    void pollTune (const juce::String& style, const juce::String& sourceText);

    TuneJob& job;

private:
    PanelContext& context;
    const juce::File root;
    int tuneTrackIndex = 0;
    juce::String tuneSongName; // the song the job was started for

    int trackIndex() const;
    void status (const juce::String& text) { context.session().setStatus (text); }
    void notifyError (const juce::String& title);
    void schedulePoll (const juce::String& style, const juce::String& sourceText);
};
} // namespace mivodaw::studio
