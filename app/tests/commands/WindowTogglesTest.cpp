// ui.json's key table (defaults and clamps every reader shares), the UI scale
// and the colour-safe palette, over a scratch home.
#include "TestSupport.h"
#include "base/UiKeys.h"
#include "base/UiSettings.h"
#include "commands/WindowToggles.h"
#include "studio/TransportRules.h"
#include "theme/Palette.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using mivodaw::test::ScopedEnv;

namespace
{
// Each test runs the real settings code against a ui.json in a scratch home: HOME is pointed
// there, write() puts raw JSON in place, and the readers or commands are then called and compared
// with a table of expected values. Where a test stores something, stored() parses the file again
// to see what reached the disk. The members depend on their order, because home must exist before
// the environment variable and the path to ui.json are made from it. The UI scale and the palette
// outlive a test, so the destructor resets them.
struct UiKeysFixture : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::File home = test::makeTempFolder ("home");
    ScopedEnv homeEnv { "HOME", home.getFullPathName().toRawUTF8() };
    juce::File file = home.getChildFile (".config/mivodaw/ui.json");

    // Replaces the whole file, so no key is left over from the case before. A failed ASSERT here
    // only returns from write(); the calling test carries on and shows its own mismatches.
    void write (const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText (text));
    }
    // Parses from disk on each call, so the checks see what was really written and not a value
    // held in memory.
    juce::var stored() { return juce::JSON::parse (file.loadFileAsString()); }

    // Runs after a failed assertion too, so an enlarged desktop or the colour-safe palette does
    // not leak into the next test of the same process.
    ~UiKeysFixture() override
    {
        juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
        theme::setColourSafe (false);
    }
};
} // namespace

TEST_F (UiKeysFixture, NumbersAreClampedOnRead)
{
    // Values outside a range move to its nearest edge: uiScale 2.0 reads 1.75, clickCountIn -2
    // reads 0. A missing key, an array or broken text must give the default instead of a clamped
    // zero, which for clickGain would be 0.2 and not 0.6.
    const struct
    {
        const char* json;
        const char* key;
        double reads;
    } cases[] {
        { "{}", "uiScale", 1.0 },
        { R"({"uiScale":2.0})", "uiScale", 1.75 },
        { R"({"uiScale":0.5})", "uiScale", 0.75 },
        { R"({"clickCountIn":9})", "clickCountIn", 4 },
        { R"({"clickCountIn":-2})", "clickCountIn", 0 },
        { R"({"clickGain":0.05})", "clickGain", 0.2 },
        { R"({"clickGain":3})", "clickGain", 1.0 },
        { "{}", "clickGain", 0.6 },
        { R"({"jamGain":7})", "jamGain", 1.5 },
        { "[1,2]", "clickGain", 0.6 },          // not an object: the default
        { "{broken", "uiScale", 1.0 },
    };
    for (const auto& c : cases)
    {
        write (c.json);
        EXPECT_DOUBLE_EQ (uiNumber (c.key), c.reads) << c.json;
    }
}

TEST_F (UiKeysFixture, FlagsReadBooleansAndTheOneZeroTexts)
{
    // The defaults differ by key, so a missing flag cannot simply read false: mixSignal is off in
    // an empty file, while levelMatch and mixDock are on.
    const struct
    {
        const char* json;
        const char* key;
        bool reads;
    } cases[] {
        { R"({"mixSignal":"0"})", "mixSignal", false }, { R"({"mixSignal":"1"})", "mixSignal", true },
        { "{}", "mixSignal", false },                   { "{}", "levelMatch", true },
        { "{}", "mixDock", true },                      { R"({"colourSafe":true})", "colourSafe", true },
        { R"({"deviceRowFolded":"1"})", "deviceRowFolded", true },
    };
    for (const auto& c : cases)
    {
        write (c.json);
        EXPECT_EQ (uiFlag (c.key), c.reads) << c.json;
    }
    // The file still holds the last case, which has no jamGenre, so this reads the default.
    EXPECT_EQ (uiText ("jamGenre"), "house");

    // The "1"/"0" keys are stored as text, the others as booleans; other keys stay.
    write (R"({"lastSong":"demo","other":42})");
    // Two stores in a row on one file: the second has to keep what the first wrote, as well as
    // lastSong and other.
    storeUiFlag ("mixSignal", true);
    storeUiFlag ("mixImage", true);
    const auto v = stored();
    // The type is checked before the value because a JUCE boolean true also turns into the text
    // "1"; the next line alone would pass for the wrong type.
    EXPECT_TRUE (v["mixSignal"].isString());
    EXPECT_EQ (v["mixSignal"].toString(), "1");
    EXPECT_TRUE (v["mixImage"].isBool());
    EXPECT_EQ (v["lastSong"].toString(), "demo");
    EXPECT_EQ ((int) v["other"], 42);
    EXPECT_TRUE (uiFlag ("mixSignal"));
}

TEST_F (UiKeysFixture, EveryKeyHasOneRowAndItsDefaultFitsItsRange)
{
    juce::StringArray seen;
    for (const auto& k : uiKeys())
    {
        EXPECT_FALSE (seen.contains (k.key)) << k.key;
        seen.add (k.key);
        // A row whose low is above its high has no range and skips these checks. Where there is a
        // range, the default must lie inside it, or a missing key would read as a value that no
        // stored number could produce.
        if (k.low <= k.high)
        {
            EXPECT_EQ (k.type, UiKeyType::number) << k.key;
            EXPECT_GE (k.number, k.low) << k.key;
            EXPECT_LE (k.number, k.high) << k.key;
        }
    }
    // Pins the size of the table: adding or removing a key means changing this number too.
    EXPECT_EQ (seen.size(), 20);
    // A key made up per song has no row, and the lookup answers null for it, so callers must be
    // ready for that.
    EXPECT_EQ (findUiKey ("genreFor:demo"), nullptr);
}

// Every key of the table, read missing, mistyped and out of range: the
// default (or the range's edge), never what JSON's loose conversion makes of
// a text or an object.
TEST_F (UiKeysFixture, EveryKeyReadsItsDefaultWhenMissingOrMistypedAndItsEdgeWhenOutOfRange)
{
    for (const auto& k : uiKeys())
    {
        const juce::String key (k.key);
        // Raw JSON values that the key's type must refuse. The text "12" is there because
        // juce::var would readily convert it to the number 12. Plain 1 and 0 are left out of the
        // flag list, since flags accept them, as the last loop shows.
        const auto wrongTypes = [&]() -> juce::StringArray
        {
            switch (k.type)
            {
                case UiKeyType::number: return { "\"12\"", "\"big\"", "true", "{}", "[3]", "null" };
                case UiKeyType::flag:
                case UiKeyType::flagText: return { "\"yes\"", "\"\"", "{}", "[1]", "null" };
                case UiKeyType::text: return { "5", "true", "{}", "[\"a\"]", "null" };
            }
            return {};
        }();
        // Five ways for the key to be absent: an empty object, another key only, a root that is no
        // object, text that does not parse, and an empty file.
        for (const auto& json : juce::StringArray { "{}", R"({"other":1})", "[1]", "{broken", "" })
        {
            write (json);
            SCOPED_TRACE (key + " in " + json);
            // Flags keep their default in the same number field as numeric keys, where anything
            // but 0 means on.
            if (k.type == UiKeyType::number)
                EXPECT_DOUBLE_EQ (uiNumber (key), k.number);
            else if (k.type == UiKeyType::text)
                EXPECT_EQ (uiText (key), juce::String (k.text));
            else
                EXPECT_EQ (uiFlag (key), k.number != 0.0);
        }
        for (const auto& value : wrongTypes)
        {
            // The value is already JSON, quotes included, so it is pasted in as it stands.
            write ("{\"" + key + "\":" + value + "}");
            SCOPED_TRACE (key + " = " + value);
            if (k.type == UiKeyType::number)
                EXPECT_DOUBLE_EQ (uiNumber (key), k.number);
            else if (k.type == UiKeyType::text)
                EXPECT_EQ (uiText (key), juce::String (k.text));
            else
                EXPECT_EQ (uiFlag (key), k.number != 0.0);
        }
        if (k.type == UiKeyType::number && k.low <= k.high)
        {
            // Pairs of the stored value and what it reads as. With uiScale's range of 0.75 to
            // 1.75, -99.25 reads 0.75 and 101.75 reads 1.75, while the two edges read back
            // unchanged.
            const std::pair<double, double> ranges[] { { k.low - 100.0, k.low }, { k.high + 100.0, k.high }, { k.low, k.low }, { k.high, k.high } };
            for (auto [value, reads] : ranges)
            {
                write ("{\"" + key + "\":" + juce::String (value) + "}");
                EXPECT_DOUBLE_EQ (uiNumber (key), reads) << key << " = " << value;
                // The store gets the raw value, and must both return the clamped one and write it,
                // so the file never keeps the number that was out of range.
                EXPECT_DOUBLE_EQ (storeUiNumber (key, value), reads) << key;
                EXPECT_DOUBLE_EQ ((double) stored()[k.key], reads) << key;
            }
        }
        // Both kinds of flag read all three spellings (boolean, number and text), whichever of
        // them the store would write for that key.
        if (k.type == UiKeyType::flag || k.type == UiKeyType::flagText)
            for (const auto& [json, reads] : { std::pair { "true", true }, std::pair { "false", false }, std::pair { "1", true },
                                                std::pair { "0", false }, std::pair { "\"1\"", true }, std::pair { "\"0\"", false } })
            {
                write ("{\"" + key + "\":" + json + "}");
                EXPECT_EQ (uiFlag (key), reads) << key << " = " << json;
            }
    }
}

// The metronome's settings come through the table: a text where the level
// belongs is the default level, not the quietest one.
TEST_F (UiKeysFixture, TheMetronomeReadsThroughTheTable)
{
    // In the third row all four values have the wrong type: the text "2" reads as a count-in of 0,
    // not 2, and the object for clickBars gives its default, true. The second row clamps 9 to 4
    // and 3 to 1.0.
    const struct
    {
        const char* json;
        bool on;
        int countIn;
        float gain;
        bool bars;
    } cases[] {
        { "{}", false, 0, 0.6f, true },
        { R"({"click":true,"clickCountIn":9,"clickGain":3,"clickBars":false})", true, 4, 1.0f, false },
        { R"({"click":"yes","clickCountIn":"2","clickGain":"loud","clickBars":{}})", false, 0, 0.6f, true },
        { R"({"clickCountIn":-2,"clickGain":0.05})", false, 0, 0.2f, true },
    };
    for (const auto& c : cases)
    {
        write (c.json);
        const auto s = studio::readMetronomeSettings();
        EXPECT_EQ (s.on, c.on) << c.json;
        EXPECT_EQ (s.countIn, c.countIn) << c.json;
        EXPECT_FLOAT_EQ (s.gain, c.gain) << c.json;
        EXPECT_EQ (s.emphasiseBars, c.bars) << c.json;
    }
}

TEST_F (UiKeysFixture, TheUiScaleStartsClampedAndStepsWithItsText)
{
    const struct
    {
        const char* json;
        double scale;
        float desktop;
    } starts[] { { R"({"uiScale":2.0})", 1.75, 1.75f }, { R"({"uiScale":0.5})", 0.75, 0.75f }, { R"({"uiScale":1.003})", 1.003, 1.0f } };
    for (const auto& s : starts)
    {
        // Each start begins from a desktop at 1.0. The third case relies on it: 1.003 is returned
        // as stored, yet the desktop is expected to stay at 1.0.
        juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
        write (s.json);
        EXPECT_DOUBLE_EQ (commands::applyStoredUiScale(), s.scale) << s.json;
        EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), s.desktop) << s.json;
    }

    write (R"({"colourSafe":true})");
    juce::String text;
    // 1.8 is over the top of the range, so 1.75 is returned, applied and stored, and the text is
    // built from the clamped value: 175%, not 180%.
    EXPECT_DOUBLE_EQ (commands::changeUiScale (1.7 + 0.1, text), 1.75);
    EXPECT_EQ (text, "UI scale 175% (whole program - View menu or ctrl+shift+= / -)");
    EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.75f);
    EXPECT_DOUBLE_EQ ((double) stored()["uiScale"], 1.75);
    EXPECT_TRUE ((bool) stored()["colourSafe"]); // a write keeps the other keys
    EXPECT_DOUBLE_EQ (commands::changeUiScale (0.1, text), 0.75);
    EXPECT_EQ (text, "UI scale 75% (whole program - View menu or ctrl+shift+= / -)");
    // Every comparison with NaN is false, so a plain clamp could let it through to the desktop;
    // the expected answer is 1.0, the key's default.
    EXPECT_DOUBLE_EQ (commands::changeUiScale (std::numeric_limits<double>::quiet_NaN(), text), 1.0);
}

TEST_F (UiKeysFixture, ColourSafeTwiceRestoresThePaletteExactly)
{
    theme::setColourSafe (false);
    // The numbers are copied out now because the toggle changes the theme's colours in place;
    // comparing the colours with themselves later would prove nothing.
    const juce::uint32 normal[] { theme::green.getARGB(), theme::orange.getARGB(), theme::pink.getARGB(), theme::green2.getARGB() };
    EXPECT_EQ (normal[0], 0xff3ddc97u);
    EXPECT_EQ (normal[1], 0xffffb86bu);
    EXPECT_EQ (normal[2], 0xffff6b8au);

    EXPECT_EQ (commands::toggleColourSafe(), "[ui] colour-safe palette on");
    EXPECT_EQ (theme::green.getARGB(), 0xff5ec3ffu);
    EXPECT_EQ (theme::orange.getARGB(), 0xfff0e442u);
    EXPECT_EQ (theme::pink.getARGB(), 0xffff7a3du);
    // green and green2 share one colour in the safe palette, so the way back cannot be worked out
    // from the colours on show; each needs its own normal value.
    EXPECT_EQ (theme::green2.getARGB(), 0xff5ec3ffu);
    EXPECT_TRUE (uiFlag ("colourSafe"));

    EXPECT_EQ (commands::toggleColourSafe(), "[ui] colour-safe palette off");
    const juce::uint32 after[] { theme::green.getARGB(), theme::orange.getARGB(), theme::pink.getARGB(), theme::green2.getARGB() };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (after[i], normal[i]) << i;
    EXPECT_FALSE (uiFlag ("colourSafe"));
}
