#pragma once
// The browser's desk: the rail's lists (read from the project, the engine's
// plug-ins, the songs folder and its catalogue), the song box's songs, the
// library's placements from the rail, the crate menu and its audition, the
// roll's pocket (its ticks through the window's operations), the Sounds
// rail, the chord vote and the loop lab's cards. It binds itself to the
// services and the window's operations (a rail item added as a track goes
// through the track desk's rail door), works the header's rail buttons and
// asks the view's layout request itself when its cards or the rail come or
// go. The live grid it asks of the view (the view keys open it), a vote that
// found chords it tells the song session (the ruler and the roll follow),
// and the built-in designs' names it reads from the studio's catalogue; the
// seams below stand in for the engine's and the catalogue's lists in tests
// and may be empty. Message thread.
#include "base/ProjectPaths.h"
#include "browser/LibraryOps.h"
#include "studio/WindowActions.h"
#include <juce_gui_basics/juce_gui_basics.h>

class BrowserRail;
class SongPickBox;

namespace mivodaw
{
class PresetBrowser;
} // namespace mivodaw

namespace mivodaw::browser
{
struct SongFileEntry;

// The header's buttons the desk works: the Files button (on: the rail is
// laid out on show), the Sounds button (its tooltip counts the Sounds
// rail) and the crate button (the crate menu drops from it).
struct RailButtons
{
    juce::Button& files;
    juce::Button& sounds;
    juce::Component& crate;
};

class BrowserDesk
{
public:
    // The loop cards are children of `host` (the window lays them out).
    BrowserDesk (studio::PanelContext&, studio::WindowActions&, base::ProjectPaths, BrowserRail&, SongPickBox&, PresetBrowser&,
                 juce::Component& host, RailButtons);
    ~BrowserDesk();

    struct Seams
    {
        std::function<juce::StringArray()> pluginNames;         // in place of the engine's known plug-ins (tests)
        std::function<juce::StringArray()> builtinInstruments;  // in place of the built-in designs on the rail (tests)
        std::function<juce::StringArray()> offeredInstruments;  // in place of those the Sounds rail offers (tests)
    } seams;

    // Fills the window's operations of the rail, the library, the crate, the
    // pocket and the song lists, the agent's loop names, the connectors'
    // song and plug-in rescans and the track menus' two doors to the Sounds
    // rail (what it holds, written out ("4,366"), and the rail brought up on
    // a track's sound, the track pointed first); reads the rail's lists once.
    void bind();
    // The agent's loop variations become the loop cards.
    void bindLoopItems (studio::StudioAgentHooks&);
    // The open song's name on the song box and the rail (and, through
    // `showElsewhere`, wherever else the window shows it), each time the
    // session puts a song in place or keeps the one it has (BrowserSongBox.cpp).
    void bindSongName (std::function<void (const juce::String&)> showElsewhere);
    // The song box: a name chosen opens that song, a click opens the picker.
    void bindSongBox();
    // The rail's describe self-check, with the rail on show and the window
    // laid out before and after it; its one result line.
    juce::String describeSelfTest();
    // The crate's menu item.
    void registerCommands (studio::CommandTable&);
    // The chord vote's step, at its place in the pulse.
    void addChordVoteDuty (studio::Pulse&);

    // The library's operations (placements, keeps, drops).
    LibraryOps ops;

    //==============================================================================
    // The song lists: the song box's names and, once the rail is filled, its projects.
    void scanSongs();
    void refreshProjectRail();
    void refreshProjectRail (const std::vector<SongFileEntry>& listing);

    // The chord vote for a song without chords (started when a song opens),
    // and its step: a vote that ends with chords fills the song's chord lane.
    void refreshChords();
    void chordVoteStep (juce::uint32 now);

    // The Sounds rail read again; its count in the Sounds button's tooltip.
    void fillSoundsRail();
    juce::String soundsRailTooltip() const;
    // The File menu's caption of the rail's item: "Sounds Rail (4,366 sounds)".
    std::function<juce::String()> soundsRailCaption() const;

    //==============================================================================
    // The crate and the pocket.
    void auditionCrateLoop (const juce::File& crateFile);
    // The loop or crate audition ends: the song's own edit again, stopped.
    void endLoopAudition();
    void showCrateMenu();
    void showPocketMenu();
    void addPocketItems (juce::PopupMenu&); // "Off" and the grooves of library/grooves.json
    // The roll's pocket by name (empty: off); false, and the status says why, for a missing one.
    bool selectPocket (const juce::String& name);
    juce::String shownPocket;

    //==============================================================================
    // The loop lab's cards: the agent's loop variations (song files named by
    // a "loops" event) as a row of buttons, one to audition each, then
    // "-> Song", "Keep" and "X".
    juce::StringArray loopNames;
    juce::OwnedArray<juce::TextButton> loopCards;
    int auditionedLoop = -1;
    bool loopAuditionActive = false;
    void buildLoopCards();
    void auditionLoop (int index);
    void placeAuditionedLoop();
    void keepAuditionedLoop();
    void dismissLoopCards();

private:
    // The loop's own edit in place of the song, played whole and looping.
    void auditionLoopSong (const Song& loop, double beats);
    void relayout() const;

    studio::PanelContext& context;
    studio::WindowActions& actions;
    const base::ProjectPaths paths;
    BrowserRail& rail;
    SongPickBox& songBox;
    PresetBrowser& sounds;
    juce::Component& host;
    RailButtons buttons;
    juce::var songCatalog; // songs/.catalog/index.json, read once a run
    bool songCatalogRead = false;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (BrowserDesk)
};
} // namespace mivodaw::browser
