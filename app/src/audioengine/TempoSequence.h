#pragma once
// Tempo and time signatures of an edit, and the conversion between engine
// beats and seconds.
//
// Beat convention: `bpm` counts quarter notes, but engine beats count in the
// denominator of the time signature in force. One engine beat lasts
// 60 / bpm x 4 / denominator seconds: under 6/8 at 120 bpm an engine beat (an
// eighth note) lasts 0.25 s. Tempo and time-signature points sit at engine
// beats.
//
// Tempo curve of a point (the shape of the way to the next tempo point):
//   1 (the default)  hold the tempo, then step at the next point;
//   0                ramp linearly (in beats) to the next point's tempo;
//   other -1..1      a curved ramp (a quadratic shape, bending towards a late
//                    change as the value approaches 1 and an early one towards -1).
// The last point always holds.
//
// Threads: editing happens on the message thread and publishes a new
// immutable table with one atomic store. toTime / toBeats may be called on the
// message thread and on the engine's real-time threads (inside a render pass,
// which covers every plug-in's applyToBuffer); each call sees one consistent
// table, never a half-changed one.
#include "EngineTypes.h"
#include <atomic>
#include <vector>

namespace mivodaw::audio
{
class RealtimeReclaimer;

//==============================================================================
// The compiled, immutable form of a tempo sequence.
class TempoTable
{
public:
    struct Section
    {
        double startBeat = 0, startTime = 0;
        double bpm = 120;        // tempo at the section start
        double bpmPerBeat = 0;   // linear change of the tempo per engine beat
        double denominator = 4;
        int numerator = 4;
        double timeSigStartBeat = 0; // where the time signature in force began (bars count from there)
        double startQuarter = 0;     // quarter notes from time 0 to the section start
    };

    std::vector<Section> sections; // at least one; the first starts at beat 0, time 0
    // Given once per compiled table, never twice in the process: a reader
    // that keeps a conversion can tell that the table it came from was replaced.
    std::uint64_t serial = 0;

    double toTime (double beats) const noexcept;
    double toBeats (double seconds) const noexcept;
    double getBpmAtBeat (double beats) const noexcept;

    // Quarter notes from time 0 (the unit of bpm; the same as engine beats
    // under x/4 meters). Used where content follows the tempo whatever the
    // meter, such as audio clips that play at their own tempo.
    double toQuarterNotes (double seconds) const noexcept;
    double quarterNotesToTime (double quarterNotes) const noexcept;

    // The first bar line at or after (or at or before) an engine beat. Bars
    // are counted from each time-signature point; a new time signature always
    // starts a bar.
    double getBarStartAtOrAfter (double beats) const noexcept;
    double getBarStartAtOrBefore (double beats) const noexcept;
    int getNumeratorAt (double beats) const noexcept { return sectionForBeat (beats).numerator; }
    const Section& sectionForBeat (double beats) const noexcept;
    const Section& sectionForTime (double seconds) const noexcept;

private:
    static double timeWithin (const Section&, double beats) noexcept;
    static double beatsWithin (const Section&, double seconds) noexcept;
};

class TempoSequence;

//==============================================================================
class TempoSetting : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<TempoSetting>;

    double getStartBeat() const noexcept { return startBeat; }
    double getBpm() const noexcept { return bpm; }
    float getCurve() const noexcept { return curve; }

    // Message thread. Values are clamped: bpm 1..1000, curve -1..1.
    void setBpm (double newBpm);
    void setCurve (float newCurve);
    void setStartBeat (double newBeat); // ignored for the first tempo, which stays at 0

private:
    friend class TempoSequence;
    TempoSetting (TempoSequence& s, double beat, double b, float c) : owner (s), startBeat (beat), bpm (b), curve (c) {}

    TempoSequence& owner;
    double startBeat, bpm;
    float curve;
};

class TimeSigSetting : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<TimeSigSetting>;

    double getStartBeat() const noexcept { return startBeat; }
    int getNumerator() const noexcept { return numerator; }
    int getDenominator() const noexcept { return denominator; }
    juce::String getStringTimeSig() const { return juce::String (numerator) + "/" + juce::String (denominator); }

    // Message thread. Numerator 1..64, denominator 1..64.
    void setNumerator (int);
    void setDenominator (int);
    void setTimeSignature (int numerator, int denominator);
    void setStringTimeSig (const juce::String& text); // "6/8"
    void setStartBeat (double newBeat);               // ignored for the first one

private:
    friend class TempoSequence;
    TimeSigSetting (TempoSequence& s, double beat, int n, int d) : owner (s), startBeat (beat), numerator (n), denominator (d) {}

    TempoSequence& owner;
    double startBeat;
    int numerator, denominator;
};

//==============================================================================
class TempoSequence
{
public:
    explicit TempoSequence (Edit&);
    ~TempoSequence();

    Edit& edit;

    // Tempo points, in beat order. There is always one at beat 0.
    int getNumTempos() const noexcept { return tempos.size(); }
    TempoSetting* getTempo (int index) const noexcept { return tempos[index].get(); }
    TempoSetting& getTempoAt (double beats) const noexcept; // the point in force at that beat
    // Adds a point (or updates the one already at that beat). Message thread.
    TempoSetting::Ptr insertTempo (double beat, double bpm, float curve = 1.0f);
    void removeTempo (int index); // the first cannot be removed

    // Time signatures, in beat order. There is always one at beat 0.
    int getNumTimeSigs() const noexcept { return timeSigs.size(); }
    TimeSigSetting* getTimeSig (int index) const noexcept { return timeSigs[index].get(); }
    TimeSigSetting& getTimeSigAt (double beats) const noexcept;
    TimeSigSetting::Ptr insertTimeSig (double beat); // copies the signature in force there
    void removeTimeSig (int index);

    // Conversions (see the thread notes at the top of this file).
    double toTime (double beats) const noexcept;
    double toBeats (double seconds) const noexcept;
    double getBpmAt (double seconds) const noexcept; // quarter notes per minute

    // The current compiled table; valid inside a render pass or on the
    // message thread until the next change.
    const TempoTable& getTable() const noexcept { return *table.load (std::memory_order_acquire); }

    // Called by the settings when they change. Message thread.
    void changed();

private:
    void sortPoints();
    std::unique_ptr<TempoTable> compile() const;

    juce::ReferenceCountedArray<TempoSetting> tempos;
    juce::ReferenceCountedArray<TimeSigSetting> timeSigs;
    std::atomic<const TempoTable*> table { nullptr };
    std::shared_ptr<RealtimeReclaimer> reclaimer;

    JUCE_DECLARE_NON_COPYABLE (TempoSequence)
};
} // namespace mivodaw::audio
