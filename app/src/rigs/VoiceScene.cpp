// The voice scene: voice mode switched on by a click on the microphone, then
// a recorded utterance played into the recording file in real time, three
// passes with silence between, while the program's own voice path puts the
// words into the prompt; then the window captured and the dictation probe.
#include "rigs/PromptRigTexts.h"
#include "rigs/SnapshotHarness.h"
#include "base/Env.h"
#include "mainwindow/MainComponent.h"
#include <iostream>

namespace mivodaw
{
namespace
{
constexpr int voiceChunkBytes = 1600; // 50 ms of 16 kHz mono 16-bit
// At 50 ms between steps, 1400 steps end the scene after about 70 seconds, whatever state it has
// reached.
constexpr int voiceTickLimit = 1400;

// The scene's own state: one scene runs in a snapshot process.
struct VoiceFeedState
{
    // Byte position in the feed file of the next chunk to copy; goes back to 0 for each pass.
    juce::int64 offset = 0;
    int phase = 0;
    // Length of the prompt when the current pass began, the baseline that new words are measured
    // against.
    int promptLength = 0;
    // Stays set once seen: the prompt grew while the second pass was still being fed, not after
    // it.
    bool realtimeSeen = false;
};
VoiceFeedState& voiceFeed()
{
    static VoiceFeedState state;
    return state;
}

int promptCodePoints (MainComponent& w) { return w.promptBox.getText().length(); }

juce::File voiceTakeFile (const VoiceMicButton& mic)
{
    return mic.ear.takeFile != juce::File() ? mic.ear.takeFile : mic.ear.ipcDir.getChildFile ("voice_take.raw");
}
} // namespace

juce::String snapVoiceState (MainComponent& w)
{
    VoiceProbe p;
    p.mode = w.voiceMicButton.ear.voiceOn;
    p.busy = w.agentBusy;
    p.partials = w.voiceLedger.voicePartials;
    p.folds = w.voiceLedger.voiceFolds;
    p.finals = w.voiceLedger.voiceFinals;
    p.rebases = w.voiceLedger.voiceRebases;
    p.realtime = voiceFeed().realtimeSeen;
    p.prompt = w.promptBox.getText();
    return voiceStateText (p, w.agentLink.requests.exchangeDir);
}

juce::Button* SnapshotHarness::voiceMicButton (juce::Component& main)
{
    auto* w = dynamic_cast<MainComponent*> (&main);
    return w != nullptr ? &w->voiceMicButton : nullptr;
}

// Runs once per tick and schedules its own next run through `self`, whose shared pointer the timer
// callback holds, so the function outlives the call. Each tick adds one chunk of feed or silence
// to the take file, and the counts in the ledger decide when the next pass begins.
void SnapshotHarness::voicePollStep (const SnapContext& context, std::shared_ptr<int> ticks, std::shared_ptr<std::function<void()>> self)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("voicePollStep", {}, true);
    auto& state = voiceFeed();
    auto& ledger = w->voiceLedger;
    const auto& ear = w->voiceMicButton.ear;

    // Captures the window before printing the state, then leaves 200 ms before quitting.
    const auto finish = [this, context, w]
    {
        snapshotView (context, "arrange", "voice.png");
        std::cout << "[voice] " << snapVoiceState (*w) << std::endl;
        juce::Timer::callAfterDelay (200, [] { requestQuit(); });
    };

    const bool feeding = base::envIsSet ("MIVODAW_VOICE_FEED");
    const juce::File feed (feeding ? base::envText ("MIVODAW_VOICE_FEED") : juce::String());
    bool append = feeding;
    if (feeding)
    {
        const auto size = feed.existsAsFile() ? feed.getSize() : (juce::int64) 0;
        if (state.offset < size)
        {
            // Looked at only while feed bytes remain, so growth of five or more characters means
            // words arrived before the utterance was over.
            if (state.phase == 1 && promptCodePoints (*w) > state.promptLength + 4)
                state.realtimeSeen = true;
        }
        else if (ear.voiceOn && ear.vadState == 1)
        {
            const auto nextPass = [&state, w] (int phase)
            {
                state.phase = phase;
                state.offset = 0;
                state.promptLength = promptCodePoints (*w);
            };
            // The counts run on across passes, so the thresholds rise: any final ends pass 0, a
            // second fold ends pass 1 and a third final ends pass 2. The tick that changes pass
            // appends nothing.
            if (state.phase == 0 && ledger.voiceFinals > 0)
                nextPass (1), append = false;
            else if (state.phase == 1 && ledger.voiceFolds > 1)
                nextPass (2), append = false;
            else if (state.phase == 2 && ledger.voiceFinals > 2)
                return finish();
        }
        if (append)
        {
            // An existing file is opened with the position at its end, so each chunk follows the
            // last.
            juce::FileOutputStream out (voiceTakeFile (w->voiceMicButton), 16384);
            if (out.openedOk())
            {
                // Zero-filled, so once the feed is used up the same buffer goes out as 50 ms of
                // silence.
                juce::HeapBlock<char> chunk ((size_t) voiceChunkBytes, true);
                int length = voiceChunkBytes;
                if (state.offset < size)
                {
                    juce::FileInputStream in (feed);
                    // From here the length is what was really read: a feed that fails to open or a
                    // short last chunk adds no padding and moves the offset by just that much.
                    length = 0;
                    if (in.openedOk() && in.setPosition (state.offset))
                        length = in.read (chunk.get(), voiceChunkBytes);
                    length = juce::jmax (0, length);
                    state.offset += length;
                }
                out.write (chunk.get(), (size_t) length);
            }
        }
    }

    if (++*ticks > voiceTickLimit)
        return finish();
    juce::Timer::callAfterDelay (50, [self] { (*self)(); });
}
} // namespace mivodaw
