#pragma once
// The window's header: the transport plate, the status label, the master
// meters and the toolbar row's controls, with the controls the toolbar
// keeps for the talkback row, the live jam column and the take review. It
// binds itself: the transport's buttons and displays to the engine link and
// the window's actions, the undo buttons, the tempo and swing readouts and
// the save chip to the song session (through its listeners), the status
// label to the status line, and the meters, stepped by the pulse, to the
// master output.
//
// It is no component: its widgets are the window's children (the window
// adds them in its own stacking order, seats them with its layout pass and
// paints the header under them). What only the window knows (the stage, the
// lane stack, the pages, the ears tap on the master chain) it is told
// through the few hooks below. Message thread.
#include "header/HeaderButtons.h"
#include "header/HeaderLayout.h"
#include "header/HeaderMeters.h"
#include "header/HeaderWidgets.h"
#include "header/MachineReadouts.h"
#include "header/OutputMeter.h"
#include "header/PortalFoot.h"
#include "header/StatusLabel.h"
#include "header/ToolbarControls.h"
#include "header/TransportLCD.h"
#include "header/ViewSwitch.h"
#include "header/XrunChip.h"
#include "studio/JamEarSeat.h"
#include "studio/PanelContext.h"
#include "studio/Pulse.h"
#include "studio/ServiceWatches.h"
#include "studio/WindowActions.h"
#include "theme/Spectrum.h"
#include "theme/SpectrumAnalysis.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

namespace header
{
class HeaderBar
{
public:
    // `window`: the component the widgets sit in and that paints the header;
    // `seats`: where its layout pass put the header's parts.
    HeaderBar (mivodaw::studio::Studio&, mivodaw::studio::WindowActions&, juce::Component& window, const HeaderLayout& seats);

    //==============================================================================
    // Transport plate and toolbar row.
    IconButton playButton { "Play", 0 }, recButton { "Rec", 1 }, loopButton { "Loop", 2 }, undoButton { "Undo", 3 },
        redoButton { "Redo", 4 }, homeButton { "Return to zero", 5 }, backBarButton { "Back one bar", 6 },
        forwardBarButton { "Forward one bar", 7 };
    TrimKnob clickKnob;
    JogWheel jogWheel;
    juce::Label jogLabel { "jog", "JOG" }; // the wheel's name, left of it on the hear strip
    PortalFoot portalFoot;
    TrimKnob gridKnob;
    juce::TextButton dimButton { "DIM" }, peakResetButton { "PK" }, addTrackButton { "+ Track" }, exportButton { "Export" },
        historyButton { "History" }, agentButton { "Agent" }, connectButton { "Connect" }, roomButton { "ROOM" },
        libraryButton { "Files" }, presetRailButton { "Sounds" }, keyButton { "Key" }, acctButton { "Acct" },
        newSongButton { "+ NEW" }, tapButton { "TAP" };
    ViewSwitch viewSwitch;
    TransportLCD transportLcd;
    juce::ComboBox snapBox;
    GearButton gearButton;
    BpmLabel bpmLabel;
    StatusLabel statusLabel;
    RClickButton clkButton { "CLK" }, keysButton { "KEYS" };
    juce::Slider swingSlider;
    SaveChip saveChip;
    ToolbarControls toolbar;

    // The machine's line the transport display shows beside the status label
    // ("A minor · 4/4 · 48k·256"); the display is refreshed when it changes.
    juce::String statusText;
    void showMachineLine (const juce::String& line);

    //==============================================================================
    // The master output's live measurements: the spectrum from the ears tap on
    // the master chain, the output meter and needle, the XRUN chip.
    mivodaw::SpectrumAnalyser spectrum;
    std::vector<float> mono;
    mivodaw::SpectrumQuiet spectrumQuiet; // the last silent frame the analysis saw
    bool spectrumResting = false;         // nothing on show draws the bands: the analysis waits, cleared
    OutputMeter outputMeter;
    VuUnderPicture vuUnderPicture; // what lies under the output needle, kept (HeaderMeters.h)
    XrunChip xrunChip;

    // What only the window knows: whether a page that draws the bands is on
    // show (the factory, the mixer, the docked mixer). The bands read the
    // ears tap through the studio (bridge/MasterTap).
    std::function<bool()> bandPageShown;

    //==============================================================================
    // The wiring, in the window's order: the transport and the status line
    // first, the producer's controls and rails, then the transport plate's
    // controls, the live jam column and the save chip.
    void bindTransport();
    void bindProducerControls();
    void bindRailsAndMonitors();
    // What of the toolbar reaches the window's own parts, and the window's
    // steps that run inside the header's order (each step may be empty).
    struct WindowSeams
    {
        std::function<void()> flushLayout; // the window's pending layout, run now
        std::function<void()> settle;      // between the producer's controls and the rails
        std::function<void()> rowButtons;  // between the rails and the pad bank
        std::function<void()> masterPot;   // after the pad bank
        juce::Component& hearStrip;        // the jog wheel sits on its ears panel
        std::function<std::uint64_t()> backdropStamp, hearStripLook;
        std::vector<const juce::Component*> bandPages; // the pages that draw the spectrum's bands
    };
    // The producer's controls, the rails and the pad bank, with the agent
    // button's relayout (hiding the producer column while the stage shows
    // lowers the stage first), the jog wheel painting the hear strip under
    // its own while the window marks it opaque, and the band pages'
    // visibility within the window as bandPageShown.
    void bindWithWindow (WindowSeams);
    void bindTransportPlate();
    void bindJamColumn();
    // The mic seat's MIC button goes off (without notification) when the ear ends.
    void bindMicSeat (mivodaw::studio::JamEarSeat&);
    void bindSaveChip();
    // The top-level window's title for the song `name` ("MIVO DAW - <name>");
    // nothing while the window stands alone, with no frame around it.
    void titleWindow (const juce::String& name);
    // A song opened: the genre box shows the genre kept for it (quietly), and
    // the window's operations know where that genre came from.
    void bindGenreRestore();
    // The hints, titles and style IDs of the table (ControlHints.h), over
    // the controls it names: the header's and the window's song box (the
    // table names it too; the header keeps where it is).
    void applyControlHints (juce::Component& songBox);
    // A control of the table by its member name; null for another name.
    juce::Component* controlNamed (const juce::String& name);

    // The socket row's hooks (HeaderSockets.cpp). The bridges socket opens
    // what the Connect button opens and the LINK lamp counts the engine's
    // peers; the sync source is the connector bay's and the MIC the voice
    // mic's, reached through the seams (each may be empty).
    struct SyncSeams
    {
        std::function<int()> mode;             // 0 INT, 1 LINK, 2 CLK
        std::function<void (int source)> setMode;
    };
    void bindSocketRow (mivodaw::studio::HookRegistry&, SyncSeams);
    // The same with the sync lamps on the window's operations: the source the
    // live side follows, chosen through setSyncSourceAction.
    void bindSocketRow (mivodaw::studio::HookRegistry&);
    struct MicSeams
    {
        std::function<void()> toggle; // as a click on the mic button
        std::function<bool()> hot;    // the voice mic is live
    };
    void bindSocketMic (mivodaw::studio::HookRegistry&, MicSeams);
    // The same with the MIC on the voice mic the producer's desk binds (the
    // window's operations' prompt hooks).
    void bindSocketMic (mivodaw::studio::HookRegistry&);
    // The pad bank's arrows step the pad page over the scenes of the song the
    // live grid shows (the window's operations know it).
    void bindPadBank();

    // The tempo (the take's while it is heard) and the swing as the song has them.
    void refreshReadouts();
    // The window's operations refresh the readouts and the song summary
    // under the navigator (`summary`) after a change that moves them
    // (a tempo taken from outside gear, for one); the summary follows every
    // song put in place and every edit that remakes the lanes, and the
    // lanes' canvas runs its follower (the operations' `panelLinks`).
    void bindSongReadouts (juce::Label& summary);
    // The song summary under the navigator (`summary`) as its follower: made
    // again when the song on show's seconds, bars or track count moved, or
    // when another step wrote the label. The canvas runs it after each
    // navigator refresh.
    std::function<void()> songSummaryFollower (juce::Label& summary);
    struct SummaryInputs
    {
        int seconds = -1;
        double bars = -1.0;
        int tracks = -1;
        bool operator== (const SummaryInputs&) const = default;
    } summaryShown; // what the summary was last made from
    juce::String summaryText;
    void refreshTempoReadout();
    // The Loop button follows the transport's loop switch (without its action).
    void followLoop();

    // Seats the header's widgets where the window's layout put them.
    void place();

    //==============================================================================
    // Pulse steps. addDuties gives the pulse the header's own: the jog wheel,
    // the spectrum (while `windowShown` says the window is on screen), the
    // output needle, the page switch's and the socket row's polls.
    void addDuties (mivodaw::studio::Pulse&, std::function<bool()> windowShown);
    void jogWheelStep();
    // Every other tick while the window shows: the bands analysed from the tap,
    // or at rest (cleared) while nothing on show draws them.
    void spectrumStep (int n, bool windowShown);
    bool spectrumOnShow() const;
    void needleStep (int m);
    void pollEarsChip();
    // Twice a second: the title of the document window the header's window
    // sits in (windowTitleText of the session's song, set only when it
    // changed), then the save chip's flash while it shows.
    void addTitleDuty (mivodaw::studio::Pulse&);
    void titleStep();
    juce::String windowTitle; // the title last set

    //==============================================================================
    // The header's watches on the machine and the song file (HeaderWatches.cpp):
    // the strip's readouts of memory, disk (the project root's) and device,
    // a song file another window wrote (the save chip flashes when it is
    // taken), the gear button while `agentBusy` changes, the XRUN chip after
    // the agent's polls, and the header's steps on the engine's side of each
    // tick (the transport display, the play button's glow, the machine line,
    // the LINK and CLK lamps, the grid knob, the running jobs' buttons).
    void addWatchDuties (mivodaw::studio::Pulse&, mivodaw::studio::ServiceWatches&, juce::File projectRoot,
                         std::function<bool()> agentBusy);
    void machineReadoutsStep();
    void crossWindowSync();
    void engineSideStep (int m, bool playing);
    HeaderLamps lamps() const;
    MachineReadouts machine;
    StatusLineInputs statusLineInputs;
    HeaderLamps lampsShown;
    bool gearShownBusy = false; // the agent's run as the gear button last showed it

    // The header's items in the command table (HeaderCommands.cpp): a new
    // song, the loop, and the toolbar's rail and dock toggles; the sounds
    // rail's caption (its count of sounds) is the browser's.
    void registerCommands (mivodaw::studio::CommandTable&, std::function<juce::String()> soundsRailCaption);

private:
    mivodaw::studio::PanelContext& context;
    mivodaw::studio::WindowActions& actions;
    const mivodaw::studio::AgentRun& agentRun; // the producer's run: the gear looks busy while it goes
    juce::Component& window;
    const HeaderLayout& seats;
    std::vector<mivodaw::studio::Connection> listening;
    juce::File machineRoot; // the disk the strip's readout measures
    juce::Component* songBox = nullptr; // the window's song box, once the hints are applied

    void bindSnapBox();
    void bindModelBox();
    void bindLabChips();
};
} // namespace header
