#pragma once
// The hear strip: a band under the lanes showing what the hearing tool finds
// in a song, a take or an export: a level heat map per time column, onset
// marks, bar lines, the playhead and a caption, with the ears panel at its
// left. Its "hear" thread runs the tools; a song without audio is rendered
// first. A press seeks the transport.
//
// Threads: every feeding operation, the painter and the mouse run on the
// message thread; the worker takes the pending job and stores its result
// under `lock`, and publishes the tool it waits on as `running`, so that a
// newer request, a reset, a sketch or the destructor kills it. A job whose
// generation is no longer current is dropped.
#include "base/ChildProcess.h"
#include "ears/HearRules.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <utility>
#include <vector>

namespace mivodaw
{
class HearStrip : public juce::Component, public juce::Thread
{
public:
    HearStrip();
    ~HearStrip() override;

    // Hooks the owner sets once.
    std::function<void (double fraction)> onSeekFraction; // a press without the song: 0..1 of the heard audio
    std::function<void (double beat)> onSeekBeat;         // a press over the song: a song beat
    std::function<double (double seconds)> secondsToBeats;
    std::function<double (int barLine)> beatOfBar; // the beat bar line n stands at (after n whole bars)

    // Owner's state (message thread only).
    double songLengthBeats = 0.0;
    int earsWidth = 0;

    juce::CriticalSection lock; // recursive: the seek hooks run under it
    base::ChildProcess* running = nullptr;
    juce::File pendingAudio, pendingSong;
    const juce::File renderOut;
    juce::File root;
    juce::int64 generation = 0;
    double requestBpm = 0.0;
    juce::String caption;

    double windowStart = -1.0, windowEnd = -1.0; // message thread only
    double playhead = -1.0;                      // message thread only

    double durationSeconds = 0.0;
    double tempo = 0.0;
    std::vector<std::vector<int>> grid;
    std::vector<int> onsets;

    // Hears the audio when it exists as a file (the running tool is killed).
    void request (const juce::File& audio, const juce::String& caption, const juce::File& root, double bpm);
    // Renders the song file first, then hears the render.
    void requestRender (const juce::File& song, const juce::String& caption, const juce::File& root, double bpm);
    // Back to the empty state under a new caption; a running tool is killed.
    void reset (const juce::String& caption);
    // A picture handed over whole (the take drawn from its notes); it wins
    // over any hearing still running.
    void setSketch (std::vector<std::vector<int>> grid, std::vector<int> onsets, double durationSeconds, double tempo,
                    const juce::String& caption);

    // Plain stores; the owner repaints.
    void setSongLength (double beats) { songLengthBeats = beats; }
    void setVisibleWindow (double start, double end)
    {
        windowStart = start;
        windowEnd = end;
    }
    // The playhead's place as a fraction (below 0: hidden). While the strip
    // shows a picture, where it was and where it is are asked to repaint: the
    // strip's kept picture follows it column by column.
    void setPlayhead (double fraction);
    void setEarsWidth (int pixels) { earsWidth = pixels; }
    // The pulse's feed: the song's length (repainted when it moved) and the
    // playhead at `beat` while playing, hidden while stopped; a move under
    // 0.0005 of the song is not followed.
    void follow (double lengthBeats, bool playing, double beat);
    // The canvas's feed after each sync: the song's length (over half a
    // beat) and the part of it on show as fractions ((-1, -1) all of it),
    // each repainted when it moved (a window by 0.0005 of the song or more).
    void followCanvas (double lengthBeats, std::pair<double, double> shownWindow);

    // Whether a picture is shown (the grid is not empty).
    bool hasPicture() const;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void run() override;

    void paintEarsPanel (juce::Graphics&, juce::Rectangle<float> panel);
    // All that the paint reads for the ears panel's pixels (left of the plot):
    // the size, the panel's width, the caption and the heard state and its
    // text's inputs. Equal looks paint the panel the same (the backdrop under
    // an opaque strip aside, which its host stamps).
    std::uint64_t earsPanelLook() const;

private:
    bool runOneJob();
    // Starts the tool (unless the job went stale), reads its output (into
    // `output` when given, at most the cap) and waits for it; false when the
    // job is to be dropped.
    bool runTool (const juce::StringArray& argv, juce::int64 job, juce::String* output);
    bool jobIsStale (juce::int64 job);
    void killRunning(); // under the lock
    void startJob (const juce::File& audio, const juce::File& song, const juce::String& caption, const juce::File& root, double bpm);
    void paintResult (juce::Graphics&, float x0, float y0, float W, float H, bool panel);
    void paintEmpty (juce::Graphics&, float x0, float y0, float W, float H, bool panel);
    void paintCaption (juce::Graphics&, float x, float y, float maxWidth, float intensity);

    JUCE_DECLARE_WEAK_REFERENCEABLE (HearStrip)
    JUCE_DECLARE_NON_COPYABLE (HearStrip)
};
} // namespace mivodaw
