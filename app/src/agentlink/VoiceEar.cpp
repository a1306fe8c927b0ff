/*
 * Turns a growing file of raw microphone audio into slices for transcription. Gestures lead to
 * setVoiceMode() or abortVoice(); while the mode is on, tick() measures the take's new bytes,
 * moves vadState between 1 (listening) and 2 (inside an utterance) and passes byte ranges to
 * sendSlice(). State 0 means off. scanPos, uttStart and lastSize are offsets into the current
 * take, so they must be reset whenever the recorder begins a new one.
 */
#include "agentlink/VoiceEar.h"
#include "base/RootWrites.h"
#include "agentlink/ExchangeFolder.h"
#include "agentlink/ToolJson.h"
#include "agentlink/VoiceCommands.h"
#include "base/Env.h"
#include "base/Json.h"
#include "base/WholeFile.h"
#include <cmath>
#include <thread>

namespace mivodaw
{
VoiceEar::VoiceEar()
    : nowMs ([] { return juce::Time::getMillisecondCounter(); }),
      launchJob ([] (std::function<void()> job) { std::thread (std::move (job)).detach(); })
{
    startRecorder = [this]
    {
        stopRecorder();
        if (base::envIsSet ("MIVODAW_VOICE_FAKEREC"))
        {
            if (! takeFile.existsAsFile())
                takeFile.create();
            return true; // another writer feeds the take
        }
        const auto c = voiceRecorderCommand (takeFile, {}, findSource);
        recorderLabel = c.label;
        return mivodaw::startRecorder (recorder, c) && recorder.pid() > 0;
    };
}

VoiceEar::~VoiceEar()
{
    *alive = false;
    // The sinks are emptied first so that no step below calls them while the owner is being torn
    // down. setTimer stays set, because timer() still needs it.
    onPartial = {};
    onCommit = {};
    onWords = {};
    onMessage = {};
    onStateChanged = {};
    ++generation;
    voiceOn = false;
    vadState = 0;
    pendingSlices = 0;
    stopRecorder();
    timer (false);
    sttServer.kill();
}

void VoiceEar::timer (bool run)
{
    timerRunning = run;
    if (setTimer)
        setTimer (run);
}

void VoiceEar::stopRecorder()
{
    recorder.kill(); // reaped at once: well within the 300 ms the capture program gets
}

//==============================================================================
void VoiceEar::pressed()
{
    holdMode = false;
    swallowClick = false;
    pressTime = nowMs();
}

void VoiceEar::holdCheck (std::uint32_t carried, bool mouseStillDown)
{
    // The carried time ties the check to its own press: a release sets pressTime to 0 and a later
    // press gives it a new time, so a late check does nothing.
    if (pressTime == carried && mouseStillDown && nowMs() - pressTime > 349 && ! voiceOn && pendingSlices == 0)
    {
        setVoiceMode (true);
        holdMode = true;
    }
}

void VoiceEar::released()
{
    if (holdMode)
    {
        setVoiceMode (false);
        holdMode = false;
        // The click that follows this release must be ignored, or clicked() would find the mode
        // off and switch it on again or cancel the pending words.
        swallowClick = true;
    }
    pressTime = 0;
}

void VoiceEar::clicked()
{
    if (swallowClick)
        swallowClick = false;
    else if (voiceOn)
        setVoiceMode (false);
    else if (pendingSlices < 1)
        setVoiceMode (true);
    else
        abortVoice (true);
}

void VoiceEar::setVoiceMode (bool on)
{
    if (! on)
    {
        voiceOn = false;
        vadState = 0;
        stopRecorder();
        // With slices still pending the timer keeps running, though tick() then does no more than
        // repaint.
        if (pendingSlices <= 0)
            timer (false);
        say ("[voice] voice mode off");
        changed();
        return;
    }

    if (root == juce::File())
        return;
    const bool started = startVoiceServer (sttServer, root, ipcDir);
    ipcDir.getChildFile ("voice_req.json").deleteFile();
    ipcDir.getChildFile ("voice_res.json").deleteFile();
    takeFile = ipcDir.getChildFile ("voice_take.raw");
    base::makeFolderInRoot (ipcDir);
    takeFile.deleteFile();

    if (! startRecorder())
    {
        say ("[voice] could not start the mic (parec/arecord/ffmpeg missing?)");
        return;
    }
    say ("[voice] ear: " + recorderLabel);

    const auto marker = juce::File (base::envText ("HOME")).getChildFile (".config/mivodaw/voice_used");
    marker.getParentDirectory().createDirectory();
    if (! marker.existsAsFile())
        marker.create();

    const auto now = nowMs();
    lastGrowthMs = modeStartMs = now;
    restartTried = silenceWarned = false;
    lastSize = scanPos = 0;
    uttStart = -1;
    meter = 0;
    noiseFloor = 0.004f;
    peakRms = 0;
    loudTicks = quietTicks = ticksSinceInterim = 0;
    shownId = sliceCounter.load();
    inFlightId = -1;
    voiceOn = true;
    vadState = 1;

    timer (true);
    say (started ? "[voice] voice mode ON - warming the ear (~10s, first use) - talk away, your words will catch up"
                 : "[voice] voice mode ON - talk; words land in the prompt; press Send when ready");
    changed();
}

void VoiceEar::abortVoice (bool announce)
{
    ++generation;
    voiceOn = false;
    vadState = 0;
    pendingSlices = 0;
    stopRecorder();
    timer (false);
    if (announce)
        say ("[voice] cancelled");
    changed();
}

//==============================================================================
float VoiceEar::measureNewBytes (std::int64_t size)
{
    float rms = 0;
    if (scanPos < size)
    {
        juce::FileInputStream in (takeFile);
        if (in.openedOk())
        {
            // At 32000 bytes a second, a 41 ms tick brings about 1312 bytes. After a long delay
            // just the newest 65536, about two seconds, are measured.
            const auto n = (int) std::min<std::int64_t> (size - scanPos, 65536);
            juce::HeapBlock<char> bytes ((size_t) n);
            in.setPosition (size - n);
            const int got = in.read (bytes.get(), n);
            if (got >= 2)
            {
                double sum = 0;
                const int samples = got / 2;
                for (int i = 0; i < samples; ++i)
                {
                    // Going through unsigned bytes keeps a low byte such as 0xFF from
                    // sign-extending over the high one; the bytes 0x00 0x80 become -32768.
                    const auto v = (std::int16_t) (std::uint16_t) ((std::uint8_t) bytes[2 * i] | ((std::uint8_t) bytes[2 * i + 1] << 8));
                    sum += (double) v * (double) v;
                }
                rms = (float) (std::sqrt (sum / samples) / 32768.0);
            }
        }
    }
    scanPos = size;
    return rms;
}

void VoiceEar::tick()
{
    if (! voiceOn)
    {
        if (repaint)
            repaint();
        return;
    }

    const auto now = nowMs();
    const auto size = takeFile.existsAsFile() ? takeFile.getSize() : 0;
    const auto rms = measureNewBytes (size);
    meter += (juce::jlimit (0.0f, 1.0f, 9.0f * rms) - meter) * 0.45f;
    peakRms = std::max (peakRms, rms);
    const auto threshold = 3.5f * noiseFloor > 0.006f ? 3.5f * noiseFloor : 0.006f;
    const bool loud = rms > threshold;

    bool recycled = false;
    if (vadState == 1)
    {
        if (! loud)
        {
            // The floor is learned from quiet ticks outside utterances, so speech does not raise
            // the threshold. At a floor of 0.004 the threshold is 0.014, and a quiet tick of 0.01
            // moves the floor to 0.00409.
            noiseFloor = std::max (0.002f, 0.985f * noiseFloor + 0.015f * rms);
            loudTicks = 0;
            if (size > recycleBytes)
            {
                if (! recycleTake())
                    return;
                recycled = true;
            }
        }
        else if (loudTicks == 0)
        {
            loudTicks = 1;
            // The pre-roll of 0.75 seconds keeps a soft first syllable: a size of 100000 starts at
            // 76000, one of 10000 at 0.
            uttStart = std::max<std::int64_t> (0, size - preRollBytes);
        }
        else if (++loudTicks == onsetTicks)
        {
            // Five loud ticks in a row, about 205 ms, make an onset. A quiet tick before that
            // resets the count, so a short knock starts nothing.
            vadState = 2;
            quietTicks = ticksSinceInterim = interimCount = 0;
            if (onStateChanged)
                onStateChanged();
        }
    }
    else if (vadState == 2)
    {
        utteranceTick (loud, size, now);
    }

    if (! silenceWarned && now - modeStartMs > silenceCheckMs && peakRms < 0.004f)
    {
        silenceWarned = true;
        say ("[voice] the mic is silent - check the input device and its level (Settings > Audio & MIDI)");
    }

    // After a recycle `size` still describes the deleted take; storing it as lastSize would make
    // the new, smaller file look stalled.
    if (! recycled && ! watchGrowth (size, now))
        return;
    if (repaint)
        repaint();
}

void VoiceEar::utteranceTick (bool loud, std::int64_t size, std::uint32_t now)
{
    if (loud)
    {
        ++loudTicks;
        quietTicks = 0;
    }
    else
    {
        ++quietTicks;
    }
    ++ticksSinceInterim;

    // uttStart is -1 here when the recorder was restarted during an utterance; the new take is
    // then read from its beginning.
    const auto start = uttStart < 0 ? 0 : uttStart;
    const bool mayCut = inFlightId == -1 || now - lastSendMs > sendGapMs;
    if (ticksSinceInterim >= (interimCount == 0 ? 8 : 12) && quietTicks <= endQuietTicks && mayCut)
    {
        ++interimCount;
        ticksSinceInterim = 0;
        sendSlice (start, size, false);
    }

    if (quietTicks > endQuietTicks)
    {
        vadState = 1;
        ticksSinceInterim = loudTicks = quietTicks = 0;
        // `start` was copied above, so the final slice keeps its range. The 26th quiet tick in a
        // row, after about 1.07 seconds, leads here.
        uttStart = -1;
        if (onStateChanged)
            onStateChanged();
        sendSlice (start, size, true); // sent even while a request is unanswered
    }
    else if (((quietTicks <= 5 && size - start > cutSpeaking) || (quietTicks > 5 && size - start > cutPausing))
             && (inFlightId == -1 || now - lastSendMs > sendGapMs))
    {
        // A long utterance is cut past 14 seconds (448000 bytes) in a pause of more than five
        // ticks, or past 22 seconds in running speech. The next piece begins where this one ends
        // and vadState stays 2, so the pieces join without a gap.
        uttStart = size;
        ticksSinceInterim = interimCount = 0;
        sendSlice (start, size, true);
    }
}

bool VoiceEar::recycleTake()
{
    // The recorder stops before the delete, since a process that holds the file open would go on
    // writing to the unlinked file.
    stopRecorder();
    takeFile.deleteFile();
    if (! startRecorder())
    {
        abortVoice (false);
        say ("[voice] recorder died on recycle");
        return false;
    }
    scanPos = lastSize = 0;
    uttStart = -1;
    restartTried = false;
    lastGrowthMs = nowMs();
    return true;
}

bool VoiceEar::watchGrowth (std::int64_t size, std::uint32_t now)
{
    if (size > lastSize)
    {
        lastSize = size;
        restartTried = false;
        lastGrowthMs = now;
        return true;
    }
    if (now - lastGrowthMs <= stallMs || base::envIsSet ("MIVODAW_VOICE_FAKEREC"))
        return true;

    // Growth clears the flag, so a recorder that delivers again earns another restart, while a
    // second stall with no bytes in between ends voice mode.
    if (restartTried)
    {
        abortVoice (false);
        say ("[voice] the recorder keeps dying - voice mode off (is another app holding the mic?)");
        return false;
    }
    restartTried = true;
    if (! startRecorder())
    {
        abortVoice (false);
        say ("[voice] the recorder died and would not restart (device busy?)");
        return false;
    }
    scanPos = lastSize = 0;
    uttStart = -1;
    lastGrowthMs = now;
    say ("[voice] the ear stalled - reconnected (" + recorderLabel + ")");
    return true;
}
} // namespace mivodaw
