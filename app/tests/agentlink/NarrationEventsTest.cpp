// The events that narrate a run and the take's review readouts.
#include "TestSupport.h"
#include "agentlink/AgentEvents.h"
#include "agentlink/RecordingHooks.h"
#include <gtest/gtest.h>
#include <string>

using namespace mivodaw;

namespace
{
// Feeds JSON lines to AgentEvents and records what comes out through the hooks. The hooks are
// declared before the events that are built on them, so they are constructed first and destroyed
// last.
struct NarrationFixture : ::testing::Test
{
    test::RecordingHooks hooks;
    AgentEvents events { hooks };
    // Stands in for the real time, so a test can move it by assignment and compare the stored
    // milliseconds exactly.
    std::uint32_t clock = 5000;

    void SetUp() override
    {
        // This matches the "song" field that handle() puts in front of each event.
        events.songName = "demo";
        events.nowMs = [this] { return clock; };
    }

    // Callers pass just the fields from "kind" on, without a leading comma or outer braces.
    void handle (const std::string& fields)
    {
        events.handleLine ("{\"song\": \"demo\", \"t\": 1.0, " + fields + "}", false);
    }
};
} // namespace

TEST_F (NarrationFixture, BareRoleLinesHideOnceActionsNarrate)
{
    // The two lengths sit on either side of the limit: after a role, a word of 39 characters is
    // still hidden and one of 40 is shown.
    const std::string forty (40, 'x'), thirtyNine (39, 'x');
    handle ("\"kind\": \"activity\", \"text\": \"planner: voicing\"");
    EXPECT_EQ (hooks.log, juce::StringArray { "planner: voicing" });

    // The first action is what turns the filter on; the same "planner: voicing" was logged before
    // it. The log is then cleared so that the earlier line cannot hide a result.
    handle ("\"kind\": \"action\", \"tool\": \"add_notes\"");
    hooks.log.clear();
    for (const auto& text : { std::string ("planner: voicing"), "agent: " + thirtyNine, std::string ("maker: drums"),
                              std::string ("loop-lab: ready") })
        handle ("\"kind\": \"activity\", \"text\": \"" + text + "\"");
    EXPECT_TRUE (hooks.log.isEmpty()) << hooks.log.joinIntoString ("|");

    // Each of these escapes the filter for its own reason: more than one word, a word of 40
    // characters, no text after the role, and a name that is not among the hidden roles.
    for (const auto& text : { std::string ("planner: voicing the bass"), "planner: " + forty, std::string ("planner: "),
                              std::string ("mixer: done") })
        handle ("\"kind\": \"activity\", \"text\": \"" + text + "\"");
    // The filter applies to "activity" lines; a "status" line of the same shape is shown.
    handle ("\"kind\": \"status\", \"text\": \"agent: ok\"");
    EXPECT_EQ (hooks.log, (juce::StringArray { "planner: voicing the bass", juce::String ("planner: ") + forty.c_str(), "planner: ",
                                               "mixer: done", "agent: ok" }));
}

TEST_F (NarrationFixture, FrontierLinesGoOnToTheRecordBand)
{
    handle ("\"kind\": \"activity\", \"text\": \"[frontier] 3 in band, blockers: mud\"");
    EXPECT_EQ (hooks.log, juce::StringArray { "[frontier] 3 in band, blockers: mud" });
    EXPECT_EQ (hooks.other, juce::StringArray { "frontier" });
    // The "[frontier]" prefix is passed on from activity lines alone, so the count stays at the
    // one from before.
    handle ("\"kind\": \"status\", \"text\": \"[frontier] no\"");
    EXPECT_EQ (hooks.other.size(), 1);
}

TEST_F (NarrationFixture, ActionEntriesCarryFamilyToolTrackAndColour)
{
    // Only Bass has a colour. An unknown track keeps its name in the entry and leaves the colour
    // empty.
    hooks.colours["Bass"] = "ff3366cc";
    handle ("\"kind\": \"action\", \"tool\": \"add_notes\", \"family\": \"notes\", \"summary\": \"bass: 16 notes\", \"track\": \"Bass\"");
    handle ("\"kind\": \"action\", \"tool\": \"eq\", \"track\": \"Nobody\"");
    handle ("\"kind\": \"action\"");
    // The brackets hold family, tool, track and colour. A missing summary or family falls back to
    // the tool name, and a missing tool to "?", so an action with no fields at all still gets an
    // entry.
    EXPECT_EQ (hooks.chat, (juce::StringArray { "3:bass: 16 notes [notes,add_notes,Bass,ff3366cc]", "3:eq [eq,eq,Nobody,]",
                                                "3:? [?,?,,]" }));
    EXPECT_TRUE (events.actionsSeen);
}

TEST_F (NarrationFixture, StreamingPerceptionLoopsAndVariants)
{
    handle ("\"kind\": \"activity_stream\", \"tag\": \"thinking\", \"text\": \"hmm\"");
    handle ("\"kind\": \"activity_stream\", \"text\": \"writing\"");
    EXPECT_EQ (hooks.streaming, (juce::StringArray { "thinking:hmm", "writing" }));

    handle ("\"kind\": \"perception\", \"tensor\": \"bright, busy\"");
    EXPECT_EQ (hooks.chat, juce::StringArray { "8:bright, busy" });

    // The number 3 is accepted among the names and becomes the text "3".
    handle ("\"kind\": \"loops\", \"items\": [\"loop_a\", \"loop-b\", 3]");
    EXPECT_EQ (hooks.loops, (juce::StringArray { "loop_a", "loop-b", "3" }));
    EXPECT_EQ (hooks.log.getReference (hooks.log.size() - 1),
               "[ui] loop lab: 3 variations ready - click to audition, '-> Song' to place");
    // An event without items empties the loop list instead of leaving the old one on show.
    handle ("\"kind\": \"loops\"");
    EXPECT_TRUE (hooks.loops.isEmpty());

    // Assigning a fresh value clears the recorder in place, so events goes on writing to the same
    // object.
    hooks = {};
    // A single take is no choice to make, so nothing is shown, logged or announced.
    handle ("\"kind\": \"variants\", \"takes\": [{\"label\": \"A\", \"wav\": \"a.wav\", \"lufs\": -9.5, \"peak\": -1}]");
    EXPECT_TRUE (hooks.chat.isEmpty() && hooks.log.isEmpty() && hooks.status.isEmpty());
    handle ("\"kind\": \"variants\", \"takes\": [{\"label\": \"A\", \"wav\": \"a.wav\", \"lufs\": -9.5, \"peak\": -1}, "
            "{\"wav\": \"b.wav\"}, {\"label\": \"C\"}]");
    // Each take adds four fields: label, file, loudness and peak. A missing label becomes "?",
    // while the other missing fields stay empty, as in "C,,,".
    EXPECT_EQ (hooks.chat, juce::StringArray { "11: [A,a.wav,-9.5,-1,?,b.wav,,,C,,,]" });
    EXPECT_EQ (hooks.log, juce::StringArray { "[blind round] 3 takes - listen, then pick" });
    EXPECT_EQ (hooks.status, juce::StringArray { "blind round: listen, then PICK a take" });
}

TEST_F (NarrationFixture, GenreFollowsTheAgentUnlessTheBoxAgrees)
{
    hooks.genreBox = "house";
    // The box says "house", so "House" differs by case alone and changes nothing; an empty genre
    // is ignored as well.
    handle ("\"kind\": \"genre\", \"genre\": \"House\"");
    handle ("\"kind\": \"genre\", \"genre\": \"\"");
    EXPECT_TRUE (hooks.genres.isEmpty() && hooks.log.isEmpty());

    handle ("\"kind\": \"genre\", \"genre\": \"Techno\", \"source\": \"ears\"");
    hooks.genreBox = " (auto) ";
    handle ("\"kind\": \"genre\", \"genre\": \"Dub\"");
    EXPECT_EQ (hooks.genres, (juce::StringArray { "Techno", "Dub" }));
    // The source is named in brackets, with "agent" used when the event gives none.
    EXPECT_EQ (hooks.log, (juce::StringArray { "[ui] genre: Techno (ears)", "[ui] genre: Dub (agent)" }));
}

TEST_F (NarrationFixture, AnalysisLogsAddsEarsAndReadsTheTakeOnlyForAProposal)
{
    hooks.takeShown = true;
    // A "base" analysis reaches the log, the chat and the card but leaves the take's own reading
    // alone, even with a take on show.
    handle ("\"kind\": \"analysis\", \"which\": \"base\", \"peak\": -1.5, \"lufs\": -9, \"clipped\": 0");
    EXPECT_EQ (hooks.log, juce::StringArray { "analysis[base]: peak -1.5 dBFS | clipped 0 | LUFS -9" });
    EXPECT_EQ (hooks.chat, juce::StringArray { "7:ears [base,-1.5,0,-9]" });
    EXPECT_EQ (hooks.cards, juce::StringArray { "7:analyze:base" });
    EXPECT_FALSE (events.readouts.ears.hasReading); // no "prop" in which
    EXPECT_EQ (hooks.other, juce::StringArray { "analysis" });

    // The name is matched without regard to case, and a plain "prop" is enough further down.
    handle ("\"kind\": \"analysis\", \"which\": \"Proposal\", \"peak\": -0.2, \"lufs\": -8.5, \"clipped\": 12");
    EXPECT_TRUE (events.readouts.ears.hasReading);
    EXPECT_EQ (events.readouts.ears.firstReadingMs, 5000u);
    EXPECT_DOUBLE_EQ (events.readouts.ears.peakDb, -0.2);
    EXPECT_DOUBLE_EQ (events.readouts.ears.lufs, -8.5);
    EXPECT_EQ (events.readouts.ears.clipped, 12);
    // The count is one after two analyses, because the base reading did not touch the readouts.
    EXPECT_EQ (hooks.readoutsChanged, 1);

    clock = 9000;
    // Set by hand to show that the next proposal reading clears it.
    events.readouts.ears.stale = true;
    handle ("\"kind\": \"analysis\", \"which\": \"prop\"");
    EXPECT_EQ (events.readouts.ears.firstReadingMs, 5000u); // the first reading's time stays
    EXPECT_FALSE (events.readouts.ears.stale);
    // Missing numbers are read as 0, and this reading replaces the earlier -0.2 and -8.5 rather
    // than keeping them.
    EXPECT_EQ (hooks.log.getReference (2), "analysis[prop]: peak 0 dBFS | clipped 0 | LUFS 0");

    hooks.takeShown = false;
    handle ("\"kind\": \"analysis\", \"which\": \"proposal\", \"peak\": -3");
    // The 0.0 comes from the "prop" event before this one; the -3 was not stored.
    EXPECT_DOUBLE_EQ (events.readouts.ears.peakDb, 0.0); // no take on show: the deck keeps its reading
}

TEST_F (NarrationFixture, CourtsQualityAndGate)
{
    // An event without fields still counts as a reading, and its defaults are the good results:
    // all checks passed, no holes and a share in key of 1.0.
    handle ("\"kind\": \"courts\"");
    // A reference, not a copy, so the checks further down see what each later event has changed.
    const auto& c = events.readouts.contract;
    EXPECT_TRUE (c.hasReading && c.contractsOk && c.flowOk && c.pocketOk && c.keyOk);
    EXPECT_DOUBLE_EQ (c.inKeyShare, 1.0);
    EXPECT_EQ (c.holes, 0);
    EXPECT_EQ (c.crashed, 0);

    handle ("\"kind\": \"courts\", \"crashed\": [\"a\", \"b\"], \"contracts_ok\": false, \"holes\": 3, \"flow_ok\": false, "
            "\"pocket_ok\": false, \"in_key_pct\": 0.82, \"key_ok\": false");
    EXPECT_FALSE (c.contractsOk || c.flowOk || c.pocketOk || c.keyOk);
    // "crashed" arrives as a list of names and is kept as its length. The in-key value is stored
    // as it comes, 0.82, without scaling.
    EXPECT_EQ (c.crashed, 2);
    EXPECT_EQ (c.holes, 3);
    EXPECT_DOUBLE_EQ (c.inKeyShare, 0.82);

    // When an event carries both the pro and the vocal fields, the pro court takes it and the
    // vocal verdict stays empty until an event brings it alone.
    handle ("\"kind\": \"courts\", \"pro_bad\": 2, \"pro_axes\": \"low end\", \"vocal\": \"flat\"");
    EXPECT_EQ (events.readouts.proBad, 2);
    EXPECT_EQ (events.readouts.proAxes, "low end");
    EXPECT_EQ (events.readouts.vocalVerdict, ""); // only the pro court
    handle ("\"kind\": \"courts\", \"vocal\": \"flat\", \"low_confidence\": true");
    EXPECT_EQ (events.readouts.vocalVerdict, "flat");
    EXPECT_TRUE (events.readouts.lowConfidence);
    // Neither the pro nor the vocal event resets the contract reading to its defaults, so the
    // three holes remain.
    EXPECT_EQ (c.holes, 3); // the contract court untouched

    handle ("\"kind\": \"quality\", \"hard\": [1, 2, 3], \"world_class\": false");
    EXPECT_TRUE (events.readouts.quality.hasReading);
    // The list of hard faults is reduced to its length.
    EXPECT_EQ (events.readouts.quality.hard, 3);
    EXPECT_FALSE (events.readouts.quality.worldClass);
    handle ("\"kind\": \"gate\", \"gate\": \"held: clipping\"");
    EXPECT_EQ (events.readouts.gate, "held: clipping");
    // One change for each event handled: four courts, one quality and one gate.
    EXPECT_EQ (hooks.readoutsChanged, 6);
}
