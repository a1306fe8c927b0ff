#pragma once
// The live jam as the window runs it: the JAM button's four states (idle,
// armed for the next bar, running, ending), the band tool started with its
// command line and drained, its event file read as it grows, the band's
// phrases queued in the jam player, the end asked for through the stop file
// (or the session thrown away on a second press), and the finished session
// kept as a new songs/jam_<genre>_<n>.json.
//
// Everything the window shows goes through the hooks it binds (each may be
// empty) and the view's layout request, so the session runs in tests
// without a window. Message thread; the player's render is the only part on
// the audio thread.
#include "live/JamExchange.h"
#include "live/JamPlayer.h"
#include "live/JamRules.h"
#include "live/PlayedNotes.h"
#include "studio/PanelContext.h"
#include <memory>

namespace mivodaw::live
{
class JamSession
{
public:
    enum class State
    {
        idle,
        armed,
        running,
        ending
    };
    static const char* buttonText (State);

    // The tool runs on the agent link's jam process and drain; `notes` is
    // the human-notes file the live inputs append to while the band plays.
    JamSession (studio::PanelContext&, const juce::File& projectRoot, JamStrip&, JamNotes&);
    ~JamSession();

    // Bound by the window.
    std::function<void (const juce::String&)> status;     // the status line
    std::function<void (const juce::String&)> showButton; // the JAM button's text
    std::function<juce::String()> genreBoxText, vibeBoxText, songGenreBoxText;
    std::function<double()> bandLevel;                    // the band level slider
    std::function<void (const juce::String&)> showVibe;   // select it, no notification
    std::function<bool()> micSeatOn;
    std::function<void()> rescanSongs;                    // the song box and the project rail
    std::function<void (double offsetBeat)> startAudioEar;
    std::function<void()> stopAudioEar;
    std::function<void (JamPlayer&)> playerMade;          // the band level reaches its gain

    // Tests: the player renders only when asked, attached to no device.
    bool offlinePlayer = false;

    State state();
    // The JAM button, the menu item and the controller's jam button.
    void toggle();
    // Starts now (the transport stopped, no edit, or the armed bar reached).
    void start();
    // Every tick: starts an armed jam when its bar is reached.
    void armCheck();
    // 7.5 times a second: the tool's new events, its end, the salvage.
    void poll();
    // The finished session's song becomes a jam_ take (refused outside songs/).
    void keepTake (const juce::File& sessionSong);
    // The vibe box changed by hand: a running band bends to it.
    void vibeChosen (const juce::String& vibe);
    // The player, made on the engine's device the first time.
    JamPlayer* ensurePlayer();

    std::unique_ptr<JamPlayer> player; // kept between sessions
    JamExchange exchange;
    double armBeat = -1.0;
    bool running = false, ending = false, concluded = false;
    juce::int64 startMs = 0;
    juce::uint32 firstPhraseMs = 0;
    juce::String genre;
    juce::File liveFile, humanFile, stopFile, vibeFile;
    juce::StringArray lastCommand; // the arguments of the last start

private:
    juce::File songsFolder() const { return root.getChildFile ("songs"); }
    void say (const juce::String& text) const;
    void button (State) const;
    void chatLine (const juce::String& text, const juce::String& who) const;
    void stopEar() const;
    void releaseDrain();
    void readEvents();
    void requestEnd();
    void discard();
    void sessionDone (const juce::File& song);
    void finishSession();

    studio::PanelContext& context;
    const juce::File root;
    JamStrip& strip;
    JamNotes& notes;
    EventTail tail;

    JUCE_DECLARE_NON_COPYABLE (JamSession)
};
} // namespace mivodaw::live
