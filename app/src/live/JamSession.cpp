/*
 * Runs a jam from the button press to the kept take. A press arms or starts it; start() clears the
 * last session's files, launches the band process and sets the flags. From then on poll() passes
 * new event lines to the exchange, which reaches the player, the status line and the take through
 * the callbacks bound in the constructor. The session closes once the process has exited and the
 * player has played out, or at once when it is discarded. armBeat, running, ending and concluded
 * carry the state between calls.
 */
#include "JamSession.h"
#include "base/RootWrites.h"
#include "base/ActivitySink.h"
#include "base/ProjectPaths.h"
#include <cmath>
#include <sys/stat.h>

namespace mivodaw::live
{
namespace
{
// The interpreter the band tool runs under: the project's own virtual
// environment when it has one.
juce::String jamPython (const juce::File& root) { return base::pythonFor (root); }
// A file's modification time in milliseconds, to the millisecond (the
// file class rounds it down to the second); 0 when it cannot be looked at.
juce::int64 modifiedMs (const juce::File& f)
{
    struct stat st {};
    if (::stat (f.getFullPathName().toRawUTF8(), &st) != 0)
        return 0;
    // Seconds and nanoseconds are joined in whole milliseconds: 12 s and 345678901 ns give 12345.
    return (juce::int64) st.st_mtim.tv_sec * 1000 + (juce::int64) st.st_mtim.tv_nsec / 1000000;
}
} // namespace

const char* JamSession::buttonText (State s)
{
    switch (s)
    {
        case State::armed: return "ARMED";
        case State::running: return "STOP";
        case State::ending: return "ENDING";
        case State::idle: break;
    }
    return "JAM";
}

JamSession::JamSession (studio::PanelContext& c, const juce::File& projectRoot, JamStrip& s, JamNotes& n)
    : context (c), root (projectRoot), strip (s), notes (n)
{
    exchange.strip = &strip;
    // Without a player the phrase is reported as not loaded; the punch callback below answers the
    // same way.
    exchange.loadPhrase = [this] (const juce::File& f, double seconds) { return player != nullptr && player->loadFile (f, seconds); };
    exchange.loadPunch = [this] (int k, const juce::File& f, double fraction, double seconds)
    { return player != nullptr && player->loadPhrase (k, f, fraction, seconds); };
    exchange.status = [this] (const juce::String& t) { say (t); };
    exchange.log = [this] (const juce::String& t) { context.logLine (t); };
    exchange.chat = [this] (const juce::String& t) { chatLine (t, "the band"); };
    exchange.firstPhrase = [this]
    {
        // Zero means that no phrase has come yet, as start() sets it, so a counter that happens to
        // read 0 is stored as 1.
        firstPhraseMs = std::max<juce::uint32> (1, juce::Time::getMillisecondCounter());
        notes.firstPhraseMs = firstPhraseMs;
        if (micSeatOn && micSeatOn() && startAudioEar)
            startAudioEar (0.0);
    };
    exchange.vibeShown = [this] { return vibeBoxText ? vibeBoxText() : juce::String(); };
    exchange.showVibe = [this] (const juce::String& v)
    {
        if (showVibe)
            showVibe (v);
    };
    exchange.done = [this] (const juce::File& f) { sessionDone (f); };
}

JamSession::~JamSession()
{
    // The tool and its drain are the agent link's and end with it; the
    // player leaves the device before the engine goes.
    notes.running = false;
    player.reset();
}

JamSession::State JamSession::state()
{
    // The order matters: requestEnd() leaves running true, so ending has to be tested before it.
    // The process is asked as well, so a live band process counts as running even when the flag is
    // down.
    if (armBeat >= 0.0)
        return State::armed;
    if (ending)
        return State::ending;
    if (running || context.agentLink().jamJob.isRunning())
        return State::running;
    return State::idle;
}

void JamSession::say (const juce::String& text) const
{
    if (status)
        status (text);
}

void JamSession::button (State s) const
{
    if (showButton)
        showButton (buttonText (s));
}

void JamSession::chatLine (const juce::String& text, const juce::String& who) const
{
    activitySink().addLine (3, text, { "jam", who, "", "" });
}

void JamSession::stopEar() const
{
    if (stopAudioEar)
        stopAudioEar();
}

void JamSession::releaseDrain()
{
    auto& drain = context.agentLink().drainJam;
    // The text taken here is dropped. The process pointer is then cleared under the drain's own
    // lock.
    drain.takeText (4000);
    const juce::ScopedLock sl (drain.lock);
    drain.process = nullptr;
}

JamPlayer* JamSession::ensurePlayer()
{
    // Made on first need and then reused by later jams. The result is null when there is neither a
    // device manager nor the offline flag, so callers test it.
    if (player == nullptr && (offlinePlayer || context.engineLink().getDeviceManager() != nullptr))
    {
        player = std::make_unique<JamPlayer> (offlinePlayer ? nullptr : context.engineLink().getDeviceManager());
        player->offline = offlinePlayer;
        if (playerMade)
            playerMade (*player);
    }
    return player.get();
}

//==============================================================================
void JamSession::toggle()
{
    switch (state())
    {
        case State::armed:
            // Nothing has been launched while armed, so clearing the beat is all it takes to
            // disarm. Any negative value means not armed.
            armBeat = -1.0;
            button (State::idle);
            say ("jam disarmed");
            return;
        case State::ending:
            discard();
            return;
        case State::running:
            requestEnd();
            return;
        case State::idle: break;
    }
    auto& e = context.engineLink();
    // Only a playing edit has a bar to wait for; otherwise the jam starts at once.
    if (e.getEdit() != nullptr && e.isPlaying())
    {
        armBeat = jamArmBeat (context.songOnShow(), e.playheadBeat());
        button (State::armed);
        say ("the band joins at the next bar...");
        return;
    }
    start();
}

[[gnu::hot]] void JamSession::armCheck()
{
    auto& e = context.engineLink();
    if (armBeat < 0.0 || e.getEdit() == nullptr)
        return;
    if (! jamArmDue (armBeat, e.isPlaying(), e.playheadBeat()))
        return;
    // Cleared before start(), so the next tick cannot start the jam a second time and state() no
    // longer answers armed, even if the start fails.
    armBeat = -1.0;
    start();
}

void JamSession::start()
{
    // These checks come before any session file, flag or strip content is touched, so a refused
    // start leaves them as they were.
    const auto folder = songsFolder().getChildFile (".jamlive_ipc");
    // The band writes its song and its phrases where it is told: a folder or
    // a song name linked out of the root keeps the jam from starting.
    if (base::rootWriteRefusal (folder, true).isNotEmpty()
        || base::rootWriteRefusal (songsFolder().getChildFile ("_jamlive.json")).isNotEmpty()
        || ! base::makeFolderInRoot (folder))
    {
        context.logLine ("ERROR: the jam did not start - its files in songs/ cannot be written (see the [files] line)");
        say ("the jam did not start - its files cannot be written");
        return;
    }
    liveFile = folder.getChildFile ("live.jsonl");
    // poll() takes a missing event file to mean that the tool has written nothing yet, so the last
    // session's file has to go. The fresh tail forgets the old read offset for the same reason.
    liveFile.deleteFile();
    tail = EventTail();
    tail.file = liveFile;
    exchange.reset();

    strip.phrases.clear();
    strip.humanMarks.clear();
    strip.punchBeats.clear();
    strip.playheadBeats = 0.0;
    strip.live = true;
    strip.repaint();

    humanFile = folder.getChildFile ("human.jsonl");
    humanFile.deleteFile();
    humanFile.create();
    stopFile = folder.getChildFile ("stop");
    vibeFile = folder.getChildFile ("vibe.txt");
    // A stop request or vibe left by the last jam must not be there when the new process starts.
    stopFile.deleteFile();
    vibeFile.deleteFile();

    firstPhraseMs = 0;
    ending = false;
    concluded = false;
    // Taken before the process starts: finishSession() compares the song file's time with it to
    // tell this session's song from an older one.
    startMs = juce::Time::currentTimeMillis();

    // The jam's own genre box comes first, then the song's box, where "(auto)" counts as empty,
    // then "house". The result is kept in the member because keepTake() names the take after it.
    genre = genreBoxText ? genreBoxText() : juce::String();
    if (genre.isEmpty() && songGenreBoxText)
    {
        const auto songGenre = songGenreBoxText().trim();
        genre = songGenre == "(auto)" ? juce::String() : songGenre;
    }
    if (genre.isEmpty())
        genre = "house";
    auto vibe = vibeBoxText ? vibeBoxText() : juce::String();
    if (vibe.isEmpty())
        vibe = "build";

    JamLaunch launch;
    launch.python = jamPython (root);
    launch.tool = root.getChildFile ("tools/jam_live.py");
    launch.genre = genre;
    launch.vibe = vibe;
    launch.humanFile = humanFile;
    auto& e = context.engineLink();
    launch.followSong = e.getEdit() != nullptr && e.isPlaying() && ! context.song().tracks.empty();
    launch.bpm = context.song().bpm;
    launch.key = context.song().key;
    lastCommand = jamCommandLine (launch);

    auto& link = context.agentLink();
    auto& process = link.jamJob;
    process.environment = { "MIVODAW_ROOT=" + root.getFullPathName() };
    // When the launch fails the strip is emptied again and running is never set, so poll() has
    // nothing to do.
    if (! process.start (lastCommand))
    {
        context.logLine ("ERROR: the jam scheduler would not start");
        strip.phrases.clear();
        strip.humanMarks.clear();
        strip.punchBeats.clear();
        strip.playheadBeats = 0.0;
        strip.live = false;
        strip.repaint();
        return;
    }
    link.drainJam.attach (process);

    // The level is held between 0 and 1.5: a slider at 2.0 gives 1.5, and with no slider bound the
    // gain is 1.0.
    if (auto* p = ensurePlayer())
        p->gain.store ((float) juce::jlimit (0.0, 1.5, bandLevel ? bandLevel() : 1.0));

    // Set only once the process has started, since poll() returns at once without it.
    running = true;
    notes.humanFile = humanFile;
    notes.firstPhraseMs = 0;
    notes.bpm = exchange.bpm;
    notes.running = true;
    button (State::running);
    say ("sound check... (" + genre + " on '" + vibe + "')");
    chatLine (genre + " on '" + vibe + "' - sound check", "jam_live");
    context.view().layout.relayout(); // the strip or "-> Song" shows or goes
}

//==============================================================================
void JamSession::readEvents()
{
    bool any = false;
    for (;;)
    {
        // One read may return only part of what is waiting, so reading goes on while the tail
        // reports more. An offset that did not move ends the loop, which would otherwise spin on
        // an unfinished line.
        const auto before = tail.offset;
        auto batch = tail.read();
        if (batch.refusedLineBytes >= 0)
            context.logLine ("[jam] live.jsonl line of " + juce::String (batch.refusedLineBytes) + " bytes skipped");
        exchange.handleLines (batch.lines);
        any = any || ! batch.lines.empty();
        // A line still being written stays for the next poll.
        if (! batch.more || tail.offset == before)
            break;
    }
    // The events just handled may have changed the tempo, so it is copied to the notes after each
    // read.
    notes.bpm = exchange.bpm;
    if (any)
        context.view().layout.relayout();
}

void JamSession::poll()
{
    if (! running)
        return;
    auto& process = context.agentLink().jamJob;
    // Without an event file a live process is still starting up, and the next poll looks again. If
    // the process has gone too, the session ends here with an error and no salvage is tried.
    if (! liveFile.existsAsFile())
    {
        if (process.isRunning())
            return;
        running = false;
        ending = false;
        notes.running = false;
        button (State::idle);
        stopEar();
        auto& drain = context.agentLink().drainJam;
        const auto text = drain.takeText (4000).trim();
        {
            const juce::ScopedLock sl (drain.lock);
            drain.process = nullptr;
        }
        // Only the last line of the output goes to the log: "loading\nno model" adds " - no
        // model". Empty output adds nothing.
        const auto detail = text.isNotEmpty() ? " - " + text.fromLastOccurrenceOf ("\n", false, false).trim() : juce::String();
        context.logLine ("ERROR: jam scheduler exited early" + detail);
        return;
    }
    readEvents();
    if (process.isRunning())
        return;
    if (player != nullptr)
    {
        // The process has exited, but queued phrases may still be sounding. Each poll releases
        // spent buffers and comes back later, until the player is finished or was never attached.
        player->collect();
        if (player->attached.load() && ! player->finished.load())
            return; // the band's last phrase is heard to its end
        player->stop();
    }
    finishSession();
}

void JamSession::finishSession()
{
    releaseDrain();
    stopEar();
    // concluded is already set when sessionDone() kept the take, so the song is not kept twice.
    if (! concluded)
    {
        const auto salvage = songsFolder().getChildFile ("_jamlive.json");
        // File times come from the kernel's coarse clock, which may lag the
        // wall clock by a tick: a song written right after the start would
        // otherwise read as older than it.
        constexpr juce::int64 coarseClockSlackMs = 50;
        // For a start at 10000 ms, a song stamped 9960 is accepted and one stamped 9940 is taken
        // for an earlier jam's.
        if (salvage.existsAsFile() && modifiedMs (salvage) >= startMs - coarseClockSlackMs
            && jamTakeRefusal (songsFolder(), salvage).isEmpty())
        {
            strip.live = false;
            strip.repaint();
            keepTake (salvage);
            context.logLine ("the band exited early - take salvaged");
        }
    }
    concluded = true;
    running = false;
    ending = false;
    notes.running = false;
    button (State::idle);
}

void JamSession::requestEnd()
{
    // The process is not killed: the stop file asks it to end, and poll() closes the session after
    // it exits. Until then ending makes the next press a discard.
    if (stopFile != juce::File())
        base::replaceTextInRoot (stopFile, "1");
    if (player != nullptr)
        player->trimAfterCurrent();
    ending = true;
    button (State::ending);
    say ("the band finishes the phrase - take will be kept (press again to discard)");
}

void JamSession::discard()
{
    // Unlike requestEnd(), this cuts the band off at once. With running down poll() does not reach
    // finishSession(), so no take is salvaged.
    context.agentLink().jamJob.kill();
    releaseDrain();
    stopEar();
    if (player != nullptr)
        player->stop();
    running = false;
    ending = false;
    concluded = true;
    notes.running = false;
    button (State::idle);
    say ("jam discarded");
}

void JamSession::sessionDone (const juce::File& song)
{
    // running stays true here, because the process may still be alive and the last phrases may
    // still play; poll() clears it later.
    ending = false;
    // A song named outside songs/ is never moved; the salvage at the
    // tool's exit still looks for the session song where it belongs.
    if (const auto refusal = jamTakeRefusal (songsFolder(), song); refusal.isNotEmpty())
    {
        context.logLine (refusal);
        return;
    }
    concluded = true;
    keepTake (song);
}

void JamSession::keepTake (const juce::File& sessionSong)
{
    // The name changes only if the move succeeds, as from "_jamlive" to "jam_house_1". After a
    // failed move the old name lacks the "jam_" prefix, so keptJamTake is left empty.
    auto name = sessionSong.getFileNameWithoutExtension();
    if (sessionSong.existsAsFile())
    {
        const auto target = jamTakeTarget (songsFolder(), genre);
        if (base::moveInRoot (sessionSong, target))
            name = target.getFileNameWithoutExtension();
    }
    // Done after the move, so the rescan finds the take under its new name.
    if (rescanSongs)
        rescanSongs();
    context.agentLink().verbs.keptJamTake = name.startsWith ("jam_") ? name : juce::String();
    context.view().layout.relayout(); // the strip or "-> Song" shows or goes
    chatLine ("take kept: " + name + " - '-> Song' merges it here", "jam_live");
    say ("jam take kept: " + name);
}

void JamSession::vibeChosen (const juce::String& vibe)
{
    // vibeFile is set by start(), so before the first jam there is nowhere to write. The vibe is
    // stored in lower case but shown to the user as chosen.
    if (! running || vibeFile == juce::File())
        return;
    base::replaceTextInRoot (vibeFile, vibe.toLowerCase());
    say ("vibe -> " + vibe + " (the band bends)");
}
} // namespace mivodaw::live
