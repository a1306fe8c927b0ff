// The device-face captures of the gallery, and the timed rigs on the song the
// harness opened: play from where the transport was put, a gain ride undone
// in one step and a mute undone, an undo that leaves an open face open, and a
// face knob that writes its parameter into the song. The faces are built as
// the face windows build them and drawn in the window chrome they wear.
#include "rigs/RigTexts.h"
#include "rigs/SnapshotHarness.h"
#include "base/Env.h"
#include "mainwindow/MainComponent.h"
#include "studio/FacePlugins.h"
#include "theme/DeviceStyle.h"
#include <cmath>
#include <cstdio>
#include <iostream>

namespace mivodaw
{
namespace
{
// One request from the environment list: a track by name and the slot of the plugin whose face is
// wanted. Without a slot it stays -1, the same value the timed rigs below pass to `openFace`.
struct FaceEntry
{
    juce::String track;
    int slot = -1;
};

// Splits the list at commas and each item at its first colon: "bass,keys:1" gives bass with slot
// -1 and keys with slot 1. Text after the colon that is no number reads as slot 0. Names are
// trimmed but not checked here; one that matches no track simply yields no capture.
std::vector<FaceEntry> faceEntries (const juce::String& list)
{
    std::vector<FaceEntry> entries;
    for (const auto& item : juce::StringArray::fromTokens (list, ",", {}))
    {
        FaceEntry e;
        e.track = item.upToFirstOccurrenceOf (":", false, false).trim();
        if (item.contains (":"))
            e.slot = item.fromFirstOccurrenceOf (":", false, false).getIntValue();
        entries.push_back (e);
    }
    return entries;
}

// Turns a built face into one line of text so its grouping can be compared without the image.
// Spaces inside names become underscores, because a space separates the groups: an open group
// "Filter Env" with four parameters prints as "Filter_Env=4", a folded one gets "(folded)" behind
// the number. A component of neither face type gives a line with no groups.
juce::String faceGroupsLine (const juce::Component& face, const juce::String& faceName)
{
    juce::String groups;
    if (auto* vault = dynamic_cast<const faces::VaultFace*> (&face))
    {
        for (const auto& g : vault->groups)
            groups << g.name.replace (" ", "_") << "=" << (int) g.parameters.size() << (g.open ? " " : "(folded) ");
        return "[vault] " + faceName + " | " + groups.trim();
    }
    auto* faust = dynamic_cast<const faces::FaustFace*> (&face);
    if (faust == nullptr)
        return "[face] " + faceName + " | ";
    // Sections without controls are left out, so the line lists just those that hold something.
    for (const auto& [name, controls] : faust->sections)
        if (! controls.empty())
            groups << name.replace (" ", "_").replace ("/", "-") << "=" << (int) controls.size() << " ";
    if (faust->lead != nullptr)
        groups << "hero=" << faust->lead->param.name().replace (" ", "_");
    return "[face] " + faceName + " | " + groups.trim();
}

// Quits from a timer instead of at once, so the calling action can return to the message loop
// first.
void quitSoon() { juce::Timer::callAfterDelay (150, [] { requestQuit(); }); }

void rigLine (const juce::String& line)
{
    std::printf ("%s\n", line.toRawUTF8());
    std::fflush (stdout);
}

// A face counts as open while the veil holds any content, so the result is 0 or 1 and never a
// number of windows.
int openFaceCount (const MainComponent& w) { return w.frostVeil.content != nullptr ? 1 : 0; }
} // namespace

void SnapshotHarness::snapshotFaces (const SnapContext& context, const juce::File& folder)
{
    auto* w = context.window();
    // The captures are optional: without the variable, the window or a loaded edit this returns
    // silently, unlike the timed rigs, which report through `notBuilt`.
    if (! base::envIsSet ("MIVODAW_SNAP_FACES") || w == nullptr || w->engineLink.getEdit() == nullptr)
        return;
    const auto& song = w->session.song;
    const auto engineTracks = w->engineLink.getEdit() != nullptr ? audio::getAudioTracks (*w->engineLink.getEdit()).size() : 0;
    // Song tracks and engine tracks are matched by index, so the loop stops at the shorter of the
    // two lists. It does not stop at the first match: two tracks with the same name are both
    // drawn.
    for (const auto& entry : faceEntries (base::envText ("MIVODAW_SNAP_FACES")))
        for (int t = 0; t < (int) song.tracks.size() && t < engineTracks; ++t)
        {
            const auto& track = song.tracks[(size_t) t];
            if (track.name != entry.track)
                continue;
            auto* plugin = w->engineLink.trackPluginAt (t, entry.slot);
            if (plugin == nullptr)
                continue;
            // The description builds a Faust DSP that is not built yet.
            const auto described = studio::describeFacePlugin (w->engineLink, plugin, true);
            using Kind = studio::FacePlugin::Kind;
            if (described.kind == Kind::none)
                continue;
            // A voice goes by the song's source reference, everything else by the name in the
            // plugin's description. This name also picks the style and the file name.
            const auto faceName = described.kind == Kind::faustVoice ? track.sourceRef : described.name;
            const auto kindLabel = described.kind == Kind::faustVoice ? "faust voice"
                                   : described.kind == Kind::faustFx  ? "faust fx"
                                   : described.kind == Kind::hosted   ? "vst3 vault"
                                                                      : "engine plugin";
            const auto style = deviceStyleFor (faceName);
            // The track name is copied into the callback, and `levelOf` is looked up on each call,
            // so a level source that is not set reads as -100.
            auto level = [w, name = track.name] { return w->faceWindows.levelOf ? w->faceWindows.levelOf (name) : -100.0f; };
            std::unique_ptr<juce::Component> face;
            // Hosted plugins get the grouped vault face. Everything else, engine plugins included,
            // shares the Faust face and differs only in its label.
            if (described.kind == Kind::hosted)
            {
                auto vault = std::make_unique<faces::VaultFace> (style);
                vault->title = faceName;
                vault->trackName = track.name;
                vault->build (described.parameters);
                vault->scope.levelSource = level;
                face = std::move (vault);
            }
            else
            {
                auto faust = std::make_unique<faces::FaustFace> (style);
                faust->title = faceName;
                faust->trackName = track.name;
                faust->kindLabel = described.kind == Kind::other ? "ENGINE PLUGIN" : "FAUST DSP";
                faust->build (described.parameters, {});
                faust->scope.levelSource = level;
                face = std::move (faust);
            }
            // The line has to be printed before the face is moved into the chrome, since the
            // pointer is empty afterwards. The chrome then owns the face, and both go at the end
            // of this pass.
            std::cout << faceGroupsLine (*face, faceName) << "\n";
            // The chrome's own rule: up to 760 px as it is, taller in its 794 px viewport.
            faces::Chrome chrome (style, faceName, juce::String (kindLabel) + "  |  " + faceName);
            chrome.setContent (std::move (face));
            const auto image = chrome.createComponentSnapshot (chrome.getLocalBounds(), true, 1.0f);
            // The file is named after the face and not the track, so a later capture of the same
            // face takes the place of an earlier one.
            const auto file = folder.getChildFile (faceCaptureFileName (faceName));
            file.deleteFile();
            juce::FileOutputStream out (file, 16384);
            if (out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out))
                std::cout << "[snapshot] wrote " << file.getFullPathName() << "\n";
        }
    std::cout.flush();
}

void SnapshotHarness::playScenarioAction (const SnapContext& context)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("playScenarioAction", {}, true);
    if (w->engineLink.getEdit() == nullptr)
        rigLine ("[play] no edit");
    else
    {
        // Finishes a pending opening before the transport is touched, so that it is not still
        // outstanding when playback starts.
        if (w->session.songOpenPhasePending)
            w->afterSongOpened();
        // Song beats to the edit's (each meter's quarter notes in its own unit), then seconds.
        w->engineLink.seek (8.0);
        w->startPlayback();
        // The position is read while the transport runs and before the stop, so it shows where
        // playback really began.
        const double seconds = w->engineLink.positionSeconds();
        // Turns seconds back into beats through the length of one beat: at 120 bpm a beat lasts
        // 0.5 s, so 4.0 s is beat 8. The lower bound keeps a beat length of zero from dividing by
        // zero. The check below allows 0.05 beat, 25 ms at that tempo, for the time the transport
        // has already moved.
        const double beat = seconds / std::max (w->engineLink.beatsToSeconds (1.0), 0.000000001);
        w->engineLink.stopPlayback();
        std::printf ("[play] from_beat=%.2f ok=%d\n", beat, (int) (std::abs (beat - 8.0) < 0.05));
        std::fflush (stdout);
    }
    quitSoon();
}

void SnapshotHarness::undoScenarioAction (const SnapContext& context)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("undoScenarioAction", {}, true);
    auto& session = w->session;
    if (session.song.tracks.empty() || w->lanes.isEmpty())
        rigLine ("[undo] no song");
    else
    {
        auto* lane = w->lanes[0];
        const double g = session.song.tracks[0].gainDb;
        // One edit start followed by two volume values imitates a drag. Had each value made its
        // own undo step, a single undo would stop at 6 dB below the start and gain_ok would be 0.
        if (lane->onEditStart)
            lane->onEditStart();
        if (lane->onVolume)
        {
            lane->onVolume (g - 6.0);
            lane->onVolume (g - 9.0);
        }
        // Read before the undo takes a step away. It is the size of the whole history, so steps
        // made earlier count too.
        const int rideSteps = (int) session.history.undoTexts.size();
        session.undo();
        const bool gainOk = std::abs (session.song.tracks[0].gainDb - g) < 0.000000001;
        // The lane is fetched again because the undo may have replaced the lanes, which would
        // leave the older pointer stale. No edit start is sent this time: the mute has to record
        // its own undo step.
        if (auto* first = w->lanes[0]; first != nullptr && first->onMute)
            first->onMute (true);
        auto& muted = w->engineLink.mutedTracks;
        // A mute lives in two places, the song's flag and the engine's set of track indices. Both
        // must have it after the click and both must have lost it after the undo.
        const bool mutedThen = session.song.tracks[0].muted && muted.count (0) > 0;
        session.undo();
        const bool muteOk = ! session.song.tracks[0].muted && muted.count (0) == 0;
        std::printf ("[undo] ride_steps=%d gain_ok=%d muted_then=%d mute_ok=%d\n", rideSteps, (int) gainOk, (int) mutedThen, (int) muteOk);
        std::fflush (stdout);
    }
    quitSoon();
}

void SnapshotHarness::undoFaceScenarioAction (const SnapContext& context)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("undoFaceScenarioAction", {}, true);
    auto& session = w->session;
    if (session.song.tracks.empty() || w->lanes.isEmpty())
        rigLine ("[undofc] no song");
    else
    {
        w->faceWindows.openFace (0, -1);
        // Counted before the edit, because the result demands that a face was open at all: 0
        // before and 0 after would be equal but prove nothing.
        const int before = openFaceCount (*w);
        auto* lane = w->lanes[0];
        // Opens an undo step for the volume change, so the undo below takes back this edit and not
        // an earlier one.
        if (lane->onEditStart)
            lane->onEditStart();
        if (lane->onVolume)
            lane->onVolume (session.song.tracks[0].gainDb - 4.0);
        session.undo();
        const int after = openFaceCount (*w);
        std::printf ("[undofc] faces_before=%d after=%d ok=%d\n", before, after, (int) (before == after && before > 0));
        std::fflush (stdout);
    }
    quitSoon();
}

void SnapshotHarness::faceScenarioAction (const SnapContext& context)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("faceScenarioAction", {}, true);
    auto& song = w->session.song;
    if (song.tracks.empty())
    {
        rigLine ("[face] no song");
        return quitSoon();
    }
    w->faceWindows.openFace (0, -1);
    // The opened face sits inside its chrome in the veil. Each cast yields null when a layer is
    // absent or of another type, so one test below covers every way of having no usable face.
    auto* chrome = dynamic_cast<faces::Chrome*> (w->frostVeil.content.get());
    auto* face = chrome != nullptr ? dynamic_cast<faces::FaustFace*> (chrome->content()) : nullptr;
    if (face == nullptr || face->knobs.isEmpty())
    {
        rigLine ("[face] no face");
        return quitSoon();
    }
    auto* knob = face->knobs.getFirst();
    // A point 37 percent up the knob's range: 37 for a range of 0 to 100, -6.24 for -24 to 24.
    const double v = knob->getMinimum() + 0.37 * (knob->getMaximum() - knob->getMinimum());
    // The synchronous notification runs the knob's listeners before this call returns, so the song
    // can be examined straight away without waiting for the message loop.
    knob->setValue (v, juce::sendNotificationSync);
    // The song keeps a voice's parameters under the ids the knob's write-back uses.
    const auto name = knob->param.id();
    const auto& params = song.tracks[0].params;
    const auto found = params.find (name);
    // The end test comes first and guards the read of a parameter that was never written. The
    // small tolerance absorbs rounding between the knob's double and the stored value.
    const bool ok = found != params.end() && std::abs ((double) found->second - v) < 0.0001;
    rigLine ("[face] param=" + name + " ok=" + juce::String ((int) ok));
    quitSoon();
}
} // namespace mivodaw
