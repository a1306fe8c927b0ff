// The status line as one service: its text and who hears it, the notices by
// level (an error card and its transcript line, a warning on the line), the
// hooks handed out to parts that cannot see it; and the hook registry's rows.
#include "StudioTestSupport.h"
#include "base/ActivitySink.h"
#include "studio/HookRegistry.h"
#include "studio/StatusLine.h"

using namespace mivodaw;
using namespace mivodaw::studio;

// Feeds a StatusLine and a HookRegistry by hand and checks what comes out at the other end. Text
// enters the line through set, notify or the hooks it hands out, and comes back twice: as text()
// and as a StatusNotice passed to the listener during the call. Error levels also write to the
// activity sink, which the tests share, so it is cleared before it is read. The registry tests
// fill plain std::function hooks through bind, then fire them through the registry's rows.
TEST (StatusLine, TheTextIsKeptAndEachNoticeReachesItsListenersByKind)
{
    activitySink().clearRecorded();
    StatusLine line;
    juce::StringArray heard;
    std::function<void()> cardAction;
    const auto c = line.listen ([&] (const StatusNotice& n)
    {
        // The label appears in brackets only when there is one, so a single string comparison also
        // proves that a plain card came without a button.
        heard.add ((n.kind == StatusNotice::Kind::status ? "status " : "card ") + n.text
                   + (n.actionLabel.isNotEmpty() ? " [" + n.actionLabel + "]" : juce::String()));
        // Notices without an action leave this alone, so it stays empty until the Retry card
        // arrives.
        if (n.action)
            cardAction = n.action;
    });

    line.set ("saved demo");
    EXPECT_EQ (line.text(), "saved demo");

    struct Case
    {
        int level;
        juce::String said, statusAfter, transcript;
    };
    // The order of the rows matters: level 1 leaves "! disk almost full" on the line, and the
    // level 2 and 3 rows expect to find it still there.
    for (const auto& k : { Case { 0, "status mixdown done", "mixdown done", "" }, Case { 1, "status ! disk almost full", "! disk almost full", "" },
                           Case { 2, "card render failed", "! disk almost full", "[error] render failed" },
                           Case { 3, "card engine lost", "! disk almost full", "[error] engine lost" } })
    {
        SCOPED_TRACE (k.level);
        heard.clear();
        activitySink().clearRecorded();
        // Turns the expected string back into the input: "status ! disk almost full" gives "disk
        // almost full", so the "! " that is heard must have been added by notify.
        const auto text = k.said.fromFirstOccurrenceOf (" ", false, false).trimCharactersAtStart ("! ");
        line.notify (k.level, text);
        EXPECT_EQ (heard, juce::StringArray (k.said));
        EXPECT_EQ (line.text(), k.statusAfter) << "a card leaves the status line as it was";
        const auto recorded = activitySink().recordedTexts();
        // With an empty transcript the expected value is false; otherwise the sink must hold the
        // line word for word, "[error] " included.
        EXPECT_EQ (recorded.contains (k.transcript), k.transcript.isNotEmpty()) << recorded.joinIntoString ("\n");
    }

    // A card with its button: the action rides along.
    heard.clear();
    int retried = 0;
    line.notify (2, "export failed", "Retry", [&] { ++retried; });
    EXPECT_EQ (heard, juce::StringArray ("card export failed [Retry]"));
    // Stops here if no action came along, since calling an empty std::function throws.
    ASSERT_TRUE (cardAction != nullptr);
    cardAction();
    EXPECT_EQ (retried, 1);
}

TEST (StatusLine, AHeldLineStaysInFrontOfLaterLinesUntilItIsLetGo)
{
    const juce::String failure = "could not save demo.json: the file is read-only";
    EXPECT_EQ (statusLineText ("transposed up", {}), "transposed up");
    EXPECT_EQ (statusLineText ("transposed up", failure), failure + "  |  transposed up");
    // A text equal to the held one is not doubled; the hold and set of the same failure below rely
    // on it.
    EXPECT_EQ (statusLineText (failure, failure), failure);
    EXPECT_EQ (statusLineText ("", failure), ""); // the header paints a running job there

    StatusLine line;
    juce::StringArray heard;
    const auto c = line.listen ([&] (const StatusNotice& n) { heard.add (n.text); });
    // Neither call to hold sends a notice: the three entries heard come from the three calls to
    // set.
    line.hold (failure);
    line.set (failure);
    line.set ("transposed up");
    line.hold ({});
    line.set ("saved demo");
    EXPECT_EQ (heard, juce::StringArray (failure, failure + "  |  transposed up", "saved demo"));
    EXPECT_EQ (line.text(), "saved demo");
}

TEST (StatusLine, ItsHooksSpeakThroughItAndGoQuietWithIt)
{
    // On the heap so that the line can be destroyed while its two hooks are still around to be
    // called.
    auto line = std::make_unique<StatusLine>();
    juce::StringArray heard;
    const auto c = line->listen ([&] (const StatusNotice& n) { heard.add (n.text); });
    const auto set = line->setter();
    const auto notify = line->notifier();
    set ("from a job");
    notify (2, "a job failed");
    EXPECT_EQ (heard, juce::StringArray ("from a job", "a job failed"));
    EXPECT_EQ (line->text(), "from a job");

    line.reset();
    set ("after the window");    // nothing to reach: nothing happens
    notify (2, "after it too");
    EXPECT_EQ (heard.size(), 2);
}

TEST (HookRegistry, EachBindingFillsItsHookAndFiresItWithItsNeutralArguments)
{
    HookRegistry registry;
    std::function<void (int, const juce::String&)> onPick;
    std::function<int()> count;
    std::vector<std::pair<int, juce::String>> picked;
    // The trailing 7 and "neutral" are stored with the row and become the arguments when fire()
    // calls the hook.
    registry.bind ("panel.onPick", "pickAction", onPick, [&] (int i, const juce::String& s) { picked.emplace_back (i, s); }, 7,
                   juce::String ("neutral"));
    registry.bind ("panel.count", "", count, [] { return 3; });
    int own = 0;
    // A row can also be added ready made; its own function then decides what fire() returns.
    registry.add ({ "panel.own", "ownAction", [&] { return ++own > 0; } });

    ASSERT_EQ (registry.bindings().size(), 3u);
    EXPECT_EQ (registry.bindings()[0].hook, "panel.onPick");
    EXPECT_EQ (registry.bindings()[0].operation, "pickAction");
    EXPECT_TRUE (registry.bindings()[1].operation.isEmpty()) << "the binder answers itself";

    onPick (1, "by hand"); // the hook itself is filled
    EXPECT_TRUE (registry.bindings()[0].fire());
    EXPECT_EQ (picked, (std::vector<std::pair<int, juce::String>> { { 1, "by hand" }, { 7, "neutral" } }));
    EXPECT_EQ (count(), 3);
    EXPECT_TRUE (registry.bindings()[2].fire());
    EXPECT_EQ (own, 1);

    // A hook emptied since is not fired.
    onPick = nullptr;
    // The row looks at the hook variable itself at each firing, not at a copy, so that variable
    // has to outlive the row's use.
    EXPECT_FALSE (registry.bindings()[0].fire());

    // Each row knows the folder whose code bound it: here a test's.
    for (const auto& b : registry.bindings())
        EXPECT_EQ (b.folder, "tests") << b.hook;

    registry.clear();
    EXPECT_TRUE (registry.bindings().empty());
    EXPECT_EQ (count(), 3) << "the hooks keep what they were filled with";
}

TEST (HookRegistry, TheFolderOfABindersFileIsTheOneUnderTheSources)
{
    // The path with two src folders must give "mainwindow", not "mivodaw"; a file under tests
    // gives "tests" whatever its subfolder, and a bare file name gives an empty string.
    const std::pair<const char*, const char*> cases[] {
        { "/work/main/app/src/mixer/MixerBindings.cpp", "mixer" },
        { "unity/mivodaw_core/../../../src/rack/RackBindings.cpp", "rack" },
        { "/home/me/src/mivodaw/app/src/mainwindow/MainBindings.cpp", "mainwindow" },
        { "C:\\mivodaw\\app\\src\\roll\\RollBindings.cpp", "roll" },
        { "/work/main/app/tests/roll/RollBindingsTest.cpp", "tests" },
        { "RollBindings.cpp", "" },
    };
    for (const auto& [file, folder] : cases)
        EXPECT_EQ (studio::HookRegistry::folderOf (file), juce::String (folder)) << file;
}
