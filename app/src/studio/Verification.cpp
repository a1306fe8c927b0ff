/*
 * Turns a take's verification record into the badge's text, tone and tooltip. The scope result
 * picks the first label, then the audio result either replaces it or adds to it. The tooltip is
 * built separately from the same lists, so it still tells of findings that the one-line text no
 * longer shows.
 */
#include "studio/Verification.h"
#include "theme/Palette.h"

namespace mivodaw::studio
{
namespace
{
juce::StringArray textsOf (const juce::var& list)
{
    juce::StringArray out;
    if (const auto* items = list.getArray())
        for (const auto& item : *items)
            out.add (item.toString());
    return out;
}

const juce::String& middleDotText()
{
    // The bytes are not ASCII, so they go through CharPointer_UTF8; a plain char pointer would not
    // be read as UTF-8.
    static const juce::String dot (juce::CharPointer_UTF8 (" \xc2\xb7 "));
    return dot;
}

const juce::String& warning()
{
    static const juce::String sign (juce::CharPointer_UTF8 ("\xe2\x9a\xa0 "));
    return sign;
}

// Appends a block to the tooltip, on a new line when something precedes it.
void addBlock (juce::String& tooltip, const juce::String& block)
{
    if (tooltip.isNotEmpty())
        tooltip << "\n";
    tooltip << block;
}
} // namespace

VerificationLabel verificationLabel (const juce::var& v, bool clickable)
{
    VerificationLabel label;
    auto* record = v.getDynamicObject();
    if (record == nullptr)
        return label;
    label.isRecord = true;

    // The fallback serves an absent key only. A record without "clean" counts as clean, while one
    // holding a null there converts to false and takes the out-of-scope branch.
    const auto member = [record] (const char* key, const juce::var& fallback) {
        return record->hasProperty (key) ? record->getProperty (key) : fallback;
    };
    const auto outOfScope = textsOf (member ("out_of_scope", {}));
    const auto receipts = textsOf (member ("receipts", {}));
    const auto touched = textsOf (member ("touched_tracks", {}));
    const auto audioOutOfScope = textsOf (member ("audio_out_of_scope", {}));
    const int noteChanges = (int) member ("note_changes", 0);
    const bool clean = (bool) member ("clean", true);
    const bool audioVerified = (bool) member ("audio_verified", false);

    if (clean)
    {
        if ((bool) member ("full_write", false))
        {
            label.tone = theme::textDim;
            label.text = "FULL REWRITE";
        }
        else if (noteChanges > 0 || ! receipts.isEmpty())
        {
            label.tone = theme::green;
            // Three changes on Bass and Keys read "SURGICAL: 3 notes", the dot, then "Bass+Keys".
            // Receipts alone are enough to get here, with 0 notes. The cut applies to the joined
            // names, so it can end inside one.
            label.text << "SURGICAL: " << noteChanges << " note" << (noteChanges == 1 ? "" : "s");
            if (! touched.isEmpty())
                label.text << middleDotText() << touched.joinIntoString ("+").substring (0, touchedTracksCut);
        }
    }
    else
    {
        label.tone = theme::orange;
        label.text = warning() + "OUT OF SCOPE: " + juce::String (outOfScope.size());
    }

    // Runs after the scope label so that an audio finding overrides its text and tone, even on a
    // clean record.
    if (! audioOutOfScope.isEmpty())
    {
        label.tone = theme::orange;
        label.text = warning() + "AUDIO OUT OF SCOPE: " + juce::String (audioOutOfScope.size());
    }
    else if (label.text.isNotEmpty() && audioVerified)
    {
        // Only extends a text already there: a clean record with no changes, receipts or full
        // write stays blank, though its tooltip still gets the audio line.
        label.text << middleDotText() << "NULL-PROVEN";
    }

    label.tooltip = receipts.joinIntoString ("\n");
    if (! outOfScope.isEmpty())
        addBlock (label.tooltip, "OUT OF SCOPE:\n" + outOfScope.joinIntoString ("\n"));
    if (! audioOutOfScope.isEmpty())
        addBlock (label.tooltip, "AUDIO OUT OF SCOPE (stems that did not null):\n" + audioOutOfScope.joinIntoString ("\n"));
    else if (audioVerified)
        addBlock (label.tooltip, "AUDIO COURT: every unclaimed stem nulled (base vs take, <= -90 dBFS)");
    if (clickable && label.text.isNotEmpty())
        addBlock (label.tooltip, "click: HEAR the null - exactly what the take changes; everything untouched cancels to silence");
    return label;
}
} // namespace mivodaw::studio
