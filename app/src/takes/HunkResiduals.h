#pragma once
// How much of a take is audible, measured on the two renders on disk (the
// song's last render songs/<song>.wav and the take's EARS render
// songs/_prop_<song>.wav) by the residual tool: each hunk's residual peak,
// which the walk, the ruler and the deck read, and the null, the difference
// of the renders played at once so the user hears exactly what the take
// changes. The plain rules first, then the jobs over the panel context.
//
// Residual values belong to the run that measured them: a run's signature
// (the renders' modification times and the hunk ranges) is checked again
// when it ends, and a result measured for other audio or other ranges is
// dropped and measured again, never applied by position. Message thread.
#include "studio/PanelContext.h"
#include "takes/TakeHunks.h"
#include <functional>
#include <memory>

namespace mivodaw::studio
{
class PreviewPlayer;
}

namespace mivodaw::takes
{
inline constexpr const char* residualMarker = "HUNK_RESIDUAL ";
inline constexpr const char* nullMarker = "NULL_WRITTEN ";
inline constexpr const char* nullNeedsRendersText =
    "the null needs both renders - the song's last render and the take's EARS render";
inline constexpr const char* nullStartedText = "nulling the take against the song...";
inline constexpr const char* nullFailedText = "could not null the renders (different sample rates?)";

// "THE NULL: you are hearing EXACTLY what the take changes - ... (-12.3 dBFS peak)".
juce::String nullPlayingText (double peakDb);

// The renders' modification times (ms since the epoch), "@", then
// ":<start>-<end>" per hunk in beats with 3 decimals.
juce::String residualSignature (juce::int64 songRenderMs, juce::int64 takeRenderMs, const std::vector<TakeHunk>&);

// The job file's text: [{"a":0.0000,"b":2.0000},...], seconds with 4 decimals.
juce::String residualJobText (const std::vector<TakeHunk>&, const std::function<double (double beat)>& beatsToSeconds);

// Whether the take's time lines up with the song's: the same tempo and tempo
// map points (bar and tempo within 1e-6; curves not compared).
bool sameTempo (const Song& song, const Song& take);

// The tool's answers: the residuals ("db" of each "ranks" element, 999 when
// missing), empty unless "ok" is 1; the null's peak ("peak_db", 999 when
// missing), ok false unless "ok" is 1.
std::vector<double> residualsFromOutput (const juce::String& output);
struct NullAnswer
{
    bool ok = false;
    double peakDb = 999.0;
};
NullAnswer nullFromOutput (const juce::String& output);

// What the deck's walker shows of the hunks (studio::HunkReadout). The
// ruler marks the hunks themselves, which carry their levels.
using studio::HunkReadout;
HunkReadout hunkReadout (const std::vector<TakeHunk>& hunks, std::size_t residualCount, int walkIndex, double loopStart,
                         double loopEnd);

//==============================================================================
class HunkMeasures
{
public:
    static constexpr int residualPollMs = 400, nullPollMs = 300;

    HunkMeasures (studio::PanelContext&, juce::File projectRoot);
    ~HunkMeasures();

    struct Hooks
    {
        std::function<void (int ms, std::function<void()>)> later;     // a deferred call (the window's timer)
        std::function<void (const juce::String&)> setStatus;           // status line
        // The deck's walker and the ruler's marks, with the hunks the readout
        // was made of (the ruler marks those: no second cut).
        std::function<void (const HunkReadout&, const std::vector<TakeHunk>&)> showReadout;
        std::function<studio::PreviewPlayer*()> previewPlayer;         // null: none
        std::function<void()> stopPlayback;                            // the window's stop (else the engine link's)
    } hooks;

    // Recomputes the hunks, shows the readout, then measures when needed.
    void refreshHunkResiduals();
    // The same for hunks the caller has just cut (a walk's list).
    void refreshHunkResiduals (const std::vector<TakeHunk>& hunks);
    // Starts a measurement when one is needed and possible.
    void measureHunkResiduals();
    // Collects a finished measurement (polled every 400 ms while it runs).
    void pollHunkResiduals();

    // Starts the null test; the surgical badge's click.
    void hearTheNull();
    void hearTheNullAction() { hearTheNull(); }
    // Collects a finished null test and plays `output` (polled every 300 ms).
    void pollNull (const juce::File& output);

    juce::File songRender() const;
    juce::File takeRender() const;
    // The private folder the job file and the null render are written to.
    std::function<juce::File()> tempFolder;

    juce::String residualSignature;    // of the last started run; empty when none
    juce::File residualJobFile;        // the running job's file
    double nullPeakDb = 999.0;
    HunkToolJob residualProc, nullTestJob;
    HunkReadout shown;                 // the readout last pushed

    bool residualRunning() const noexcept { return residualProc.running; }
    bool nullRunning() const noexcept { return nullTestJob.running; }

private:
    // The current signature, or empty when no measurement is possible.
    juce::String currentSignature (const std::vector<TakeHunk>&) const;
    // Whether a measurement may start now, and starting one for hunks just cut.
    bool canMeasure() const;
    void measureHunks (const std::vector<TakeHunk>&);
    void schedule (int ms, std::function<void (HunkMeasures&)>);
    void status (const juce::String&);

    studio::PanelContext& context;
    studio::TakeStand& stand;
    juce::File root;
    // The values measured under `residualSignature`, to give back when the
    // stand's copy was cleared while they still hold.
    std::vector<double> measured;
    bool folderRefused = false;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (HunkMeasures)
};
} // namespace mivodaw::takes
