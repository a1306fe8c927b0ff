/*
 * Builds the JSON fields of a request by hand, quoting names through jsonString, and passes them
 * to the request channel; a false from writeRequest ends the method before it reports success. The
 * verb, colour and restyle paths first ask guardBlocks whether a take or proposal is still
 * undecided. The owner installs the callbacks for pending takes, proposals and the genre chooser,
 * and each is tested before it is called, so an unset one counts as no or as empty text.
 */
#include "agentlink/AgentVerbs.h"
#include <cstdio>

namespace mivodaw
{
namespace
{
constexpr int userRole = 0, errorRole = 5;

// Writes a number with a fixed count of decimals, so a float widened to double does not spill its
// extra digits into the request: 0.4f at 2 decimals gives "0.40".
juce::String fixedDecimals (double v, int decimals)
{
    char buffer[64];
    std::snprintf (buffer, sizeof (buffer), "%.*f", decimals, v);
    return buffer;
}
} // namespace

const std::vector<AgentVerbs::Button>& AgentVerbs::verbButtons()
{
    // Doctor alone is unguarded: it changes nothing, so it may run while a take waits. The others
    // would land a second proposal on top of an undecided one.
    static const std::vector<Button> buttons {
        { "Doctor", "doctor", false, "what is wrong + which tool fixes it - symbolic, instant, changes nothing" },
        { "Fix", "prescribe", true, "doctor + auto-apply the safe fixes - lands as a proposal" },
        { "Mix", "automix", true, "mix laws by role: center subs, widen pads, sidechain, unmask - proposal" },
        { "Feel", "humanize", true, "microtiming + velocity humanization on every unlocked track - proposal" },
        { "Finish", "finish", true, "the full production chain: arrange, harmonize, transitions, mix, master - proposal" },
    };
    return buttons;
}

const std::vector<AgentVerbs::Button>& AgentVerbs::colourButtons()
{
    static const std::vector<Button> buttons {
        { "Warm+", "warmer", true, "filter tilt down + a touch of drive on melodic voices (repeat to taste - it clamps)" },
        { "Bright+", "brighter", true, "air EQ + re-opens filters (repeat to taste - it clamps)" },
        { "Wide+", "wider", true, "widen pads/keys/lead - kick and bass NEVER widen (mono law)" },
    };
    return buttons;
}

const std::vector<AgentVerbs::StartCard>& AgentVerbs::startCards()
{
    static const std::vector<StartCard> cards {
        { "BRING A SONG", "drop any mp3 or wav - it lands as an editable session" },
        { "MAKE A TRACK", "one click - a full take lands free, instant, offline" },
        { "FINISH THIS", "arrange, mix and master what is already here" },
    };
    return cards;
}

AgentVerbs::AgentVerbs (RequestChannel& r, AgentHooks& h) : requests (r), hooks (h) {}

// True means blocked, with the log line already written, so callers just return. The proposal
// callback is asked only when no take is pending.
bool AgentVerbs::guardBlocks()
{
    if ((takePending && takePending()) || (freshProposal && freshProposal()))
    {
        hooks.logLine (pendingTakeLine);
        return true;
    }
    return false;
}

// Called only after writeRequest has succeeded, so a dropped request leaves neither a user line
// nor a chat that shows work nobody is doing.
void AgentVerbs::userLine (const juce::String& text)
{
    hooks.addChatEntry (userRole, text, {});
    hooks.setAgentWorking();
}

bool AgentVerbs::verb (const juce::String& verbName, const juce::String& label, bool guarded)
{
    if (guarded && guardBlocks())
        return false;
    // The fields end in a comma, as every non-empty fragment passed to writeRequest here does; a
    // new verb must keep that shape.
    if (! requests.writeRequest ("verb", "\"verb\": " + jsonString (verbName) + ", \"args\": {},"))
        return false;
    hooks.showStatus (label + " (zero tokens)...");
    userLine (label);
    return true;
}

// Takes no guarded flag, unlike verb: a colour request is held back whenever guardBlocks says so.
// The amount is the same for every click, so a stronger effect comes from clicking again.
bool AgentVerbs::colour (const juce::String& word, const juce::String& label)
{
    if (guardBlocks())
        return false;
    if (! requests.writeRequest ("verb", "\"verb\": \"color\", \"args\": {\"word\": " + jsonString (word) + ", \"amount\": 0.4},"))
        return false;
    hooks.showStatus (label + " (zero tokens)...");
    userLine (label);
    return true;
}

bool AgentVerbs::restyle() { return restyle (genreText ? genreText() : juce::String()); }

bool AgentVerbs::restyle (const juce::String& genreIn)
{
    if (guardBlocks())
        return false;
    auto genre = genreIn.trim();
    // Folded into the empty case after trimming, so "(auto)", blanks and an unset chooser all end
    // in the same hint. The guard ran earlier, so with a take waiting the user gets its log line
    // and not this hint.
    if (genre == "(auto)")
        genre = {};
    if (genre.isEmpty())
    {
        hooks.showStatus ("RESTYLE needs a target - pick a genre in the box first");
        return false;
    }
    if (! requests.writeRequest ("verb", "\"verb\": \"restyle\", \"args\": {\"genre\": " + jsonString (genre) + "},"))
        return false;
    hooks.showStatus ("restyling to " + genre + " (notes kept, sound swapped)...");
    userLine ("RESTYLE to " + genre);
    return true;
}

void AgentVerbs::intensify (const juce::String& section, float amount)
{
    // Only a take on the stand blocks here; unlike guardBlocks, a proposal waiting on disk does
    // not.
    if (takePending && takePending())
    {
        hooks.logLine (pendingTakeLine);
        return;
    }
    // The request carries two decimals and the status line one: an amount of -0.3 is sent as -0.30
    // and shown as "softer (-0.3)".
    if (! requests.writeRequest ("verb", "\"verb\": \"intensify\", \"args\": {\"section\": " + jsonString (section)
                                       + ", \"amount\": " + fixedDecimals (amount, 2) + "},"))
        return;
    const juce::String word = amount > 0.0f ? "harder" : "softer";
    hooks.showStatus (section + " " + word + " (" + fixedDecimals (amount, 1) + ") - zero tokens...");
    userLine ("ENERGY: " + section + " " + word);
}

void AgentVerbs::keepJam()
{
    if (keptJamTake.isEmpty())
        return;
    hooks.showStatus ("merging " + keptJamTake + " into " + requests.songName + "...");
    if (! requests.writeRequest ("verb", "\"verb\": \"keep_jam\", \"args\": {\"take\": " + jsonString (keptJamTake) + "},"))
        return;
    // Cleared only once the request is written. The empty check at the top then makes a second
    // click do nothing, so one take is not merged twice.
    keptJamTake = {};
    hooks.keptJamCleared();
}

void AgentVerbs::pickVariant (const juce::String& label)
{
    if (! requests.writeRequest ("pick_variant", "\"label\": " + jsonString (label) + ","))
        return;
    // Marked after the write, so a dropped request does not show a variant as picked.
    hooks.markVariantPicked (label);
    hooks.showStatus ("picked take " + label + " - crowning it as THE proposal");
}

void AgentVerbs::humTopline()
{
    if (! requests.writeRequest ("hum_topline", {}))
        return;
    hooks.showStatus ("humming a topline over the lead (zero tokens)...");
    userLine ("HUM a wordless topline");
}

// Does not go through userLine: the chat entry and status line appear before the request is tried
// and stay if it is dropped. Only the working state depends on the write.
void AgentVerbs::makeTrack()
{
    hooks.addChatEntry (userRole, "MAKE A TRACK", {});
    hooks.showStatus ("MAKE: a full take is landing (free, instant, offline)...");
    if (! requests.writeRequest ("make_track", genreFields()))
        return;
    hooks.setAgentWorking();
}

juce::String AgentVerbs::genreFields() const
{
    // Ids of 1 and below mean no choice, and the request then has no genre field at all. Id 3 with
    // the text "house" gives "genre": "house" and a comma.
    const bool chosen = genreId && genreId() > 1;
    return chosen ? "\"genre\": " + jsonString (genreText ? genreText() : juce::String()) + ", " : juce::String();
}

bool AgentVerbs::firstTakeOfNewSong()
{
    hooks.addChatEntry (4, firstTakeLine, {});
    if (! requests.writeRequest ("make_track", genreFields()))
        return false;
    hooks.setAgentWorking();
    return true;
}

// The index follows the order of startCards(), so reordering the cards means changing this too;
// other values do nothing. The finish card goes through requests.later, which must be set for it
// to act, and its lambda holds this object, which has to be alive when it runs.
void AgentVerbs::startCard (int index)
{
    if (index == 0)
        hooks.openStemsImport();
    else if (index == 1)
        makeTrack();
    else if (index == 2 && requests.later)
        requests.later (0, [this] { verb ("finish", "Finish", true); }); // the Finish button, with its own guard
}

void AgentVerbs::audioToMidi (const Song& song, int rollTrackIndex, bool lossless)
{
    // The order of the tests matters: the range is settled before the track is indexed, and a
    // negative index is refused before the cast could turn it into a huge one.
    const bool valid = rollTrackIndex >= 0 && (size_t) rollTrackIndex < song.tracks.size()
                       && ! song.tracks[(size_t) rollTrackIndex].audioClips.empty();
    if (! valid)
    {
        hooks.addChatEntry (errorRole, "MAKE turns AUDIO into MIDI - select a track with audio on it first "
                                       "(record, drop a file, or import a song)", {});
        hooks.showStatus ("MAKE needs an audio track selected");
        return;
    }
    const auto name = song.tracks[(size_t) rollTrackIndex].name;
    // The mode field is added only for a lossless capture; a plain transcription is asked for by
    // leaving it out.
    if (! requests.writeRequest ("audio_to_midi", "\"track\": " + jsonString (name) + ","
                                                + (lossless ? "\n  \"mode\": \"lossless\"," : "")))
        return;
    hooks.showStatus (lossless ? "MAKE: SPECTRAL CAPTURE of '" + name + "' (byte-exact reconstruction MIDI)..."
                               : "MAKE: transcribing '" + name + "' to editable MIDI (zero tokens)...");
    userLine ((lossless ? "SPECTRAL MAKE from '" : "MAKE MIDI from '") + name + "'");
}
} // namespace mivodaw
