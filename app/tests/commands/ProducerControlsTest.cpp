// The settings vault's rows and clicks, and the producer menu's items.
#include "../studio/StudioTestSupport.h"
#include "chat/ProducerMenu.h"
#include "commands/SettingsVault.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
// A vault over a studio in a fresh project folder, with its callbacks wired to counters. Tests
// drive releaseAt, keyPressed, timerCallback and paint directly and then read how often the vault
// closed, ran a row or rebuilt its items.
struct VaultFixture : ::testing::Test
{
    // Declared first so that JUCE is up before the studio and the vault are built and goes down
    // after both are destroyed.
    juce::ScopedJuceInitialiser_GUI gui;
    studio::Studio studio { base::ProjectPaths { makeProjectRoot() } };
    SettingsVault vault { studio };
    int closed = 0, ran = 0, built = 0;
    // Stands in for the real mouse button: the vault asks for it through mouseButtonHeld.
    bool held = false;

    void SetUp() override
    {
        vault.onClose = [this] { ++closed; };
        vault.mouseButtonHeld = [this] { return held; };
        vault.itemSource = [this]
        {
            // SetUp's own call below counts as well, so tests compare built with a value they
            // stored and not with zero.
            ++built;
            std::vector<SettingsVault::Item> items (3);
            items[0].label = "AUDIO";
            items[0].isHeader = true;
            items[1].label = "metronome";
            items[1].action = [this] { ++ran; };
            // The disabled row has a working action on purpose: if a click got through to it, ran
            // would rise.
            items[2].label = "locked";
            items[2].enabled = false;
            items[2].action = [this] { ++ran; };
            return items;
        };
        vault.items = vault.itemSource();
        // The plate and zones are set by hand so that the click tests need no paint first. Here
        // the plate covers x 100 to 500 and y 100 to 400.
        vault.cardArea = { 100, 100, 400, 300 };
        // Each zone is x, y, width, height and an index: -2 for the close box, otherwise a
        // position in items. The heading at position 0 has no zone.
        vault.zones = { { 460, 110, 22, 22, -2 }, { 120, 150, 300, 24, 1 }, { 120, 174, 300, 24, 2 } };
    }
};
} // namespace

TEST_F (VaultFixture, ZonesAreHalfOpenAndOnlyEnabledRowsRun)
{
    // The top left corner of row 1 belongs to it. Row 1 runs from x 120 up to 420 and from y 150
    // up to 174, with both ends excluded.
    EXPECT_EQ (vault.zoneIndexAt ({ 120, 150 }), 1);
    EXPECT_EQ (vault.zoneIndexAt ({ 420, 160 }), -1); // right edge outside
    EXPECT_EQ (vault.zoneIndexAt ({ 200, 174 }), 2);  // bottom edge of row 1 is row 2's top
    EXPECT_EQ (vault.zoneIndexAt ({ 470, 120 }), -2);

    vault.releaseAt ({ 200, 180 }); // the disabled row
    EXPECT_EQ (ran, 0);
    EXPECT_EQ (closed, 0);
    const int builtBefore = built;
    vault.releaseAt ({ 200, 160 });
    EXPECT_EQ (ran, 1);
    EXPECT_EQ (built, builtBefore + 1); // refreshed after the action
    vault.releaseAt ({ 300, 350 });   // inside the plate, no row
    EXPECT_EQ (closed, 0);
    vault.releaseAt ({ 20, 20 });     // outside the plate
    EXPECT_EQ (closed, 1);
    vault.releaseAt ({ 470, 120 });   // the close box
    EXPECT_EQ (closed, 2);

    // With no zones at all a release can still close the vault, because (5, 5) lies outside
    // cardArea.
    vault.zones.clear();
    vault.releaseAt ({ 5, 5 });
    EXPECT_EQ (closed, 3);

    EXPECT_TRUE (vault.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (closed, 4);
    EXPECT_FALSE (vault.keyPressed (juce::KeyPress ('x')));
}

TEST_F (VaultFixture, NoRefreshWhileAButtonIsHeldOrHidden)
{
    vault.setBounds (0, 0, 800, 600);
    vault.setVisible (true);
    // Stored after the vault is shown, so that any items built by showing it are not counted
    // against the timer.
    const int afterShow = built;
    held = true;
    vault.timerCallback();
    EXPECT_EQ (built, afterShow);
    held = false;
    vault.timerCallback();
    EXPECT_EQ (built, afterShow + 1);
    vault.setVisible (false);
    vault.timerCallback();
    EXPECT_EQ (built, afterShow + 1);

    // The paint rebuilds the zones: the close box and one per row that is not a heading.
    juce::Image image (juce::Image::ARGB, 800, 600, true);
    juce::Graphics g (image);
    vault.paint (g);
    ASSERT_EQ (vault.zones.size(), 3u);
    EXPECT_EQ (vault.zones[0].index, -2);
    EXPECT_FALSE (vault.cardArea.isEmpty());
}

TEST (ProducerMenuTest, ItemsFollowTheState)
{
    using namespace mivodaw::chat;
    // The item list is plain data and is checked without JUCE's GUI; the initialiser comes only
    // further down, before the real menu is built.
    ProducerMenuState s;
    int made = 0;
    s.make = [&made] { ++made; };
    for (auto* v : { "Doctor", "Fix", "Mix", "Feel", "Finish", "Extra" })
        s.verbButtons.push_back ({ v, {} });
    for (auto* c : { "Darker", "Brighter", "Wider", "Warmer" })
        s.colorButtons.push_back ({ c, {} });
    // The spaces around "(auto)" are part of the case: the text still has to count as no genre
    // chosen, which leaves Restyle disabled.
    s.genreText = " (auto) ";
    s.skeletonSeedOn = true;

    auto items = producerMenuItems (s);
    // Looks the item up by the start of its text, in items by reference, so it also serves the
    // second list. Pointers it returned earlier are dead once items is assigned again.
    auto find = [&items] (const juce::String& start) -> const ProducerMenuItem*
    {
        for (const auto& i : items)
            if (i.text.startsWith (start))
                return &i;
        return nullptr;
    };
    int shape = 0;
    for (const auto& i : items)
        shape += i.text.contains ("  -  ") && (i.text.startsWith ("Doctor") || i.text.startsWith ("Fix") || i.text.startsWith ("Mix")
                                               || i.text.startsWith ("Feel") || i.text.startsWith ("Finish") || i.text.startsWith ("Extra"));
    // Six verb buttons went in, but only five come out with a caption after the name: "Extra" is
    // the one without.
    EXPECT_EQ (shape, 5);
    EXPECT_EQ (find ("Finish")->text, "Finish  -  arrange, mix and master the whole song");
    EXPECT_EQ (find ("Restyle")->text, "Restyle  -  pick a genre in the box first");
    EXPECT_FALSE (find ("Restyle")->enabled);
    EXPECT_TRUE (find ("Skeleton Seed")->ticked);
    EXPECT_FALSE (find ("Loop Lab")->ticked);
    EXPECT_EQ (find ("Darker")->colour, juce::Colour (0xfff0a35c));
    EXPECT_EQ (find ("Brighter")->colour, juce::Colour (0xffffd36b));
    // Wider and Warmer share one colour; only Darker and Brighter have their own.
    EXPECT_EQ (find ("Wider")->colour, juce::Colour (0xff7c9bff));
    EXPECT_EQ (find ("Warmer")->colour, juce::Colour (0xff7c9bff));
    EXPECT_EQ (find ("Darker")->text, "Darker  -  repeat to taste, it clamps");
    // Zero alpha means that the item carries no colour of its own.
    EXPECT_EQ (find ("Make a Track")->colour.getAlpha(), 0);
    find ("Make a Track")->action();
    EXPECT_EQ (made, 1);

    s.genreText = "house";
    s.loopLabOn = true;
    // Keeps Doctor and Fix only, so Feel has to vanish from the next list.
    s.verbButtons.resize (2);
    items = producerMenuItems (s);
    EXPECT_EQ (find ("Restyle")->text, "Restyle to house  -  notes stay, sound swaps");
    EXPECT_TRUE (find ("Restyle")->enabled);
    EXPECT_TRUE (find ("Loop Lab")->ticked);
    EXPECT_EQ (find ("Feel"), nullptr);

    juce::ScopedJuceInitialiser_GUI gui;
    const auto menu = buildProducerMenu (items);
    int headers = 0, entries = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        (it.getItem().isSectionHeader ? headers : entries)++;
    // Each item becomes one line on the top level of the menu, and four of them are headings. The
    // iterator does not enter sub-menus, so their contents are not counted.
    EXPECT_EQ (headers, 4);
    EXPECT_EQ (entries, (int) items.size() - 4);
}

TEST (ProducerMenuTest, PersonaSubmenuFromTheFile)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto file = makeTempFolder ("agent").getChildFile ("personas.json");
    // "silent" has neither label nor description, so its key has to serve as the label.
    file.replaceWithText (R"({"mentor": {"label": "Mentor", "desc": "explains every move it makes, in plain words, one by one"},
                              "silent": {}})");
    juce::StringArray picked;
    const auto menu = chat::personaSubmenu (file, "silent", [&picked] (const juce::String& k, const juce::String& l) { picked.add (k + "/" + l); });
    juce::StringArray texts;
    juce::Array<bool> ticks;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        texts.add (it.getItem().text);
        ticks.add (it.getItem().isTicked);
        it.getItem().action();
    }
    // The description is cut to its first 46 characters, trailing space included, which drops "one
    // by one".
    EXPECT_EQ (texts, juce::StringArray ({ "Mentor  -  explains every move it makes, in plain words, ", "silent" }));
    EXPECT_EQ (ticks, juce::Array<bool> ({ false, true }));
    EXPECT_EQ (picked, juce::StringArray ({ "mentor/Mentor", "silent/silent" })); // the label without its description

    // A file that does not parse gives an empty menu and no failure.
    file.replaceWithText ("{broken");
    EXPECT_EQ (chat::personaSubmenu (file, "x", {}).getNumItems(), 0);
}

TEST (SettingsPlate, PlateAndRowGeometry)
{
    // The plate keeps 30 free on every side: 700 x 500 gives 640 x 440. It stops growing at 760 x
    // 720 and is then centred, (2000 - 760) / 2 = 620. At 50 x 40 the margins leave nothing.
    EXPECT_EQ (SettingsVault::plateFor (700, 500), juce::Rectangle<float> (30, 30, 640, 440));
    EXPECT_EQ (SettingsVault::plateFor (2000, 1200), juce::Rectangle<float> (620, 240, 760, 720));
    EXPECT_TRUE (SettingsVault::plateFor (50, 40).isEmpty());

    struct Case
    {
        float plate;
        int headers, others;
        float header, gap, rowArea, rowHeight;
    };
    // The row area is the plate less 36 of padding, the header and the gap: 440 - 36 - 36 - 6 =
    // 362. Each heading takes 24 of it, the other rows share the rest, and the height is held
    // between 22 and 30. At 70 only 34 is left for the header, and with no rows at all the height
    // is still 22.
    for (const auto& c : { Case { 440, 4, 14, 36, 6, 362, 22 },   // (362 - 96) / 14 = 19, drawn at 22
                           Case { 720, 4, 14, 36, 6, 642, 30 },   // 39 is held to 30
                           Case { 560, 2, 10, 36, 6, 482, 30 },     // 43.4 is held to 30
                           Case { 500, 0, 16, 36, 6, 422, 26.375f },
                           Case { 70, 1, 1, 34, 0, 0, 22 },
                           Case { 30, 0, 0, 0, 0, 0, 22 } })
    {
        const auto b = SettingsVault::bandsFor (c.plate, c.headers, c.others);
        SCOPED_TRACE (c.plate);
        EXPECT_FLOAT_EQ (b.header, c.header);
        EXPECT_FLOAT_EQ (b.gap, c.gap);
        EXPECT_FLOAT_EQ (b.rowArea, c.rowArea);
        EXPECT_FLOAT_EQ (b.rowHeight, c.rowHeight);
    }
}

TEST_F (VaultFixture, ThePlateRecordsItsRowsAndHotRowInItsZones)
{
    vault.itemSource = [this]
    {
        std::vector<SettingsVault::Item> items (5);
        items[0].label = "THE ROOM";
        items[0].isHeader = true;
        items[1].label = "Audio & MIDI Settings...";
        items[1].value = "ctrl+,";
        items[2].label = "Keymap dialect";
        items[2].hasMenu = true;
        items[3].label = "Level-match auditions";
        items[3].lit = true;
        items[4].label = "Bring back the last passed take";
        items[4].enabled = false;
        return items;
    };
    // Called directly because the vault is never shown here; without it the vault would still hold
    // the three items from SetUp.
    vault.refresh();
    vault.setBounds (0, 0, 700, 500);
    juce::Image image (juce::Image::ARGB, 700, 500, true);
    {
        // The inner scope ends the Graphics before any pixel is read, so the drawing is complete
        // by then.
        juce::Graphics g (image);
        vault.paint (g);
    }
    EXPECT_EQ (vault.cardArea, juce::Rectangle<float> (30, 30, 640, 440));
    // Writes the picture for a person to look at, and only when the variable names a folder; no
    // check depends on it.
    if (const auto dir = juce::SystemStats::getEnvironmentVariable ("MIVODAW_TEST_ARTIFACTS", {}); dir.isNotEmpty())
    {
        const auto file = juce::File (dir).getChildFile ("settings_plate_700x500.png");
        // A FileOutputStream appends to a file that exists, so an earlier picture has to go first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
    ASSERT_EQ (vault.zones.size(), 5u); // the close box and the four rows that are not headings
    EXPECT_EQ (vault.zones[0].index, -2);
    // The close box sits 24 in from the right end of the content, which is 640 - 2 * 26 = 588
    // wide: x is 620.
    EXPECT_FLOAT_EQ (vault.zones[0].x, 30 + 26 + 588 - 24);
    EXPECT_FLOAT_EQ (vault.zones[0].y, 30 + 18 - 2);
    const float firstRowY = 30 + 18 + 36 + 6 + 22; // title top, header band, gap, the heading
    EXPECT_FLOAT_EQ (vault.zones[1].y, firstRowY);
    // (362 - 24) / 4 = 84.5 is held to 30. The zones are 2 shorter than that step, so row 1 covers
    // 112 to 140 and row 2 starts at 142.
    const auto rowH = SettingsVault::bandsFor (440, 1, 4).rowHeight;
    EXPECT_FLOAT_EQ (vault.zones[1].height, rowH - 2);
    EXPECT_FLOAT_EQ (vault.zones[2].y, firstRowY + rowH);
    // Position and index agree only because the close box takes position 0 in zones and the single
    // heading takes position 0 in items.
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ (vault.zones[(size_t) i].index, i);

    // The lit lamp is brighter than the dark one: sample both lamp centres.
    auto lamp = [&] (int zone) { return image.getPixelAt (30 + 26 + 12, juce::roundToInt (vault.zones[(size_t) zone].y + vault.zones[(size_t) zone].height / 2)); };
    // Item 3 is lit and item 1 is not. The margin of 0.2 keeps a slight difference in shade from
    // passing as a lit lamp.
    EXPECT_GT (lamp (3).getBrightness(), lamp (1).getBrightness() + 0.2f);

    // A release on the disabled row does nothing (it is on the plate: no close).
    const auto disabled = vault.zones[4];
    EXPECT_EQ (vault.zoneIndexAt ({ disabled.x + 40, disabled.y + 5 }), 4);
    vault.releaseAt ({ disabled.x + 40, disabled.y + 5 });
    EXPECT_EQ (closed, 0);
}
