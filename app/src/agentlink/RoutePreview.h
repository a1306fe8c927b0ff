#pragma once
// The ask routing preview: while the user types, the window asks the local
// parse server whether the ask compiles at once (route "instant", no model)
// or goes to the producer model (route "cloud"). A request goes out once the
// typing pauses for 350 ms, as parse_preview_req.json in the exchange folder
// (keys "seq", "song", "text", written whole); the server answers in
// parse_preview_out.json with the request's "seq". Only the answer to the
// newest request counts, so a slow answer to an older text never shows.
// Message thread.
#include <juce_core/juce_core.h>
#include <functional>
#include <optional>
#include <vector>

namespace mivodaw
{
struct RouteAnswer
{
    juce::String route, summary, why, track;
};

// How the Send button and the status line show a route.
struct RouteLook
{
    juce::String sendText;   // "INSTANT" or "Send"
    bool green = false;      // the button's colours turn green (instant)
    juce::String tooltip;
    std::optional<juce::String> status; // empty: the status line is left alone
};
RouteLook routeLook (const RouteAnswer&);

class RoutePreview
{
public:
    static constexpr juce::uint32 debounceMs = 350;

    juce::File exchangeDir;
    std::function<juce::uint32()> nowMs;          // the millisecond counter
    std::function<void (const juce::String&)> log; // one line about an answer file that is refused

    bool enabled = false;
    int seq = 0;
    juce::uint32 dueMs = 0; // 0: no request due
    juce::int64 outTime = 0;
    juce::String route;     // of the last answer shown
    juce::String litTrack;  // the track the last instant answer lit

    juce::File requestFile() const { return exchangeDir.getChildFile ("parse_preview_req.json"); }
    juce::File answerFile() const { return exchangeDir.getChildFile ("parse_preview_out.json"); }

    // A prompt edit: the next request is due 350 ms from now (while enabled).
    void promptEdited();

    // Writes the due request, then reads a changed answer file. Answers the
    // lamp updates to apply in order: four empty texts when the request's
    // text is blank, then the answer to the newest request.
    std::vector<RouteAnswer> poll (const juce::String& songName, const juce::String& promptText);

    // The request's text: indented, CR LF line ends.
    static juce::String requestText (int seq, const juce::String& song, const juce::String& text);

    // Applying an answer: the lit track (the answer's track for "instant",
    // else empty) and whether it changed, and the look unless a run is active
    // (the Send button reads "Stop" then).
    struct Lamp
    {
        bool litChanged = false;
        std::optional<RouteLook> look;
    };
    Lamp lamp (const RouteAnswer&, bool runActive);

    // Whether a lane with this track name is lit.
    bool laneLit (bool validTrack, const juce::String& trackName) const
    {
        return validTrack && litTrack.isNotEmpty() && trackName == litTrack;
    }

private:
    std::optional<RouteAnswer> readAnswer();
};
} // namespace mivodaw

namespace mivodaw
{
// The routing lamp's self-test: with sequence 7 current, an instant answer
// for "mute the hats" on track "bass", then a cloud answer, then a stale
// answer to request 6, each written to the answer file and polled. The
// window applies each answer (`apply`) and reports its Send button text,
// status line and whether its second lane is lit (false with fewer than
// two). Answers the result line ("[routelamp] instant=1 cloud=1
// stale_ignored=1 glow=1,1 ok=1") and deletes the answer file.
struct RouteLampProbe
{
    std::function<void (const RouteAnswer&)> apply;
    std::function<juce::String()> sendText, status;
    std::function<bool()> secondLaneLit;
    std::function<int()> laneCount;
};
juce::String routeLampSelfTest (RoutePreview&, const RouteLampProbe&);
} // namespace mivodaw
