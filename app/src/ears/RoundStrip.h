#pragma once
// The strip of a blind listening round under the lanes: the pending round's
// letters (each plays its take, its star crowns it), the three verdict kinds,
// his words and ENGRAVE, which hands the ruling to tools/ear_ledger.py. The
// strip paints nothing and the window hides it while no round is pending;
// every 2 seconds it looks for the oldest pending round again (RoundModel),
// reading the folders and the ledger only when their status changed,
// and while the ledger tool runs it only waits for it to end. Message thread.
#include "base/ChildProcess.h"
#include "ears/RoundModel.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class RoundStrip : public juce::Component, public juce::Timer
{
public:
    explicit RoundStrip (const juce::File& projectRoot);
    // A ledger tool still running is left to finish its ruling by itself.
    ~RoundStrip() override;

    std::function<void (const juce::File& take)> onPlay;       // plays a take's audio
    std::function<void (const juce::String& text)> onStatus;   // a line for the status line

    const juce::File root;
    juce::String roundId;      // empty while no round is pending
    juce::String pick;         // the crowned letter, or "none"
    juce::StringArray letters; // sorted
    int verdictKind = 2;       // 0 ALL FAR, 1 WINNER GOOD, 2 PREFER
    bool engraving = false;
    mivodaw::base::ChildProcess ledgerProcess;
    juce::TextEditor words;

    // Installs the oldest pending round when it is not the one shown. The
    // folders and the ledger are read again only when their status changed
    // since the last read (or that read is half a minute old).
    void refreshRound();
    // Hands the shown ruling to the ledger tool.
    void engraveVerdict();

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent&) override;
    void timerCallback() override;

    // The click at a local point, as mouseUp takes it.
    void clickAt (juce::Point<int> local);

    // Where the running tool writes its answer, in a folder of its own.
    juce::File ledgerOutput;

private:
    void dropLedgerOutput();

    mivodaw::ears::RoundStamp readStamp;
    long long readStampTakenNs = 0;

    JUCE_DECLARE_NON_COPYABLE (RoundStrip)
};
