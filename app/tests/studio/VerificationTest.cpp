// The verification badge's label: text, tone and tooltip from the take's
// verification record, including records with missing or mistyped members.
#include "studio/Verification.h"
#include "theme/Palette.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::studio;

namespace
{
// The expected texts hold raw UTF-8 bytes, such as \xc2\xb7 for the middle dot. CharPointer_UTF8
// decodes such a pair as one character, where a plain const char* would be taken as ASCII.
juce::String utf8 (const char* s) { return juce::String (juce::CharPointer_UTF8 (s)); }

enum class Tone { kept, green, orange, dim };

// Gives the value label.tone has to equal. kept becomes an empty optional, meaning the label asks
// for no colour, which is not the same as dim, a colour of its own.
std::optional<juce::Colour> colourOf (Tone t)
{
    switch (t)
    {
        case Tone::green: return theme::green;
        case Tone::orange: return theme::orange;
        case Tone::dim: return theme::textDim;
        case Tone::kept: break;
    }
    return std::nullopt;
}

// Both lines are compared in full by the tooltip test, so a change of wording in the label code
// has to be made here too.
const char* const clickLine = "click: HEAR the null - exactly what the take changes; everything untouched cancels to silence";
const char* const courtLine = "AUDIO COURT: every unclaimed stem nulled (base vs take, <= -90 dBFS)";
} // namespace

TEST (Verification, LabelTextAndToneFollowTheRecord)
{
    struct Case
    {
        const char* json;
        const char* text; // UTF-8
        Tone tone;
    };
    // The rows also fix which finding wins: audio findings beat the surgical text, and "clean":
    // false beats full_write. The 26 character cut counts the plus signs: "Lead Synth+" is 11,
    // "Pad Strings+" brings it to 23, and "Dru" fills the rest. In the last row null turns into an
    // empty name but keeps its place in the join, hence "7++Keys".
    const Case cases[] {
        { R"({"note_changes": 1, "touched_tracks": ["Bass"]})", "SURGICAL: 1 note \xc2\xb7 Bass", Tone::green },
        { R"({"note_changes": 0, "receipts": ["moved the hook"]})", "SURGICAL: 0 notes", Tone::green },
        { R"({"note_changes": 12, "touched_tracks": ["Bass", "Keys"]})", "SURGICAL: 12 notes \xc2\xb7 Bass+Keys", Tone::green },
        // Four long names: cut at 26 characters, inside a name.
        { R"({"note_changes": 4, "touched_tracks": ["Lead Synth", "Pad Strings", "Drum Bus", "Vocal Chops"]})",
          "SURGICAL: 4 notes \xc2\xb7 Lead Synth+Pad Strings+Dru", Tone::green },
        { R"({"clean": false})", "\xe2\x9a\xa0 OUT OF SCOPE: 0", Tone::orange },
        { R"({"clean": false, "out_of_scope": ["tempo", "Keys volume"], "note_changes": 3})", "\xe2\x9a\xa0 OUT OF SCOPE: 2", Tone::orange },
        { R"({"full_write": true, "audio_verified": true})", "FULL REWRITE \xc2\xb7 NULL-PROVEN", Tone::dim },
        { R"({"full_write": true, "note_changes": 9})", "FULL REWRITE", Tone::dim },
        // A full rewrite only counts on a clean take.
        { R"({"clean": false, "full_write": true})", "\xe2\x9a\xa0 OUT OF SCOPE: 0", Tone::orange },
        { R"({"note_changes": 2, "touched_tracks": ["Bass"], "audio_out_of_scope": ["keys", "pad"]})",
          "\xe2\x9a\xa0 AUDIO OUT OF SCOPE: 2", Tone::orange },
        // Audio findings replace the text even where nothing else would show, and are never null-proven.
        { R"({"audio_out_of_scope": ["drums"], "audio_verified": true})", "\xe2\x9a\xa0 AUDIO OUT OF SCOPE: 1", Tone::orange },
        { R"({"note_changes": 3, "audio_verified": true})", "SURGICAL: 3 notes \xc2\xb7 NULL-PROVEN", Tone::green },
        // Nothing to report: no text, the colour stays as it was.
        { R"({})", "", Tone::kept },
        { R"({"clean": true, "note_changes": 0, "audio_verified": true})", "", Tone::kept },
        // Mistyped members read through the usual conversions.
        { R"({"note_changes": "3", "touched_tracks": "Bass"})", "SURGICAL: 3 notes", Tone::green },
        { R"({"note_changes": -2, "receipts": {"a": 1}})", "", Tone::kept },
        { R"({"clean": "false"})", "\xe2\x9a\xa0 OUT OF SCOPE: 0", Tone::orange },
        { R"({"note_changes": 1, "touched_tracks": [7, null, "Keys"]})", "SURGICAL: 1 note \xc2\xb7 7++Keys", Tone::green },
    };
    for (const auto& c : cases)
    {
        const auto label = verificationLabel (juce::JSON::parse (c.json), false);
        // Even {} counts as a record. An object with nothing to report differs from a value that
        // is no object, which the next test covers.
        EXPECT_TRUE (label.isRecord) << c.json;
        EXPECT_EQ (label.text, utf8 (c.text)) << c.json;
        EXPECT_EQ (label.tone, colourOf (c.tone)) << c.json;
    }
}

TEST (Verification, AnythingButARecordHasNoLabel)
{
    // The last value is an array with a valid record inside: the label must not look into it. The
    // click flag is true, so a click line added before the type check would show up in the
    // tooltip.
    for (const auto& v : { juce::var(), juce::var ("SURGICAL: 3 notes"), juce::var (3), juce::var (true),
                           juce::JSON::parse ("[{\"note_changes\": 3}]") })
    {
        const auto label = verificationLabel (v, true);
        EXPECT_FALSE (label.isRecord) << juce::JSON::toString (v);
        EXPECT_TRUE (label.text.isEmpty());
        EXPECT_FALSE (label.tone.has_value());
        EXPECT_TRUE (label.tooltip.isEmpty());
    }
}

TEST (Verification, TooltipListsReceiptsScopeAndTheCourt)
{
    struct Case
    {
        const char* json;
        bool clickable;
        juce::StringArray lines;
    };
    // The blocks come in a fixed order: receipts, out of scope, audio out of scope, with the click
    // line last. Audio findings suppress the court line even when audio_verified is true, and a
    // record with nothing but audio_verified gets the court line without the click line.
    const Case cases[] {
        { R"({"note_changes": 2, "receipts": ["bass: 2 notes up an octave", "keys: velocity"]})", false,
          { "bass: 2 notes up an octave", "keys: velocity" } },
        { R"({"note_changes": 2, "receipts": ["bass: 2 notes"]})", true, { "bass: 2 notes", clickLine } },
        // No receipts: the first block starts the tooltip without a blank line.
        { R"({"clean": false, "out_of_scope": ["tempo", "Keys volume"]})", true,
          { "OUT OF SCOPE:", "tempo", "Keys volume", clickLine } },
        { R"({"full_write": true, "audio_verified": true})", false, { courtLine } },
        { R"({"note_changes": 1, "receipts": ["r1"], "out_of_scope": ["swing"], "audio_out_of_scope": ["pad", "keys"], "audio_verified": true})",
          true, { "r1", "OUT OF SCOPE:", "swing", "AUDIO OUT OF SCOPE (stems that did not null):", "pad", "keys", clickLine } },
        // Nothing to show: no click line even with a click action.
        { R"({"clean": true})", true, {} },
        { R"({"audio_verified": true})", true, { courtLine } },
    };
    for (const auto& c : cases)
    {
        const auto label = verificationLabel (juce::JSON::parse (c.json), c.clickable);
        // An empty list joins to an empty string, so the same comparison covers the row with no
        // tooltip. A stray blank line or a newline at the end fails it.
        EXPECT_EQ (label.tooltip, c.lines.joinIntoString ("\n")) << c.json;
    }
}
