#pragma once
// The hear strip: tempo, grid and onsets of a rendered file, from an
// analysis tool. A stub until the reference-listening issue builds it: it
// takes requests and keeps the last one.
#include "studio/PanelContext.h"
#include "theme/WindowBackdrop.h"
#include <juce_gui_basics/juce_gui_basics.h>

namespace mivodaw
{
class HearStrip : public juce::Component
{
public:
    explicit HearStrip (studio::PanelContext&);
    ~HearStrip() override;

    struct Request
    {
        juce::File file;
        juce::String label;
        juce::File projectRoot;
        double bpm = 0.0;
    };
    // The canvas: the song's length, the visible window as fractions of it
    // ((-1, -1): practically all of it), and the lane headers' width.
    double songLengthBeats = 0.0;
    double visibleFrom = -1.0, visibleTo = -1.0;
    int plotInset = 210;
    // The playhead as a fraction of the song (-1: not playing), written under
    // the lock: the analysis thread reads it.
    juce::CriticalSection lock;
    double playheadFraction = -1.0;
    std::vector<float> analysis;                  // the analysed curve; empty: nothing analysed yet
    double zoomStart = -1.0, zoomEnd = -1.0;      // the plot's zoom window as fractions; start < 0: none

    Request lastRequest;       // the audio last asked for (its file empty after a render request)
    Request lastRenderRequest; // the song file last asked to be rendered first (empty after an audio request)
    int requestCount = 0;

    // A picture of the audio handed over whole, under `lock` (the take's
    // sketch before its render exists): band rows (row 0 the lowest) and the
    // onset envelope, each 0..9 per column; the source file is none for a
    // sketch. `resultCount` counts the hand-overs.
    std::vector<std::vector<int>> bandLevels;
    std::vector<int> onsetEnvelope;
    double durationSeconds = 0.0, resultBpm = 0.0;
    juce::String resultTitle;
    juce::File resultSource;
    int resultCount = 0;

    // Hooks the window fills (each may be empty until then).
    std::function<void (double bar)> auditionFromBar, auditionFromBarAlt;
    std::function<double (double seconds)> secondsToSongBeat;
    std::function<double (int bar)> barToSongBeat;

    // Queues the file for analysis when it exists.
    void request (const juce::File& audio, const juce::String& label, const juce::File& projectRoot, double bpm);
    // Queues a song file that has no render yet: rendered first, then analysed.
    void requestRender (const juce::File& songFile, const juce::String& label, const juce::File& projectRoot, double bpm);

    void paint (juce::Graphics&) override;
    theme::BackdropPicture picture; // as painted; on the window's backdrop while the window marks it opaque

private:
    studio::PanelContext& context;

    JUCE_DECLARE_NON_COPYABLE (HearStrip)
};
} // namespace mivodaw
