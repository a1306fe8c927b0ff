#pragma once
// What the band tool's event lines do to the jam: the session's tempo and
// length, each rendered phrase queued and shown, punches placed inside their
// phrase, the band's decisions and vibe changes shown. The program's side
// effects go through the hooks the owner binds, so the rules run without a
// window, a device or a tool.
#include "live/JamEventLine.h"
#include "live/JamStrip.h"
#include <juce_core/juce_core.h>
#include <functional>
#include <string>
#include <vector>

namespace mivodaw::live
{
class JamExchange
{
public:
    static constexpr int maxPhrase = 4096;

    struct Scheduled
    {
        double startBeat = 0.0;
        double bars = 0.0;
    };

    // Bound by the owner.
    std::function<bool (const juce::File&, double seconds)> loadPhrase;                   // queue a phrase
    std::function<bool (int phrase, const juce::File&, double fraction, double seconds)> loadPunch;
    std::function<void (const juce::String&)> status;  // the status line
    std::function<void (const juce::String&)> log;     // the transcript's log line
    std::function<void (const juce::String&)> chat;    // a band line in the chat
    std::function<void()> firstPhrase;                 // the first phrase is queued
    std::function<juce::String()> vibeShown;           // the vibe box's text
    std::function<void (const juce::String&)> showVibe; // select it, no notification
    std::function<void (const juce::File&)> done;      // the session song to keep

    JamStrip* strip = nullptr;
    double bpm = 120.0; // kept between sessions
    double expectedSeconds = 0.0;
    std::vector<Scheduled> schedule;
    bool sawPhrase = false;

    // Clears what one session gathered (the tempo stays).
    void reset();
    // One whole line of the event file.
    void handleLine (const std::string& line);
    // The new lines of one poll, in order; the status shows the last one's text.
    void handleLines (const std::vector<std::string>& lines);

private:
    JamEventLine event; // the line being handled (its storage kept between lines)
    bool quiet = false, statusSeen = false;
    bool showStatus();
    void session (const JamEventLine&);
    void phraseReady (const JamEventLine&);
    void punchReady (const JamEventLine&);
    void decide (const JamEventLine&);
    void vibeChange (const JamEventLine&);
};
} // namespace mivodaw::live
