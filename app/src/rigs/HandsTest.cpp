// The hands self-test's frame: the tally and its lines, the receipts count,
// the run order, the summary and the verdict file, and the scratch
// redirection that keeps the run off the user's song.
#include "rigs/HandsTest.h"
#include "agentlink/TypedValues.h"
#include "bridge/MidiFill.h"
#include "mainwindow/MainComponent.h"
#include "rigs/ScratchSong.h"
#include "rigs/SnapshotHarness.h"
#include "roll/RollModel.h"
#include <iostream>

namespace mivodaw
{
// The count goes up before the line is sent, so a write callback that reads the tally finds this
// check already in it. When set, the callback replaces standard output and gets the line without
// its newline.
void HandsTally::report (bool ok, const juce::String& text)
{
    ++(ok ? passed : failed);
    const auto line = juce::String ("[hands] ") + (ok ? "PASS " : "FAIL ") + text;
    if (write)
        write (line);
    else
        std::cout << line << "\n";
}

juce::String HandsTally::summary() const
{
    return "[hands] " + juce::String (passed) + "/" + juce::String (passed + failed) + " passed";
}

int receiptLineCount (const juce::String& text)
{
    // Trimmed first, so the newline after the last record adds no line: "a\nb\n" counts 2. A blank
    // line between two records still counts.
    const auto trimmed = text.trim();
    return trimmed.isEmpty() ? 0 : juce::StringArray::fromLines (trimmed).size();
}

juce::String handsVerdictText (int passed, int failed)
{
    return "{\"pass\": " + juce::String (passed) + ", \"fail\": " + juce::String (failed) + "}";
}

double rollVerticalRange (const roll::RollModel& r)
{
    if (r.drumMode || r.compact)
        return 0.0;
    const double rowH = juce::jlimit (6.0, 40.0, r.rowZoom);
    const double h = r.viewHeight;
    // Example: 88 rows at 10 px are 880 px; a 400 px view with a 60 px band shows 340 of them, so
    // the range is 540. The inner min keeps the visible part from going negative when the band is
    // taller than the view, the outer max gives 0 when all rows fit.
    return std::max (0.0, (double) r.rows.size() * rowH - (h - std::min (h, (double) r.bandHeight())));
}

ChanceRows measureNoteChance()
{
    ChanceRows rows;
    // Both flags start true and are and-ed, so one contrary note among the 200 clears its flag for
    // good.
    rows.fullAlwaysPlays = rows.zeroNeverPlays = true;
    for (int i = 0; i < 200; ++i)
    {
        SongNote full, none, half;
        full.start = none.start = 0.0;
        full.len = none.len = 0.25;
        full.pitch = none.pitch = 60;
        full.vel = none.vel = 0.8;
        full.chance = 1.0;
        none.chance = 0.0;
        rows.fullAlwaysPlays = rows.fullAlwaysPlays && notePlays (i, full);
        rows.zeroNeverPlays = rows.zeroNeverPlays && ! notePlays (i, none);

        // Here the note moves along with the seed: i = 25 gives start 6.25 and pitch 49, and
        // pitches stay within 48 to 71. The count is only returned; judging it is left to the
        // caller.
        half.start = 0.25 * i;
        half.len = 0.25;
        half.pitch = 48 + i % 24;
        half.vel = 0.8;
        half.chance = 0.5;
        rows.halfKept += notePlays (i, half) ? 1 : 0;
    }
    return rows;
}

bool unitValueRowPasses()
{
    const struct
    {
        const char* text;
        // The first two wants build on the current value (120 + 2, 120 x 0.5), while "140bpm"
        // replaces it.
        double current, want;
    } parses[] { { "+2", 120.0, 122.0 }, { "*0.5", 120.0, 60.0 }, { "-6db", 0.0, -6.0 }, { "140bpm", 120.0, 140.0 } };
    for (const auto& p : parses)
    {
        juce::String text (p.text);
        if (std::abs (parseUnitValue (text, p.current) - p.want) > 1e-9)
            return false; // the first miss decides
    }
    return true;
}

const char* const handsModelsCache =
    "\n            {\"models\":[\n"
    "              {\"slug\":\"gpt-5.6-sol\",\"display_name\":\"GPT-5.6-Sol\",\"visibility\":\"list\"},\n"
    "              {\"slug\":\"codex-auto-review\",\"display_name\":\"Auto Review\",\"visibility\":\"hide\"},\n"
    "              {\"slug\":\"not-a-gpt\",\"display_name\":\"Other\",\"visibility\":\"list\"}\n"
    "            ]}";

bool blockMovedUnderHand (const std::vector<double>& before, const std::vector<double>& after, double beats)
{
    // The size check also guards after[j] below. Starts are paired by index, so both lists need
    // the same order: {4, 8} moved by 4 beats must read {8, 12}.
    if (before.empty() || after.size() != before.size())
        return false;
    for (size_t j = 0; j < before.size(); ++j)
        if (std::abs (after[j] - (before[j] + beats)) > 1e-6)
            return false;
    return true;
}

// The distance has to come in as an absolute difference, since a negative one would pass whatever
// its size.
bool fadeInRowPasses (double firstDistance, double clampedFadeIn, double clipLength)
{
    return firstDistance < 1e-6 && clampedFadeIn <= clipLength + 1e-6;
}

bool knifeRowPasses (const std::vector<SongAudioClip>& clips, size_t countBefore, const juce::String& file)
{
    const auto near = [] (double a, double b, double tolerance) { return std::abs (a - b) <= tolerance; };
    bool head = false, tail = false;
    for (const auto& c : clips)
    {
        head = head || (near (c.startBeat, 8.0, 1e-6) && near (c.lengthBeats, 2.0, 1e-6) && c.file == file);
        tail = tail || (near (c.startBeat, 10.0, 1e-6) && near (c.lengthBeats, 2.0, 1e-6) && c.file == file
                        && near (c.offsetSec, 1.0, 0.001));
    }
    // Exactly one clip more: the two pieces have to take the place of the cut clip. Were the whole
    // clip still there beside them, the count would be up by two and the row fails.
    return clips.size() == countBefore + 1 && head && tail;
}

int handsTrackNamed (const Song& song, const char* name, int fallback)
{
    // No break in the loop, so a later track of the same name wins. The fallback is returned as
    // given, not checked against the number of tracks.
    int found = fallback;
    for (int i = 0; i < (int) song.tracks.size(); ++i)
        if (song.tracks[(size_t) i].name == name)
            found = i;
    return found;
}

//==============================================================================
void handsSelfTest (MainComponent& w, const juce::File& folder)
{
    HandsTally tally;
    const auto receipts = receiptLineCount (w.agentLink.receiptsFile.loadFileAsString());
    {
        // The inner block bounds the scratch song's life: its destructor runs before the summary
        // and the verdict are written.
        ScratchSong scratch (w, "handstest_song.json", "_handstest_scratch");
        // An opening still pending is finished here, before the first group touches the song.
        if (w.session.songOpenPhasePending)
            w.afterSongOpened();
        runHandsDrops (w, folder, tally, receipts);
        runHandsRoll (w, tally);
        runHandsChatAndEdits (w, tally);
        runHandsPaletteAndDialects (w, tally);
    }
    std::cout << tally.summary() << "\n";
    std::cout.flush();
    const auto verdict = folder.getChildFile ("verdict.json");
    // A failed write is only told on standard output; the tally stays as it is and the caller
    // still quits.
    if (! verdict.replaceWithText (handsVerdictText (tally.passed, tally.failed)))
    {
        std::cout << "[hands] cannot write " << verdict.getFullPathName() << "\n";
        std::cout.flush();
    }
}

void SnapshotHarness::handsTestScenarioAction (const SnapContext& context, const juce::File& folder)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("handsTestScenarioAction", folder.getFullPathName(), true);
    handsSelfTest (*w, folder);
    // The groups have returned and the verdict was attempted by now; the quit itself comes 400 ms
    // later, from the message loop.
    juce::Timer::callAfterDelay (400, [] { requestQuit(); });
}
} // namespace mivodaw
