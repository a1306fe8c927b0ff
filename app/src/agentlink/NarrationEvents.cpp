// The events that narrate a run (transcript lines, tool actions, the live
// streaming text, the genre, the offers the user answers by listening) and
// the review readouts of the take (ears, courts, quality, gate).
#include "agentlink/AgentEvents.h"
#include "agentlink/SongFiles.h"
#include "base/OutsideValues.h"

namespace mivodaw
{
namespace
{
// Row kinds passed as the first argument of chat(); the meaning of the field list that goes with a
// row depends on its kind.
constexpr int actionRole = 3, earsRole = 7, perceptionRole = 8, blindRoundRole = 11;

// "planner: voicing": a role name and one word, hidden once actions narrate the run.
bool isBareRoleLine (const juce::String& text)
{
    for (const char* role : { "agent: ", "planner: ", "maker: ", "loop-lab: " })
        if (text.startsWith (role))
        {
            // The first ": " is the one that ends the role, as no role holds an earlier one.
            // "planner: voicing" leaves "voicing", a single word of 7 characters, and counts as
            // bare; "agent: reading the song" has spaces and does not, nor does a role with
            // nothing after it.
            const auto rest = text.fromFirstOccurrenceOf (": ", false, false);
            return rest.isNotEmpty() && ! rest.containsChar (' ') && rest.length() <= 39;
        }
    return false;
}

// The fallback stands in only for an absent key. A key that is present goes through eventText(),
// even if its text is empty.
juce::String textOr (const juce::var& event, const char* key, const juce::String& fallback)
{
    return event.hasProperty (key) ? eventText (event, key) : fallback;
}
} // namespace

// Returns false for a kind it does not know, without having logged or changed anything, so the
// caller can tell that the event is still unhandled.
bool AgentEvents::dispatchNarration (const juce::String& kind, const juce::var& event)
{
    if (kind == "activity" || kind == "status")
    {
        // Bare role lines are dropped only for "activity", and only once handleAction() has set
        // `actionsSeen`; until then they are the sole sign of progress from this dispatcher's
        // action rows. A "status" line is logged in every case.
        const auto text = eventText (event, "text");
        if (! (kind == "activity" && actionsSeen && isBareRoleLine (text)))
            log (text);
        if (kind == "activity" && text.startsWith ("[frontier] "))
            hooks.otherEvent ("frontier", event); // the record band reads the take workflow's telemetry
    }
    else if (kind == "activity_stream")
    {
        // The live entry shows the newest of what streams in.
        auto text = eventText (event, "text");
        // The tail is kept because new text arrives at the end. The "..." makes the result three
        // characters longer than the limit, hence the + 3 in the call below.
        if (text.length() > base::outsideEntryChars)
            text = "..." + text.getLastCharacters (base::outsideEntryChars);
        hooks.setStreamingText (base::outsideBody (text, base::outsideEntryChars + 3), eventText (event, "tag") == "thinking");
    }
    else if (kind == "action")
        handleAction (event);
    else if (kind == "genre")
        handleGenre (event);
    else if (kind == "perception")
        chat (perceptionRole, eventText (event, "tensor"), {});
    else if (kind == "loops")
        handleLoops (event);
    else if (kind == "variants")
        handleVariants (event);
    else if (kind == "analysis")
        handleAnalysis (event);
    else if (kind == "courts" || kind == "quality" || kind == "gate")
    {
        if (kind == "courts")
            readouts.applyCourts (event);
        else if (kind == "quality")
            readouts.applyQuality (event);
        else
            readouts.applyGate (event);
        // Raised after the readout has taken the event, so a listener that reads it back sees the
        // new values.
        hooks.reviewReadoutsChanged();
    }
    else
        return false;
    return true;
}

void AgentEvents::handleAction (const juce::var& event)
{
    // Set before anything else and not reset here: from the first action on, bare role lines stay
    // out of the log.
    actionsSeen = true;
    const auto tool = textOr (event, "tool", "?");
    // An event with tool "eq", no family and an empty summary gives a row with "eq" as its text,
    // family and tool.
    const auto family = textOr (event, "family", tool);
    const auto summary = eventText (event, "summary");
    const auto track = eventText (event, "track");
    const auto colour = track.isNotEmpty() ? hooks.trackColourText (track) : juce::String();
    // The fields are positional (family, tool, track, colour), so an empty track or colour still
    // takes its place.
    chat (actionRole, summary.isEmpty() ? tool : summary, { family, tool, track, colour });
}

void AgentEvents::handleGenre (const juce::var& event)
{
    const auto genre = base::oneLine (eventText (event, "genre"), base::outsideNameChars);
    if (genre.isEmpty())
        return;
    // "(auto)" in the box means that no genre is set, so it is compared as empty and any genre the
    // agent names is then followed.
    auto current = hooks.genreBoxText().trim();
    if (current == "(auto)")
        current = {};
    // Case is ignored: with "Techno" in the box, an event naming "techno" changes nothing and logs
    // nothing.
    if (genre.equalsIgnoreCase (current))
        return;
    hooks.followAgentGenre (genre);
    log ("[ui] genre: " + genre + " (" + base::oneLine (textOr (event, "source", "agent"), base::outsideNameChars) + ")");
}

void AgentEvents::handleLoops (const juce::var& event)
{
    // A variation's name becomes songs/<name>.json: only a plain name may.
    juce::StringArray items;
    // Counts every item, including refused names and those past the limit.
    int offered = 0;
    if (const auto& list = event["items"]; list.isArray())
        for (const auto& item : *list.getArray())
        {
            ++offered;
            // An item that is not a string is tested as its JSON text, so an object fails the name
            // test on its braces.
            const auto name = item.isString() ? item.toString() : juce::JSON::toString (item, true);
            if (! isSongNameToken (name))
                refuse ("loop name", "[ui] refused a loop variation named '" + base::oneLine (name, base::outsideNameChars)
                                         + "' (a loop name is letters, digits, '_' and '-')");
            else if (items.size() < maxLoopItems)
                items.add (name);
        }
    // Both tests are needed: refused names can push `offered` past the limit while the list still
    // has room, and then nothing was cut.
    if (offered > maxLoopItems && items.size() == maxLoopItems)
        log ("[ui] loop lab: kept the first " + juce::String (maxLoopItems) + " of " + juce::String (offered) + " variations");
    // Also reached without an "items" array or with every name refused; the hook then gets an
    // empty list.
    hooks.showLoopItems (items);
    log ("[ui] loop lab: " + juce::String (items.size()) + " variations ready - click to audition, '-> Song' to place");
}

void AgentEvents::handleVariants (const juce::var& event)
{
    juce::StringArray fields;
    int takes = 0;
    if (const auto& list = event["takes"]; list.isArray())
        for (const auto& take : *list.getArray())
        {
            // Each take adds exactly four fields in the order label, wav, lufs, peak, so a missing
            // value must still add its entry or the later takes would shift.
            fields.add (textOr (take, "label", "?"));
            for (const char* key : { "wav", "lufs", "peak" })
                fields.add (eventText (take, key));
            ++takes;
        }
    // One take makes 4 fields and two make 8, so 7 or fewer means there is nothing to compare and
    // no round is shown.
    if (fields.size() <= 7)
        return;
    chat (blindRoundRole, {}, fields);
    log ("[blind round] " + juce::String (takes) + " takes - listen, then pick");
    hooks.showStatus ("blind round: listen, then PICK a take");
}

void AgentEvents::handleAnalysis (const juce::var& event)
{
    const auto which = textOr (event, "which", "?");
    // A measurement the event lacks is shown as "0", which looks the same as a measured zero.
    const auto peak = textOr (event, "peak", "0"), clipped = textOr (event, "clipped", "0"),
               lufs = textOr (event, "lufs", "0");
    log ("analysis[" + base::oneLine (which, base::outsideNameChars) + "]: peak " + base::oneLine (peak, base::outsideNameChars)
         + " dBFS | clipped " + base::oneLine (clipped, base::outsideNameChars) + " | LUFS " + base::oneLine (lufs, base::outsideNameChars));
    chat (earsRole, "ears", { which, peak, clipped, lufs });

    // The readouts follow only an analysis whose `which` contains "prop" in any case, such as
    // "Proposal", and only while a take is on show. The log line, the chat row, the card and the
    // forwarded event are made for every analysis.
    if (hooks.takeOnShow() && which.containsIgnoreCase ("prop"))
    {
        readouts.applyTakeEars (event, nowMs());
        hooks.reviewReadoutsChanged();
    }
    hooks.raiseRailCard (7, "analyze", base::oneLine (which, base::outsideNameChars), event);
    // The take's waveform, the hear strip, the court round, the base
    // measurement and the level match belong to the take workflow.
    hooks.otherEvent ("analysis", event);
}
} // namespace mivodaw
