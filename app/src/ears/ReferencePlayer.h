#pragma once
// The reference deck at the foot of the agent column: a finished record to
// compare the mix against. A loaded record and the song's render are measured
// in the background (ears/ReferenceMeasure); B plays the record trimmed onto
// the mix's loudness with the mix silenced, A brings the mix back with the
// record still running, MATCH switches the trim, TO AGENT asks the producer
// to EQ the mix toward the record. The deck plays nothing itself: its twelve
// hooks reach the window's preview player, master, status line and prompt.
// Message thread, except the measuring jobs' own work.
#include "ears/ReferenceRules.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>
#include <vector>

namespace mivodaw
{
class ReferencePlayer : public juce::Component, public juce::FileDragAndDropTarget, public juce::Timer
{
public:
    explicit ReferencePlayer (const juce::File& projectRoot);
    // Stops every measuring job and waits for each to end.
    ~ReferencePlayer() override;

    // The hooks, set once by the owner; an unset one is skipped (one that
    // answers counts as false, 0 or nothing).
    std::function<void (const juce::File& file, float gainDb)> onPlayFile; // from the start, looped; -100 dB: silent
    std::function<void()> onStop;                                            // stop and unmute the mix
    std::function<void (float gainDb)> onGainDb;
    std::function<void (bool muted)> onMuteMix; // the master 100 dB down
    std::function<double()> getPlayPosition;     // 0..1 of the record
    std::function<bool()> isPlaying;
    std::function<juce::File()> getRenderFile; // songs/<song>.wav
    std::function<std::pair<float, float>()> getPeaks;
    std::function<void (const juce::String&)> onStatus;
    std::function<void (const juce::String&)> onAsk;
    std::function<void()> onLayoutChanged;
    std::function<void (double fraction)> onSeek;

    const juce::File root;
    juce::File referenceFile; // loaded while it names an existing file
    std::vector<float> waveform; // 640 peaks once measured
    ears::BandLevels refBands {};
    bool refBandsValid = false;
    ears::BandLevels mixBands {};
    bool mixBandsValid = false;
    float refLufs = ears::unmeasuredLufs, mixLufs = ears::unmeasuredLufs;
    juce::File mixRenderFile;
    bool sideB = false, dragOver = false;
    juce::Rectangle<int> waveArea, meterArea, bandArea;
    juce::TextButton aButton { "A" }, bButton { "B" }, playButton { "PLAY" }, loadButton { "LOAD" }, ejectButton { "EJECT" },
        matchButton { "MATCH" }, toAgentButton { "TO AGENT" };
    std::unique_ptr<juce::FileChooser> chooser;
    juce::Time mixRenderTime;

    // One file measured on its own "refplayer-measure" thread. An MP3 (which
    // the basic formats do not read) is first decoded by ffmpeg into the
    // media folder's decoded copy, reused while that exists; the job measures
    // the copy and the deck plays it. A job told to stop lands nothing.
    class Job : public juce::Thread
    {
    public:
        Job (ReferencePlayer& deck, const juce::File& file, bool isMix);
        ~Job() override;
        void run() override;
        void land();

        ReferencePlayer* const owner;
        const juce::File file;
        const bool isMix;
        std::vector<float> waveform;
        float lufs = ears::unmeasuredLufs;
        ears::BandLevels bands {};
        bool bandsValid = false;
        juce::File playable; // what the deck plays: the file, or its decoded copy
        bool readable = true; // false when no reader opened the file (or its copy)
        juce::String failure; // why nothing was measured (a pipe, a decode that ran out of time)

    private:
        juce::File decodedCopy();
        const juce::File projectRoot;
        const std::function<juce::StringArray (const juce::File&, const juce::File&)> decodeCommand;
        const int decodeLimitMs;
        juce::Component::SafePointer<ReferencePlayer> deck;
    };
    std::unique_ptr<Job> refJob, mixJob;
    std::vector<std::unique_ptr<Job>> retiredJobs;

    // How an MP3 record is decoded: the argument vector for (source, work file).
    std::function<juce::StringArray (const juce::File& source, const juce::File& work)> decodeCommand;
    // How long a decode may run before it is stopped (studio::recordDecodeLimitMs).
    int decodeLimitMs;
    // The file the record plays as (its decoded copy for an MP3, once there).
    juce::File playableFile;
    // An MP3 whose copy is still being made has nothing to play yet: PLAY or
    // B pressed meanwhile arm the deck (the button reads "STOP") and the
    // record starts, on the side then selected, once its copy lands.
    bool decoding = false;
    bool startWhenDecoded = false;
    // The record's job could not read it: nothing to play, so PLAY, B and
    // MATCH are not offered (LOAD and EJECT are).
    bool recordUnreadable = false;
    // Why the loaded record gives nothing to play when its job said why (a
    // pipe, a decode that ran out of time); empty otherwise.
    juce::String recordFailure;
    // What the deck says of such a record (also when PLAY or B is pressed anyway).
    juce::String unreadableText() const;

    bool loaded() const { return referenceFile.existsAsFile(); }
    bool matchOn() const { return matchButton.getToggleState(); }
    float trimDb() const { return ears::referenceTrimDb (refLufs, mixLufs); }
    float matchedGainDb() const { return ears::matchedGainDb (refLufs, mixLufs, matchOn()); }
    float currentSideGainDb() const { return ears::sideGainDb (sideB, matchedGainDb()); }
    int heightWanted() const { return ears::deckHeightWanted (loaded(), refBandsValid, mixBandsValid); }
    bool bandDelta (float& low, float& mid, float& high) const;

    void loadReference (const juce::File& file);
    void selectSide (bool b);
    void chooseFile();
    void applyResult (const juce::File& file, bool isMix, const std::vector<float>& peaks, const ears::BandLevels& bands, bool bandsValid,
                      float lufs, const juce::File& playable = {}, bool readable = true, const juce::String& failure = {});
    void addJob (std::unique_ptr<Job>& slot);

    // The controls' actions (what a click does).
    void pressA();
    void pressB();
    void pressPlay();
    void matchToggled();
    void eject();
    void toAgent();

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    void fileDragEnter (const juce::StringArray&, int, int) override;
    void fileDragExit (const juce::StringArray&) override;
    void timerCallback() override;

private:
    bool playing() const { return isPlaying && isPlaying(); }
    void status (const juce::String& text)
    {
        if (onStatus)
            onStatus (text);
    }
    void layoutChanged()
    {
        if (onLayoutChanged)
            onLayoutChanged();
    }
    void startJob (std::unique_ptr<Job>& slot, const juce::File& file, bool isMix);
    juce::File recordToPlay() const;
    bool holdForCopy();
    void startHeldRecord();
    void forgetMixJobIfUnfinished();
    void paintWaveform (juce::Graphics&);
    void paintBands (juce::Graphics&);
    void paintMeters (juce::Graphics&);
    JUCE_DECLARE_NON_COPYABLE (ReferencePlayer)
};
} // namespace mivodaw
