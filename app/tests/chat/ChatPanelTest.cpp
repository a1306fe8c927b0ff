// The chat panel as a component: pinning and the "latest" pill, card places,
// the header and the floating status, the painters' links and looks (rendered
// into images with a fixed clock and written out to look at), the menu seam.
#include "../studio/StudioTestSupport.h"
#include "../theme/ThemeTestSupport.h"
#include "base/ActivitySink.h"
#include "chat/ChatPanel.h"
#include "chat/TranscriptPainterParts.h"
#include "chat/TranscriptPicture.h"
#include "studio/Clipboard.h"
#include "theme/Painters.h"
#include "theme/MusicFont.h"
#include "theme/Palette.h"
#include <cmath>
#include <optional>
#include <thread>

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
// Builds a real panel on a throwaway project and paints it into an image in memory, with no window
// on screen. Tests feed the model or the panel, call render, then check model.links, entry
// geometry or pixels. Painting is what records the links, so a link can be looked up or clicked
// after a render and not before. Tests that write to the model directly rely on a following
// resized or render for layout. The plain TEST cases at the end call the painters without this
// fixture.
struct PanelTest : ::testing::Test
{
    // Members are constructed in declaration order, so the variable is set before studio exists.
    // Panel takes studio and comes last, so it is destroyed before it.
    ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    FakeClock clock { 5000000 };
    studio::Studio studio { base::ProjectPaths { makeProjectRoot() } };
    ChatPanel panel { studio };

    void SetUp() override
    {
        // A constant epoch keeps anything the model derives from the wall clock equal from run to
        // run. It has to be in place before a test adds its first line.
        panel.model.epochMs = [] { return (juce::int64) 0; };
        panel.setBounds (0, 0, 420, 900);
    }

    // Sets the panel to the given size first, so a call without arguments takes a panel resized by
    // the test back to 420 x 900. Tests that need another size must pass it each time.
    juce::Image render (int w = 420, int h = 900)
    {
        panel.setSize (w, h);
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        // The new image starts out transparent, so a backdrop is laid down for whatever the panel
        // leaves see-through.
        g.fillAll (theme::base1);
        panel.paintEntireComponent (g, true);
        return image;
    }

    static void save (const juce::Image& image, const juce::String& name)
    {
        // The fallback is an ordinary argument, so the temp folder call runs even when the
        // variable is set.
        auto png = juce::File (juce::SystemStats::getEnvironmentVariable ("MIVODAW_TEST_ARTIFACTS", makeTempFolder ("chat").getFullPathName()))
                       .getChildFile (name + ".png");
        png.getParentDirectory().createDirectory();
        // A FileOutputStream on an existing file writes at its end, so an older picture is deleted
        // first.
        png.deleteFile();
        juce::FileOutputStream stream (png);
        juce::PNGImageFormat().writeImageToStream (image, stream);
    }

    // Answers for the most recent paint. After a change to the model, render again before asking.
    bool hasLink (int id) const
    {
        for (auto& l : panel.model.links)
            if (l.id == id)
                return true;
        return false;
    }

    // Adds entries of many kinds straight to the model, in a fixed order that the tests with entry
    // indices and link ids rely on. It neither lays out the panel nor paints, so callers follow it
    // with a render.
    void conversation()
    {
        auto& m = panel.model;
        const auto dot = juce::String::charToString ((juce::juce_wchar) 0x00b7);
        m.logLine ("you: make the chorus lift - brighter keys, a wider pad, keep the drums tight");
        m.logLine ("[ui] composing the chorus lift");
        m.ledgerGrouping = false;
        m.logLine ("agent: read_song");
        m.logLine ("agent: read_song");
        m.addLine (3, "cutoff 2.4 kHz, width 80%", { "fx", "set_fx", "Pad", "#c792ea" });
        m.addLine (3, "", { "read", "", "", "" });
        m.ledgerGrouping = true;
        m.logLine ("agent: PLAN: brighten the keys " + dot + " widen the pad " + dot + " tighten the kick");
        // Steps are counted from 0, so this ticks off "brighten the keys", the first of the plan's
        // three steps.
        m.planDone.insert (0);
        m.logLine ("agent: The chorus now lifts: the keys move up an octave with a **brighter** voicing, the pad opens to "
                   "`80%` width.\n- keys: octave up\n1. audition the take\n| track | change |");
        m.addLine (6, "Chorus lift: keys up an octave, wider pad, kick 6 ms earlier.", { "Keys", "Pad", "Drums" });
        std::vector<float> levels;
        // The wave runs between 0.05 and 0.95, so no level touches 0 or 1. 170 steps of 0.19
        // radians make about five periods.
        for (int i = 0; i < 170; ++i)
            levels.push_back ((float) (0.5 + 0.45 * std::sin (i * 0.19)));
        m.setEntryLevels (6, levels);
        m.addLine (7, "ears", { "chorus take", "-1.2", "0", "-9.8" });
        m.addLine (8, "what the producer hears\nlow end: kick and bass share 60 Hz\nmids: keys mask the vocal\nhighs: air open");
        m.logLine ("[check] key and pocket\nkey: PASS\npocket: CLEAN\nflow: FAIL (two bars empty)");
        // Each take of a blind round uses four items in a row, beginning with its name and file.
        // The empty text means the round is still open.
        m.addLine (11, "", { "A", "a.wav", "-9.1", "-1.0", "B", "b.wav", "-8.7", "-0.8" });
        m.logLine ("ERROR: the render timed out - press RETRY");
        m.entries.back().items.add ("retryable");
        // The item was added after logLine had created the entry, so the entry is laid out again
        // to take the retry mark into account.
        m.relayout ((int) m.entries.size() - 1);
        m.logLine ("[ui] you ACCEPTED this take");
        m.logLine ("[ui] you REJECTED the older take");
    }
};
} // namespace

TEST_F (PanelTest, AShortTranscriptSitsAtTheBottomAndTheHeroShowsAboveIt)
{
    panel.resized();
    EXPECT_EQ (panel.viewport.getY(), 32);
    EXPECT_EQ (panel.model.width, 408);
    // With no entries totalHeight is 6, and topPad takes the rest of the visible height less 14 px
    // of margins. That padding is what pushes a short transcript to the bottom.
    EXPECT_FLOAT_EQ (panel.model.topPad, (float) panel.viewport.getMaximumVisibleHeight() - (6 + 14));
    auto image = render();
    EXPECT_TRUE (hasLink (15) && hasLink (16) && hasLink (17));
    save (image, "chat_hero");

    int choice = -1;
    panel.onMakeTrack = [&choice] (int n) { choice = n; };
    // The hero's links are 15, 16 and 17, and the callback gets the offset from the first, so 16
    // arrives as 1. The click lands 3 px inside the link's corner.
    for (auto& l : panel.model.links)
        if (l.id == 16)
            panel.model.release (l.x + 3, l.y + 3, false);
    EXPECT_EQ (choice, 1);

    panel.addLine (0, "hello");
    // The links still describe the earlier paint until this one replaces them.
    render();
    EXPECT_FALSE (hasLink (16)); // a user line ends the empty state

    // The hero's forms by the blank space above the entries.
    struct Case { float topPad; bool cards, tall; };
    // The pad is set by hand on a bare model, without a panel or layout. At 80 px nothing is
    // drawn, at 300 px there are three cards 22 px high, and at 400 px the same three are 40 px
    // high.
    for (auto c : { Case { 80, false, false }, Case { 300, true, false }, Case { 400, true, true } })
    {
        ChatModel m;
        m.width = 408;
        m.topPad = c.topPad;
        juce::Image img (juce::Image::ARGB, 408, 500, true);
        juce::Graphics g (img);
        chatpaint::paintTranscript (g, m, {});
        EXPECT_EQ (m.links.size(), c.cards ? 3u : 0u) << c.topPad;
        if (c.cards)
        {
            EXPECT_FLOAT_EQ (m.links[0].h, c.tall ? 40.0f : 22.0f);
        }
        if (c.topPad < 90)
        {
            // This image is never filled, so even one opaque pixel would show that the hero had
            // drawn something.
            EXPECT_EQ (countOpaque (img, img.getBounds()), 0);
        }
    }
}

TEST_F (PanelTest, AConversationWithEveryKind)
{
    // The ears card offers its play link, id 3, when a player is set, so this must come before the
    // render.
    panel.onPlayRenderedTake = [] {};
    conversation();
    auto image = render (420, 1400);
    save (image, "chat_conversation");
    // Ids 0 to 2 belong to the take card, 3 to the ears card and 4 to retry. The blind round has
    // two links for each take: 20 and 40 for the first, 21 and 41 for the second.
    for (int id : { 0, 1, 2, 3, 4, 20, 21, 40, 41 })
        EXPECT_TRUE (hasLink (id)) << id;
    // The total is a fixed 6 px plus the height of each entry, so a relayout that changes one
    // entry has to bring totalHeight along.
    EXPECT_FLOAT_EQ (panel.model.totalHeight, [this] {
        float s = 6;
        for (auto& e : panel.model.entries)
            s += e.height;
        return s;
    }());

    // Clicking KEEP on the take card follows the link.
    int keeps = 0;
    panel.onKeep = [&keeps] { ++keeps; };
    for (auto& l : panel.model.links)
        if (l.id == 1)
            panel.model.release (l.x + 4, l.y + 4, false);
    EXPECT_EQ (keeps, 1);
}

TEST_F (PanelTest, LongMessagesCollapseAndExpand)
{
    juce::StringArray lines;
    for (int i = 0; i < 40; ++i)
        lines.add ("step " + juce::String (i) + ": the producer explains a long decision in detail");
    // Joined with newlines, the 40 lines become one entry, so it is the length of a single message
    // that triggers the collapse.
    panel.addLine (1, lines.joinIntoString ("\n"));
    panel.resized();
    auto collapsed = render();
    ASSERT_TRUE (hasLink (100000));
    save (collapsed, "chat_long_collapsed");
    // A collapsed entry has a fixed height of 250, whatever its text needs.
    EXPECT_FLOAT_EQ (panel.model.entries[0].height, 250);
    panel.model.followLink (100000);
    // The height is checked before the next render, so following the link must lay the entry out
    // again itself. Open, the entry is its text plus 42 px.
    EXPECT_FLOAT_EQ (panel.model.entries[0].height, panel.model.entries[0].textHeight + 42);
    auto expanded = render();
    save (expanded, "chat_long_expanded");
    // The toggle stays after expanding, so the message can be folded again.
    EXPECT_TRUE (hasLink (100000));
}

TEST_F (PanelTest, ASelectionAcrossEntriesIsDrawn)
{
    conversation();
    render (420, 1400);
    auto& m = panel.model;
    // A selection end is an entry index and a character offset in that entry. This one runs from
    // character 10 of entry 0 to character 40 of entry 9, across entries of different kinds.
    m.selStart = { 0, 10 };
    m.selEnd = { 9, 40 };
    const auto withSelection = render (420, 1400);
    save (withSelection, "chat_selection");
    // Default ends mean no selection. The size and the content stay the same, so the selection is
    // the one thing that can make the two images differ.
    m.selStart = m.selEnd = {};
    const auto without = render (420, 1400);
    EXPECT_FALSE (samePixels (withSelection, without));
}

TEST_F (PanelTest, FoldedTurnsAndAnOpenLedger)
{
    // Each turn calls its tool twice in a row, which gives the ledger something to group. The
    // second turn also holds an error.
    for (int t = 0; t < 5; ++t)
    {
        panel.logLine ("you: ask number " + juce::String (t + 1) + " about the mix");
        panel.logLine ("agent: tool_" + juce::String (t));
        panel.logLine ("agent: tool_" + juce::String (t));
        if (t == 1)
            panel.logLine ("ERROR: something failed");
        panel.logLine ("agent: Done with step " + juce::String (t + 1) + ", listen now.");
    }
    panel.resized();
    render();
    // Ids from 300000 up open a ledger. The loop stops after the first match, so one ledger is
    // opened and the others stay closed.
    for (auto& l : panel.model.links)
        if (l.id >= 300000)
        {
            panel.model.followLink (l.id);
            break;
        }
    panel.busy = true;
    auto image = render();
    save (image, "chat_folds_ledger");
    // The fold links, in the 200000 range, must still be offered once a ledger is open and the
    // producer is busy.
    EXPECT_TRUE (hasLink (200001) && hasLink (200002));
}

TEST_F (PanelTest, BusyHeaderAndFloatingStatus)
{
    conversation();
    panel.busy = true;
    // The first tick while busy starts the run's clock. Advancing by 65000 ms then reads as 1:05,
    // so this tick must come before the advance.
    panel.model.tick (clock.now);
    clock.advance (65000);
    panel.model.lastActivityMs = clock.now - 1000;
    EXPECT_EQ (panel.elapsedText(), "1:05");
    auto busy = render();
    save (busy, "chat_busy_header");

    // The header's title row differs from the idle header.
    panel.busy = false;
    const auto idle = render();
    EXPECT_FALSE (samePixels (busy, idle));

    panel.busy = true;
    panel.floatingStatus = true;
    panel.resized();
    // With the status floating there is no header row, and the viewport moves up from 32 to 4. The
    // flag takes effect on layout, hence the resized call before this check.
    EXPECT_EQ (panel.viewport.getY(), 4);
    // The clock stands still during these 40 ticks, so the repeated calls bring the fade up, not
    // the passing of time.
    for (int i = 0; i < 40; ++i)
        panel.model.tick (clock.now);
    EXPECT_GT (panel.model.statusFade, 0.9f);
    auto floating = render();
    save (floating, "chat_floating_busy");
    EXPECT_TRUE (chatpaint::runAnimationShows (420, 900, panel.model.statusFade));
    // The smallest size that shows the animation is 160 x 148, both limits included. One pixel
    // less in either direction hides it.
    EXPECT_FALSE (chatpaint::runAnimationShows (159, 900, 1));
    EXPECT_FALSE (chatpaint::runAnimationShows (420, 147, 1));
    EXPECT_TRUE (chatpaint::runAnimationShows (160, 148, 1));

    // The run's notation glyphs are drawn with the program's own engraving
    // font: without it the plain marks stand in their place.
    theme::setMusicTypefaceMissingForTesting (true);
    const auto withoutFont = render();
    // The switch is global, so it is turned back before the checks. The render in the next line
    // also needs the real font to match the first picture.
    theme::setMusicTypefaceMissingForTesting (false);
    EXPECT_TRUE (samePixels (floating, render())) << "the same moment painted twice";
    EXPECT_FALSE (samePixels (floating, withoutFont)) << "the glyphs come from the embedded font";

    panel.offline = true;
    panel.busy = false;
    auto offline = render();
    save (offline, "chat_offline");
    // The same offline state, now drawn in the header row instead of the floating status.
    panel.floatingStatus = false;
    panel.resized();
    save (render(), "chat_offline_header");
}

// While the producer is offline the header does not also say "online".
TEST_F (PanelTest, TheHeaderNoteIsNotShownWhileTheProducerIsOffline)
{
    conversation();
    // Paints the panel in the given state and keeps the top 32 rows, the header's height above the
    // viewport. Differences in the transcript below therefore cannot affect the comparison.
    const auto header = [this] (bool offline, const juce::String& note)
    {
        panel.offline = offline;
        panel.headerNote = note;
        panel.repaint();
        const auto image = render();
        // A clipped image shares its pixels with the source, so createCopy makes the strip
        // independent of it.
        return image.getClippedImage ({ 0, 0, image.getWidth(), 32 }).createCopy();
    };
    EXPECT_FALSE (samePixels (header (false, "KG online"), header (false, {})));
    EXPECT_TRUE (samePixels (header (true, "KG online"), header (true, {})));
    panel.offline = false;
    panel.busy = false;
    // The question goes to the model while the flags are set through the panel, so a change on the
    // panel must be visible in the model at once, without a layout or paint.
    EXPECT_TRUE (chatpaint::headerNoteShows (panel.model));
    panel.offline = true;
    EXPECT_FALSE (chatpaint::headerNoteShows (panel.model));
}

TEST_F (PanelTest, PinningThePillAndCards)
{
    std::vector<juce::Component*> removed;
    panel.onCardRemoved = [&removed] (juce::Component* c) { removed.push_back (c); };
    panel.setSize (420, 400); // a smaller panel keeps the view pinned
    EXPECT_TRUE (panel.pinned);
    // Sixty lines are far more than 400 px can hold, so there is something to scroll.
    for (int i = 0; i < 60; ++i)
        panel.addLine (4, "status line " + juce::String (i));
    auto card = std::make_unique<juce::Component>();
    // The panel takes ownership in addCard, so the raw pointer is kept beforehand to find the card
    // again.
    auto* cardPtr = card.get();
    panel.addCard (std::move (card), 48);
    EXPECT_EQ (cardPtr->getParentComponent(), &panel.content);
    // A 48 px card gets an entry of 64 px. The component sits 4 px below the entry's top and is 12
    // px shorter, so 52 px high. The entry's top is counted back from the end: the 8 px offset,
    // topPad and totalHeight, less the trailing 6 px and the entry's own 64.
    EXPECT_EQ (cardPtr->getBounds(), juce::Rectangle<int> (24, (int) (8 + panel.model.topPad + panel.model.totalHeight - 6 - 64) + 4,
                                                             panel.content.getWidth() - 34, 64 - 12));
    EXPECT_TRUE (panel.pinned);
    // Pinned means scrolled to the very end: the content's height less the viewport's.
    EXPECT_EQ (panel.viewport.getViewPositionY(), panel.content.getHeight() - panel.viewport.getHeight());
    EXPECT_FALSE (panel.pill.isVisible());

    panel.viewport.setViewPosition (0, 0); // the user scrolls up
    EXPECT_FALSE (panel.pinned);
    EXPECT_TRUE (panel.pill.isVisible());
    panel.addLine (4, "a newer line");
    // Once the user has scrolled away, a new line must not move the view. Jumping to the latest is
    // what pins it again.
    EXPECT_EQ (panel.viewport.getViewPositionY(), 0);
    panel.jumpToLatest();
    EXPECT_TRUE (panel.pinned);
    EXPECT_FALSE (panel.pill.isVisible());
    EXPECT_EQ (panel.viewport.getViewPositionY(), panel.content.getHeight() - panel.viewport.getHeight());

    panel.clearTranscript();
    // The card itself may already be gone here, so its address is compared and the pointer is not
    // followed.
    EXPECT_EQ (removed, std::vector<juce::Component*> { cardPtr });
}

TEST_F (PanelTest, TheMenuSeamAndTheClipboard)
{
    // Copies go to a string held for the test, so the user's own clipboard is left alone until
    // restoreSystem.
    studio::clipboard().useStringForTesting();
    panel.addLine (0, "hi");
    panel.addLine (1, "ok");
    panel.resized();
    // Painting gives the entries the tops that the click position below is computed from.
    render();
    std::vector<ChatModel::MenuItem> shown;
    std::function<void (int)> answer;
    // Stands in for the popup. It keeps the items and the reply callback, so the test can choose
    // an item later without a modal menu.
    panel.showMenu = [&] (const std::vector<ChatModel::MenuItem>& items, std::function<void (int)> f)
    {
        shown = items;
        answer = std::move (f);
    };
    const auto& e = panel.model.entries[1];
    const juce::Point<float> p (40, e.top + 4);
    panel.content.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                                               juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 0, 0, 0, 0, 0, &panel.content,
                                               &panel.content, juce::Time(), p, juce::Time(), 1, false));
    ASSERT_EQ (shown.size(), 6u);
    EXPECT_TRUE (shown[1].enabled);
    // Choice 5 copies the whole transcript, one line per entry, with "you: " before kind 0 and
    // "producer: " before kind 1.
    answer (5);
    EXPECT_EQ (studio::clipboard().text(), "you: hi\nproducer: ok\n");
    // JUCE menus return 0 when dismissed without a choice, so that answer has to be accepted too.
    answer (0);
    studio::clipboard().restoreSystem();

    // Ctrl+C with nothing selected is left to others; Ctrl+A is always taken.
    EXPECT_FALSE (panel.content.keyPressed (juce::KeyPress ('c', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_TRUE (panel.content.keyPressed (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 0)));
    // The shortcut is matched with its exact modifiers, so adding Shift leaves the key to other
    // handlers.
    EXPECT_FALSE (panel.content.keyPressed (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0)));
}

TEST (ChatCards, ColoursAndEdgeCases)
{
    EXPECT_EQ (chatpaint::categoryColour ("read"), theme::textFaint);
    EXPECT_EQ (chatpaint::categoryColour ("dj"), theme::violet);
    EXPECT_EQ (chatpaint::categoryColour ("master"), theme::green);
    EXPECT_EQ (chatpaint::categoryColour ("render"), theme::orange);
    EXPECT_EQ (chatpaint::categoryColour ("ears"), theme::yellow);
    // A category without a colour of its own falls back to the accent.
    EXPECT_EQ (chatpaint::categoryColour ("anything"), theme::accent);
    // An empty target gets the neutral grey. Six digits after a # become fully opaque, while eight
    // digits carry their own alpha first and are taken as they are.
    EXPECT_EQ (chatpaint::targetColour (""), juce::Colour (0xff5d6478));
    EXPECT_EQ (chatpaint::targetColour ("#c792ea"), juce::Colour (0xffc792ea));
    EXPECT_EQ (chatpaint::targetColour ("80c792ea"), juce::Colour (0x80c792ea));
    // The palette has a period of ten, so index 11 gives the second colour.
    EXPECT_EQ (chatpaint::chipColour (10), chatpaint::chipColour (0));
    EXPECT_EQ (chatpaint::chipColour (11), juce::Colour (0xff81c995));
    // The third item decides: "0" is green and "3" is pink. A missing third item also gives pink,
    // so an incomplete result does not look like a pass.
    EXPECT_EQ (chatpaint::earsColour ({ "a", "-1" }), theme::pink);
    EXPECT_EQ (chatpaint::earsColour ({ "a", "-1", "0" }), theme::green);
    EXPECT_EQ (chatpaint::earsColour ({ "a", "-1", "3", "-9" }), theme::pink);

    // Links by state: ears play only with a player, blind rounds only while open,
    // a take card's buttons always.
    struct Case { int kind; juce::String text; juce::StringArray items; bool play; std::vector<int> links; };
    // In the first blind round take B has a name but no file or figures, so links appear for A
    // alone: 20 and 40. In the second the text "A" closes the round, and two complete takes give
    // no links.
    const Case cases[] = {
        { 6, "take", {}, false, { 0, 1, 2 } },
        { 7, "ears", { "x", "-1", "0", "-6" }, false, {} },
        { 7, "ears", { "x", "-1", "0", "-6" }, true, { 3 } },
        { 11, "", { "A", "a.wav", "-9", "-1", "B" }, false, { 20, 40 } },
        { 11, "A", { "A", "a.wav", "-9", "-1", "B", "b.wav", "-9", "-1" }, false, {} },
        { 5, "fail", { "retryable" }, false, { 4 } },
        { 5, "fail", {}, false, {} },
    };
    for (auto& c : cases)
    {
        ChatModel m;
        m.width = 408;
        m.addLine (c.kind, c.text, c.items);
        juce::Image img (juce::Image::ARGB, 408, 300, true);
        juce::Graphics g (img);
        chatpaint::TranscriptView view;
        view.hasPlayRendered = c.play;
        chatpaint::paintTranscript (g, m, view);
        std::vector<int> ids;
        for (auto& l : m.links)
            ids.push_back (l.id);
        // Compares the whole list, so a surplus link or a changed order fails as well as a missing
        // one.
        EXPECT_EQ (ids, c.links) << c.kind << " " << c.text;
    }

    // A take card without chips or levels starts its text 30 px below its top.
    ChatModel m;
    m.width = 408;
    m.addLine (6, "plain take");
    juce::Image img (juce::Image::ARGB, 408, 300, true);
    juce::Graphics g (img);
    chatpaint::paintTranscript (g, m, {});
    // The paint above records textOriginY, so the distance can be read only after it.
    EXPECT_FLOAT_EQ (m.entries[0].textOriginY - m.entries[0].top, 30);
}

TEST_F (PanelTest, LinesFromOtherThreadsArriveOnTheMessageThread)
{
    // These callbacks capture the fixture, so they must be cleared before the panel is destroyed.
    activitySink().setTargets ([this] (int kind, const juce::String& text, const juce::StringArray& items) { panel.addLine (kind, text, items); },
                               [this] (const juce::String& line) { panel.logLine (line); });
    std::thread worker ([] {
        // The qualified name picks the free function, which goes through the sink, rather than the
        // panel's own logLine.
        mivodaw::logLine ("you: from a worker");
        activitySink().addLine (5, "a worker's error", { "retryable" });
    });
    worker.join();
    // The worker has finished, but its lines still wait for the message loop. The loop runs in 10
    // ms slices, up to about five seconds, and ends as soon as both have arrived.
    for (int i = 0; i < 500 && panel.entries.size() < 2; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    // Cleared ahead of the ASSERT, which leaves the test on failure and would otherwise skip this.
    activitySink().setTargets ({}, {});
    ASSERT_EQ (panel.entries.size(), 2u);
    EXPECT_EQ (panel.entries[0].type, 0);
    EXPECT_EQ (panel.entries[0].text, "from a worker");
    EXPECT_EQ (panel.entries[1].type, 5);
    EXPECT_EQ (panel.entries[1].items, juce::StringArray ({ "retryable" }));
}

TEST (ChatText, GlyphsDrawnFromLayoutMatchTheTextDrawnDirectly)
{
    ChatModel m;
    m.width = 408;
    m.addLine (1, "A **bold** word, `code`, and plain text that wraps onto a second row of the bubble for sure.");
    auto& e = m.entries[0];
    // Fractional origins make the stored glyphs prove that they round to the same pixels as the
    // direct drawing.
    e.textOriginX = 37.3f;
    e.textOriginY = 12.6f;
    // At least two rows are needed, or the vertical offset of a wrapped row would go untested.
    ASSERT_GE (e.rows.size(), 2u);

    Canvas cached (420, 120, 1.0f, theme::base0), direct (420, 120, 1.0f, theme::base0);
    chatpaint::drawRuns (cached.g, e, 1000);
    chatpaint::drawRuns (cached.g, e, 1000); // the second draw takes the stored glyphs
    // Drawing twice on one canvas blends the soft glyph edges twice and makes them heavier. The
    // comparison therefore uses a canvas painted once, after the glyphs have been stored.
    Canvas once (420, 120, 1.0f, theme::base0);
    chatpaint::drawRuns (once.g, e, 1000);
    for (auto& row : e.rows)
        for (auto& run : row.runs)
        {
            direct.g.setFont (run.font);
            direct.g.setColour (run.colour);
            // The extra 3 px keep the last glyph from being squeezed, and with left alignment they
            // do not move the start of the run.
            direct.g.drawText (run.text, juce::Rectangle<float> (e.textOriginX + run.x, e.textOriginY + row.y, run.width + 3, row.height)
                                             .toNearestInt(),
                               juce::Justification::centredLeft, false);
        }
    EXPECT_TRUE (samePixels (once.image, direct.image));
    EXPECT_FALSE (samePixels (once.image, Canvas (420, 120, 1.0f, theme::base0).image)); // something was drawn
}

TEST (ChatText, StoredCardsLookLikeCardsDrawnDirectly)
{
    // The largest difference of any channel of any pixel between two images.
    auto largestDifference = [] (const juce::Image& a, const juce::Image& b)
    {
        int most = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                // The channels are bytes, but their subtraction is done in int, so a negative
                // difference survives until abs.
                for (auto d : { p.getRed() - q.getRed(), p.getGreen() - q.getGreen(), p.getBlue() - q.getBlue(), p.getAlpha() - q.getAlpha() })
                    most = std::max (most, std::abs (d));
            }
        return most;
    };
    struct Case { juce::Colour colour; juce::Rectangle<float> box; float corner, intensity; };
    // The cases mix solid and translucent colours, whole and fractional edges, and intensities 0
    // and 1, since position and transparency are where a stored card could come out differently.
    const Case cases[] = {
        { theme::base5.interpolatedWith (theme::lilac, 0.07f), { 24, 10.4f, 300.5f, 242 }, 10, 1 },
        { theme::pink.withAlpha (0.13f), { 24, 7.75f, 280, 60 }, 10, 0 },
        { theme::lilac.withAlpha (0.1f), { 24, 12, 310.25f, 90.5f }, 10, 1 },
        { theme::base0, { 10, 5.5f, 388, 120 }, 9, 1 },
        { theme::base5, { 10.5f, 3, 100, 20 }, 9, 1 }, // small: drawn directly
    };
    // Each card is tried at both scales, so a picture stored for scale 1 cannot pass for the one
    // needed at scale 2.
    for (float scale : { 1.0f, 2.0f })
        for (auto& c : cases)
        {
            Canvas direct (420, 280, scale, theme::base1), first (420, 280, scale, theme::base1), stored (420, 280, scale, theme::base1);
            theme::drawRaisedCard (direct.g, c.colour, c.box, c.corner, c.intensity);
            // The order matters: the first call creates the stored card and the second reuses it.
            // These two must match exactly, while the layered drawing is allowed a small
            // difference.
            chatpaint::drawRaisedCard (first.g, c.colour, c.box, c.corner, c.intensity);
            chatpaint::drawRaisedCard (stored.g, c.colour, c.box, c.corner, c.intensity);
            EXPECT_TRUE (samePixels (first.image, stored.image)) << c.box.toString();
            // Composited once as a whole rather than layer by layer: at most a
            // rounding step apart.
            EXPECT_LE (largestDifference (direct.image, stored.image), 2) << c.box.toString() << " at " << scale;
            EXPECT_FALSE (samePixels (stored.image, Canvas (420, 280, scale, theme::base1).image));
        }
}

// An opaque panel keeps its visible transcript as one picture. Every change
// of what the painters read bakes it again, and each stored picture (with the
// links, tops and text origins its bake recorded) is what a fresh bake gives.
TEST_F (PanelTest, TheTranscriptPictureIsBakedAgainOnEveryChangeAndIsWhatAFreshPaintGives)
{
    panel.onPlayRenderedTake = [] {};
    conversation();
    panel.setSize (420, 1400); // every entry in view
    panel.setOpaque (true); // as the window marks it on its backdrop alone
    panel.content.setOpaque (true);
    // Held by reference, so clearing it below empties the panel's own picture.
    auto& picture = chatpaint::transcriptPictureOf (panel);
    render (420, 1400);
    ASSERT_EQ (picture.bakes, 1);

    auto& m = panel.model;
    // Returns a copy, so the caller's link stays valid even if a paint rebuilds the list.
    auto linkOf = [&m] (int id) -> std::optional<ChatModel::Link>
    {
        for (const auto& l : m.links)
            if (l.id == id)
                return l;
        return std::nullopt;
    };
    // Finds the newest entry of a kind that lies wholly inside the view, or -1 if there is none. A
    // change to an entry out of sight would not alter the picture and would prove nothing.
    auto visibleEntry = [&m, this] (int kind)
    {
        const auto view = panel.viewport.getViewArea();
        for (int i = (int) m.entries.size() - 1; i >= 0; --i)
            if (m.entries[(size_t) i].type == kind && ! m.entries[(size_t) i].hidden && m.entries[(size_t) i].top >= (float) view.getY()
                && m.entries[(size_t) i].top + m.entries[(size_t) i].height <= (float) view.getBottom())
                return i;
        return -1;
    };
    struct Change
    {
        const char* what;
        std::function<void()> apply;
        // True when the change must cause exactly one new bake, false when the stored picture must
        // be reused.
        bool bakes;
    };
    // The changes build on each other and their order counts. The pointer can leave only after it
    // has hovered, the 30 extra lines give the scroll somewhere to go, and the last entry checks
    // that the picture settles again after the resize.
    const std::vector<Change> changes {
        { "nothing", [] {}, false },
        { "a new line", [&] { m.logLine ("agent: The bass now sits under the kick."); }, true },
        { "the streamed reply grows", [&] { panel.setStreamingText ("thinking about the", true); }, true },
        { "the streamed reply grows again", [&] { panel.setStreamingText ("thinking about the chorus", true); }, true },
        { "a link pointed at", [&] { if (auto l = linkOf (1)) m.hover (l->x + 2, l->y + 2); }, true },
        { "the pointer leaves", [&] { m.exit(); }, true },
        { "a selection", [&] { m.selStart = { visibleEntry (ChatModel::producerLine), 2 }; m.selEnd = { visibleEntry (ChatModel::producerLine), 30 }; }, true },
        { "the selection cleared", [&] { m.clearSelection(); }, true },
        { "a plan step done", [&] { m.planDone.insert (1); }, true },
        { "the producer busy", [&] { m.busy = true; }, true },
        { "new levels on the take card", [&] { m.setEntryLevels (6, { 0.1f, 0.9f, 0.4f }); }, true },
        { "a copied badge that has faded (draws nothing)", [&] { m.flashEntry = visibleEntry (ChatModel::takeCard); m.flashTime = theme::nowMs() - 5000; }, false },
        { "many more lines", [&] { for (int i = 0; i < 30; ++i) m.logLine ("agent: Step " + juce::String (i) + " of the long mix pass."); }, true },
        { "the view scrolled", [&] { panel.viewport.setViewPosition (0, std::max (0, panel.viewport.getViewPositionY() - 240)); }, true },
        { "a narrower panel", [&] { panel.setSize (380, 1400); }, true },
        { "nothing again", [] {}, false },
    };
    for (const auto& change : changes)
    {
        // Read anew each round, because clearing the picture below also resets its count.
        const int before = picture.bakes;
        change.apply();
        // Most changes go straight to the model, so the panel is laid out here before it is
        // painted.
        panel.resized();
        const auto stored = render (panel.getWidth(), panel.getHeight());
        EXPECT_EQ (picture.bakes - before, change.bakes ? 1 : 0) << change.what;
        // Copied now, because the fresh paint below records its own links and tops over these.
        const auto links = m.links;
        std::vector<float> tops;
        for (const auto& e : m.entries)
            tops.push_back (e.top);

        picture = {}; // forget it: the next paint bakes afresh
        const auto fresh = render (panel.getWidth(), panel.getHeight());
        EXPECT_TRUE (samePixels (stored, fresh)) << change.what;
        // An ASSERT, because the loop below indexes both lists with the same counter.
        ASSERT_EQ (links.size(), m.links.size()) << change.what;
        for (size_t i = 0; i < links.size(); ++i)
        {
            EXPECT_EQ (links[i].id, m.links[i].id) << change.what;
            EXPECT_EQ (juce::Rectangle<float> (links[i].x, links[i].y, links[i].w, links[i].h),
                       juce::Rectangle<float> (m.links[i].x, m.links[i].y, m.links[i].w, m.links[i].h))
                << change.what;
        }
        for (size_t i = 0; i < tops.size(); ++i)
            EXPECT_EQ (tops[i], m.entries[i].top) << change.what;
    }

    // A badge still fading is drawn live with the clock, and no picture is kept of it.
    const int before = picture.bakes;
    m.flashEntry = visibleEntry (ChatModel::takeCard);
    m.flashTime = theme::nowMs();
    render (panel.getWidth(), panel.getHeight());
    EXPECT_EQ (picture.bakes, before);

    // A see-through panel paints the transcript straight, with no picture.
    panel.setOpaque (false);
    panel.content.setOpaque (false);
    // Ages the badge past its fade, so the missing bake can be put down to the see-through panel
    // and not to a live badge.
    m.flashTime -= 5000;
    render (panel.getWidth(), panel.getHeight());
    EXPECT_EQ (picture.bakes, before);
}
