/*
 * Loads a record, has it and the mix's render measured on worker threads, and switches the sound
 * between the two through the hooks. loadReference() and timerCallback() start the jobs; land()
 * posts a job's result to applyResult() on the message thread, which stores it only if it belongs
 * to the current file. pressB(), pressPlay() and startHeldRecord() start the record before they
 * call selectSide(), because the mix is muted only if playing() already answers true. A job no
 * longer wanted is signalled and parked by addJob(), and the destructor waits for those left.
 */
#include "ears/ReferencePlayer.h"
#include "base/RootWrites.h"
#include "base/AudioReaderGuard.h"
#include "base/ChildProcess.h"
#include "base/OutsideValues.h"
#include "studio/ReferenceDecode.h"
#include <atomic>

namespace mivodaw
{
ReferencePlayer::ReferencePlayer (const juce::File& projectRoot) : root (projectRoot), decodeLimitMs (studio::recordDecodeLimitMs)
{
    decodeCommand = studio::recordDecodeCommand;
    struct Control
    {
        juce::TextButton& button;
        const char* title;
        const char* tip;
        std::function<void()> action;
    };
    const Control controls[] = {
        { aButton, "Reference A: hear the mix", "A - the MIX is audible (the reference keeps running, muted)", [this] { pressA(); } },
        { bButton, "Reference B: hear the reference",
          "B - the REFERENCE is audible, level-matched; the mix's live output pads to silence", [this] { pressB(); } },
        { playButton, "Reference play/stop", "PLAY starts the reference (looped) in B; STOP returns to the mix", [this] { pressPlay(); } },
        { loadButton, "Load a reference record", "LOAD a wav / mp3 / flac / aiff - or drop one on the deck's slot", [this] { chooseFile(); } },
        { ejectButton, "Eject the reference", "EJECT - stop and forget the reference", [this] { eject(); } },
        { matchButton, "Level match",
          "MATCH - trim the reference onto the mix's integrated LUFS (or -14 LUFS when no render exists)", [this] { matchToggled(); } },
        { toAgentButton, "Ask the producer to match the reference",
          "TO AGENT - send the level-aligned LOW / MID / HIGH difference to the producer as an ask: EQ the mix toward this record",
          [this] { toAgent(); } },
    };
    for (const auto& c : controls)
    {
        addAndMakeVisible (c.button);
        c.button.setWantsKeyboardFocus (false);
        c.button.setMouseClickGrabsKeyboardFocus (false);
        c.button.setTitle (c.title);
        c.button.setTooltip (c.tip);
        c.button.onClick = c.action;
    }
    // A click flips the toggle before onClick runs, so matchToggled() already reads the new state.
    // The starting state is set without a notification and calls nothing.
    matchButton.setClickingTogglesState (true);
    matchButton.setToggleState (true, juce::dontSendNotification);
    // The clock (playhead, meters, the render's watch) starts with a record.
}

ReferencePlayer::~ReferencePlayer()
{
    // Both jobs are signalled before the first wait, so they wind down side by side. A result
    // already posted finds its SafePointer empty later and is dropped.
    stopTimer();
    addJob (refJob);
    addJob (mixJob);
    for (auto& job : retiredJobs)
        job->stopThread (-1);
    retiredJobs.clear();
}

//==============================================================================
bool ReferencePlayer::bandDelta (float& low, float& mid, float& high) const
{
    return ears::bandDelta ({ refBands, refBandsValid, mixBands, mixBandsValid, refLufs, mixLufs }, low, mid, high);
}

// The fallback to the record itself serves the formats played directly: pressB() and pressPlay()
// ask holdForCopy() first, which keeps an MP3 without its copy from getting here.
juce::File ReferencePlayer::recordToPlay() const { return playableFile.existsAsFile() ? playableFile : referenceFile; }

// An MP3 without its decoded copy cannot go to the player: while the copy is
// being made the deck is armed instead (the record starts when it lands);
// once no copy could be made it says so. False when there is something to play.
bool ReferencePlayer::holdForCopy()
{
    if (recordFailure.isNotEmpty())
    {
        status ("reference: " + recordFailure);
        return true;
    }
    if (playableFile.existsAsFile() || ! studio::recordNeedsDecoding (referenceFile))
        return false;
    if (! decoding)
    {
        status (unreadableText());
        return true;
    }
    startWhenDecoded = true;
    playButton.setButtonText ("STOP");
    repaint();
    // Nothing plays yet, so this sends onMuteMix (false) and the mix stays audible while the deck
    // waits. It also writes its own status, which the next line replaces.
    selectSide (true);
    status ("reference: " + referenceFile.getFileName() + " - still decoding; it plays once decoded");
    return true;
}

// The armed record's copy has landed: it starts on the side now selected.
void ReferencePlayer::startHeldRecord()
{
    // The player starts before selectSide() repeats the side already chosen: the mute sent while
    // armed was false, as nothing played then, and B needs it sent again.
    startWhenDecoded = false;
    if (onPlayFile)
        onPlayFile (playableFile, currentSideGainDb());
    selectSide (sideB);
}

void ReferencePlayer::selectSide (bool b)
{
    sideB = b;
    // Muting needs both B and a running record, so callers start the player first; the other way
    // round the mix would sound along with the reference.
    if (onMuteMix)
        onMuteMix (b && playing());
    // A turns the record down to -100 dB instead of stopping it, so it runs on and a later B comes
    // in at the position reached by then.
    if (onGainDb)
        onGainDb (b ? matchedGainDb() : -100.0f);
    if (loaded())
        status (b ? "B - the reference, level-matched" : "A - the mix");
    repaint();
}

void ReferencePlayer::pressA() { selectSide (false); }

juce::String ReferencePlayer::unreadableText() const
{
    if (recordFailure.isNotEmpty())
        return "reference: " + recordFailure;
    return "reference: " + referenceFile.getFileName()
           + (studio::recordNeedsDecoding (referenceFile) ? " could not be decoded - nothing to play"
                                                          : " could not be read - nothing to play (LOAD another, or EJECT it)");
}

// Starts the record only when it is not running; during play B is just a change of side and the
// position is kept. When holdForCopy() answers true it has already armed the deck or said why not,
// hence the early return.
void ReferencePlayer::pressB()
{
    if (! loaded())
        return;
    if (recordUnreadable)
        return status (unreadableText());
    if (! playing())
    {
        if (holdForCopy())
            return;
        if (onPlayFile)
            onPlayFile (recordToPlay(), matchedGainDb());
        playButton.setButtonText ("STOP");
        repaint();
    }
    selectSide (true);
}

void ReferencePlayer::pressPlay()
{
    if (! loaded())
        return;
    if (recordUnreadable)
        return status (unreadableText());
    // An armed deck reads STOP like a playing one, so a press has to disarm it; without the second
    // test it would only be armed again.
    if (playing() || startWhenDecoded)
    {
        // Armed and still decoding: nothing plays yet, so disarming stops nothing.
        if (playing() && onStop)
            onStop();
        startWhenDecoded = false;
        selectSide (false);
        playButton.setButtonText ("PLAY");
        return;
    }
    if (holdForCopy())
        return;
    if (onPlayFile)
        onPlayFile (recordToPlay(), matchedGainDb());
    playButton.setButtonText ("STOP");
    repaint();
    selectSide (true);
}

void ReferencePlayer::matchToggled()
{
    // The gain is asked for the selected side: matchedGainDb() is B's level and would make the
    // record heard on A.
    if (playing() && onGainDb)
        onGainDb (currentSideGainDb());
    repaint();
}

// The empty time no longer equals the render's, so the comparison in timerCallback() fails and the
// job starts anew. This has to run before addJob (mixJob), which moves the job out and leaves
// nothing to ask.
void ReferencePlayer::forgetMixJobIfUnfinished()
{
    // A render measurement cut short is started again by the next tick:
    // otherwise the mix would read "measuring" until the render changed.
    if (mixJob != nullptr && mixJob->isThreadRunning())
        mixRenderTime = juce::Time();
}

void ReferencePlayer::eject()
{
    if (onStop)
        onStop();
    selectSide (false);
    playButton.setButtonText ("PLAY");
    repaint();
    forgetMixJobIfUnfinished();
    addJob (refJob);
    addJob (mixJob);
    // An empty file makes loaded() false, and a result of the old record still on its way no
    // longer matches in applyResult(). The mix's loudness and bands are kept, so an unchanged
    // render already measured need not be measured again for the next record.
    referenceFile = juce::File();
    playableFile = juce::File();
    recordFailure = {};
    decoding = startWhenDecoded = false;
    recordUnreadable = false;
    stopTimer(); // nothing to play or to watch until the next record
    refBandsValid = false;
    refLufs = ears::unmeasuredLufs;
    waveform.clear();
    resized();
    repaint();
    layoutChanged();
}

void ReferencePlayer::loadReference (const juce::File& file)
{
    if (! file.existsAsFile())
        return;
    if (onStop)
        onStop();
    selectSide (false);
    playButton.setButtonText ("PLAY");
    repaint();
    referenceFile = file;
    playableFile = file;
    startWhenDecoded = false;
    recordUnreadable = false;
    recordFailure = {};
    if (studio::recordNeedsDecoding (file))
    {
        // Decoded before (the same unchanged file names the same copy): it
        // plays at once; otherwise the record's job makes the copy first.
        const auto copy = studio::recordDecodedCopy (root, file);
        // An empty copy counts as none, as in Job::decodedCopy(). playableFile then stays empty,
        // which sets decoding below and makes holdForCopy() arm the deck.
        playableFile = copy.existsAsFile() && copy.getSize() > 0 ? copy : juce::File();
    }
    decoding = ! playableFile.existsAsFile();
    refBandsValid = false;
    refLufs = ears::unmeasuredLufs;
    waveform.clear();
    status ("reference: " + file.getFileName() + " - measuring");
    forgetMixJobIfUnfinished();
    // Both slots are emptied before startJob() fills one. If the mix's measurement was cut short,
    // a tick of the timer started below begins it again.
    addJob (refJob);
    addJob (mixJob);
    startJob (refJob, file, false);
    startTimerHz (10);
    resized();
    repaint();
    layoutChanged();
}

void ReferencePlayer::chooseFile()
{
    // The dialog outlives this call, so the chooser is kept in a member. The deck may be gone when
    // the answer comes, which the SafePointer shows; a cancelled dialog gives an empty File and
    // changes nothing.
    chooser = std::make_unique<juce::FileChooser> ("Load a reference record", juce::File(), "*.wav;*.mp3;*.flac;*.aiff;*.aif;*.ogg", true);
    const juce::Component::SafePointer<ReferencePlayer> self (this);
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles, [self] (const juce::FileChooser& fc)
    {
        if (auto* deck = self.getComponent())
        {
            const auto chosen = fc.getResult();
            if (chosen != juce::File())
                deck->loadReference (chosen);
        }
    });
}

void ReferencePlayer::addJob (std::unique_ptr<Job>& slot)
{
    // Only jobs whose thread has ended are erased, so ~Job() has nothing to wait for and the
    // message thread is not held up.
    retiredJobs.erase (std::remove_if (retiredJobs.begin(), retiredJobs.end(), [] (const std::unique_ptr<Job>& j) { return ! j->isThreadRunning(); }),
                       retiredJobs.end());
    if (slot == nullptr)
        return;
    // Signalled but not waited for: the job may need a while to notice and lives on in retiredJobs
    // until a later sweep. The move leaves the slot null.
    slot->signalThreadShouldExit();
    retiredJobs.push_back (std::move (slot));
}

void ReferencePlayer::startJob (std::unique_ptr<Job>& slot, const juce::File& file, bool isMix)
{
    // Assigning over a running job would destroy it, and ~Job() waits without limit; callers pass
    // the slot through addJob() first.
    slot = std::make_unique<Job> (*this, file, isMix);
    slot->startThread();
}

void ReferencePlayer::toAgent()
{
    float low = 0, mid = 0, high = 0;
    if (onAsk && bandDelta (low, mid, high))
        onAsk (ears::matchAskText (referenceFile.getFileNameWithoutExtension(), low, mid, high));
}

void ReferencePlayer::applyResult (const juce::File& file, bool isMix, const std::vector<float>& peaks, const ears::BandLevels& bands,
                                   bool bandsValid, float lufs, const juce::File& playable, bool readable, const juce::String& failure)
{
    // The deck may have moved on while the job ran, so the file decides: a result for a record
    // since replaced or ejected is not stored.
    if (isMix && file == mixRenderFile)
    {
        mixLufs = lufs;
        mixBands = bands;
        mixBandsValid = bandsValid;
    }
    const bool forRecord = ! isMix && file == referenceFile;
    if (forRecord)
    {
        refLufs = lufs;
        waveform = peaks;
        refBands = bands;
        refBandsValid = bandsValid;
        if (playable.existsAsFile())
            playableFile = playable;
        decoding = false;
        recordFailure = failure;
        recordUnreadable = ! readable || failure.isNotEmpty();
    }
    resized();
    layoutChanged();
    // A WAV can be playing before it is measured; its gain was worked out from an unmeasured
    // loudness and is brought up to date here.
    if (onGainDb && playing())
        onGainDb (currentSideGainDb());
    // Taken before startHeldRecord() clears the flag. Further down, held with startWhenDecoded
    // still set means the record was neither started nor refused.
    const bool held = forRecord && startWhenDecoded;
    if (held && playableFile.existsAsFile() && failure.isEmpty())
        startHeldRecord();
    // A record that was refused, or whose decode ran out of time, says so in one line.
    if (forRecord && failure.isNotEmpty())
    {
        startWhenDecoded = false;
        if (held)
        {
            playButton.setButtonText ("PLAY");
            selectSide (false);
        }
        status ("reference: " + failure);
    }
    else if (forRecord && loaded())
        status (recordUnreadable ? unreadableText() : ears::measuredStatus (file.getFileName(), refLufs, mixLufs, matchOn()));
    float low = 0, mid = 0, high = 0;
    if (onStatus && bandDelta (low, mid, high))
        onStatus (ears::comparisonStatusText (low, mid, high));
    if (held && startWhenDecoded)
    {
        // No copy could be made: the armed deck goes back to stopped, on A.
        startWhenDecoded = false;
        playButton.setButtonText ("PLAY");
        // selectSide() writes a status of its own, so the reason has to come after it.
        selectSide (false);
        status (unreadableText());
    }
    repaint();
}

//==============================================================================
void ReferencePlayer::resized()
{
    // Also called directly by loadReference(), eject() and applyResult(), because the layout
    // depends on what is loaded and measured, not on the size alone.
    const bool both = ears::deckCompares (refBandsValid, mixBandsValid, getHeight());
    const auto L = ears::layoutDeck (getWidth(), getHeight(), loaded(), both);
    loadButton.setBounds (L.load);
    loadButton.setVisible (true);
    ejectButton.setBounds (L.eject);
    ejectButton.setVisible (loaded());
    aButton.setVisible (L.lowerRow);
    for (auto* b : { &bButton, &playButton, &matchButton })
        b->setVisible (L.lowerRow && ! recordUnreadable); // nothing to play: not offered
    if (! L.lowerRow)
        return;
    aButton.setBounds (L.a);
    bButton.setBounds (L.b);
    playButton.setBounds (L.play);
    matchButton.setBounds (L.match);
    toAgentButton.setBounds (L.toAgent);
    toAgentButton.setVisible (L.toAgentShown);
    waveArea = L.wave;
    meterArea = L.meter;
    bandArea = L.band;
}

void ReferencePlayer::mouseDown (const juce::MouseEvent& e)
{
    if (! loaded() || ! waveArea.contains (e.getPosition()) || ! onSeek)
        return;
    // With the strip at x 20 and 200 wide, a press at x 120 gives 0.5; the divisor is at least 1.
    const double fraction = (double) (e.position.x - (float) waveArea.getX()) / (double) std::max (1, waveArea.getWidth());
    onSeek (juce::jlimit (0.0, 1.0, fraction));
}

bool ReferencePlayer::isInterestedInFileDrag (const juce::StringArray& files)
{
    for (const auto& f : files)
        if (ears::acceptedRecordPath (f))
            return true;
    return false;
}

void ReferencePlayer::filesDropped (const juce::StringArray& files, int, int)
{
    // The first accepted path decides: even if it names no existing file, those after it are not
    // tried.
    for (const auto& path : files)
        if (ears::acceptedRecordPath (path))
        {
            const juce::File file (path);
            if (file.existsAsFile())
                loadReference (file);
            break;
        }
    dragOver = false;
    repaint();
}

void ReferencePlayer::fileDragEnter (const juce::StringArray&, int, int)
{
    dragOver = true;
    repaint();
}

void ReferencePlayer::fileDragExit (const juce::StringArray&)
{
    dragOver = false;
    repaint();
}

void ReferencePlayer::timerCallback()
{
    if (playing())
    {
        repaint (waveArea);
        repaint (meterArea);
    }
    if (! getRenderFile || ! loaded())
        return;
    const auto render = getRenderFile();
    if (! render.existsAsFile())
        return;
    const auto modified = render.getLastModificationTime();
    if (render.getFullPathName() == mixRenderFile.getFullPathName() && modified == mixRenderTime)
        return;
    // File and time are stored before the job starts, so the next tick, 100 ms on, does not start
    // it again and applyResult() recognises the result. A render written anew has another time and
    // replaces the job.
    mixRenderFile = render;
    mixRenderTime = modified;
    addJob (mixJob);
    startJob (mixJob, render, true);
}

//==============================================================================
ReferencePlayer::Job::Job (ReferencePlayer& d, const juce::File& f, bool mix)
    : juce::Thread ("refplayer-measure"), owner (&d), file (f), isMix (mix), projectRoot (d.root), decodeCommand (d.decodeCommand),
      decodeLimitMs (d.decodeLimitMs), deck (&d)
{
}

ReferencePlayer::Job::~Job() { stopThread (-1); }

juce::File ReferencePlayer::Job::decodedCopy()
{
    const auto target = studio::recordDecodedCopy (projectRoot, file);
    const auto done = [&target] { return target.existsAsFile() && target.getSize() > 0; };
    if (done())
        return target; // decoded before: the same unchanged file names the same copy
    // Shared by all jobs in the process: a retired decode of the same record may still be ending,
    // so each attempt gets its own number for its work file.
    static std::atomic<juce::uint32> decodes { 0 };
    const auto work = studio::recordDecodeWorkFile (target, ++decodes);
    const auto argv = decodeCommand ? decodeCommand (file, work) : juce::StringArray();
    // Another job may be making the same folders at the same moment: a
    // folder it made first fails this one's attempt, and the next one finds it.
    const auto media = target.getParentDirectory();
    for (int attempt = 0; attempt < 3 && ! media.isDirectory(); ++attempt)
        base::makeFolderInRoot (media);
    if (const auto refused = base::rootWriteRefusal (work).isNotEmpty() ? base::rootWriteRefusal (work) : base::rootWriteRefusal (target);
        refused.isNotEmpty())
    {
        failure = base::oneLine (file.getFileName(), base::outsideNameChars) + " was not decoded - " + refused;
        return {};
    }
    // Returns without a failure text; run() then finds no reader, and the deck says the record
    // could not be decoded.
    if (argv.isEmpty() || argv[0].isEmpty() || ! media.isDirectory())
        return {};
    base::ChildProcess decoder;
    if (! decoder.start (argv, base::ChildProcess::Output::pipe))
        return {};
    char drained[4096];
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + decodeLimitMs;
    for (;;)
    {
        const bool late = juce::Time::getMillisecondCounterHiRes() > deadline;
        if (threadShouldExit() || late)
        {
            decoder.kill();
            work.deleteFile();
            // The limit is shown without a trailing zero: 90000 ms gives "90.0", then "90." and at
            // last "90", while 1500 ms stays "1.5".
            if (late)
                failure = base::oneLine (file.getFileName(), base::outsideNameChars) + " did not finish decoding within "
                          + juce::String (decodeLimitMs / 1000.0, 1).trimCharactersAtEnd ("0").trimCharactersAtEnd (".") + " s - nothing to play";
            return {};
        }
        // The output is read just to be dropped, since a decoder whose pipe fills up would block
        // and not finish. Coming round again and again also lets the loop see the stop signal and
        // the deadline.
        if (decoder.readAvailable (drained, (int) sizeof (drained), 50) < 0 && decoder.waitForExit (50))
            break;
    }
    // Another decode of the same record may have finished meanwhile: its copy
    // stays (it may be playing already) and this one's output goes.
    if (decoder.exitCode() == 0 && work.existsAsFile() && work.getSize() > 0 && (done() || base::moveInRoot (work, target)))
    {
        // After a move nothing is left under this name; the delete matters when another job's copy
        // was kept.
        work.deleteFile();
        return target;
    }
    work.deleteFile();
    return done() ? target : juce::File();
}

void ReferencePlayer::Job::run()
{
    playable = file;
    auto source = file;
    // A pipe or a device in a record's name is never read (a decoder would wait on it for good).
    failure = studio::recordRefusal (file);
    if (failure.isNotEmpty())
    {
        playable = juce::File();
        return land();
    }
    if (studio::recordNeedsDecoding (file))
    {
        source = decodedCopy();
        if (threadShouldExit())
            return;
        playable = source;
        if (failure.isNotEmpty())
            return land();
    }
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader;
    // Without a decoded copy source is empty, no reader is opened and the job still lands, as
    // unreadable, which lets applyResult() release an armed deck.
    if (source.existsAsFile())
        reader = base::openAudioReader (source, formats);
    if (reader == nullptr || reader->lengthInSamples <= 0) // nothing to play in it
    {
        readable = false;
        return land();
    }
    // The lambda is how a retired job gets out of a long measurement; a stopped one lands nothing,
    // not even part of a result.
    auto m = ears::measureAudio (*reader, [this] { return threadShouldExit(); });
    if (m.stopped)
        return;
    waveform = std::move (m.waveform);
    lufs = m.lufs;
    bands = m.bands;
    bandsValid = m.bandsValid;
    land();
}

void ReferencePlayer::Job::land()
{
    if (threadShouldExit())
        return;
    // The results are copied into the message because the job may be destroyed before it is
    // delivered. The deck may be gone by then too, which the SafePointer tells on the message
    // thread.
    juce::MessageManager::callAsync ([target = deck, f = file, mix = isMix, peaks = waveform, b = bands, valid = bandsValid, l = lufs,
                                      p = playable, r = readable, why = failure]
    {
        if (auto* d = target.getComponent())
            d->applyResult (f, mix, peaks, b, valid, l, p, r, why);
    });
}
} // namespace mivodaw
