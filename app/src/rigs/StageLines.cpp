/*
 * Builds the text lines and file moves that imitate a producer working through numbered stages,
 * and formats what the window shows afterwards. For a stage, the event lines, the receipt lines
 * and the file moves all derive their names from one StageNames, so events and files refer to the
 * same proposal. The dump and cards functions turn plain structs into key=value text, and the
 * request readers pull a few facts out of request text. The rest is arithmetic for paint timing
 * and for converting between bars, quarter beats and edit beats. Nothing here keeps state between
 * calls.
 */
#include "rigs/StageLines.h"
#include "base/Json.h"
#include <algorithm>
#include <cmath>

namespace mivodaw::rigs
{
StageNames stageNamesFor (const juce::String& songName, const Song& song)
{
    return { songName, song.tracks.empty() ? juce::String ("kick") : song.tracks.front().name };
}

// For a song named demo the proposal is _prop_demo and its ghost _prop_demo.ghost, the same stems
// that applyStageFiles moves. Stages 1 to 3 report progress, 4 announces the proposal, 5 accepts
// it and 7 announces it again with no analysis. Any other number gives no lines.
juce::StringArray stageEventLines (int stage, const StageNames& n)
{
    const auto prop = n.prop();
    const juce::String action = R"({"kind":"action","tool":"surgical_edit","family":"notes","summary":"bass bars 1-4 - +6 notes","track":"bass"})";
    const juce::String activity = R"({"kind":"activity","text":"agent: surgical_edit"})";
    const auto progress = R"({"kind":"proposal_progress","proposal":")" + prop + R"(","ghost":")" + prop + R"(.ghost"})";
    const juce::String analysis2 = R"({"kind":"analysis","which":"proposal","peak":-2.1,"clipped":0,"lufs":-12.4})";
    const juce::String analysis4 = R"({"kind":"analysis","which":"proposal","peak":-1.5,"clipped":0,"lufs":-11.9})";
    const auto proposal = R"({"kind":"proposal","proposal":")" + prop + R"("})";
    // The event tail drops a terminal kind that carries no "t".
    const auto accepted = R"({"kind":"accepted","t":1,"song":")" + n.song + R"("})";
    switch (stage)
    {
        case 1: return { action, activity, progress };
        case 2: return { progress, analysis2 };
        case 3: return { progress };
        case 4: return { analysis4, proposal };
        case 5: return { accepted };
        case 7: return { proposal };
        default: return {};
    }
}

// Only stage 1 has receipts. Two are ordinary ones; the third is marked with a hand origin and
// names the same field as the first, so a reader that fails to skip it shows one receipt too many.
juce::StringArray stageReceiptLines (int stage, const StageNames& n)
{
    if (stage != 1)
        return {};
    // Ends inside the open "tool" string, so each entry below has to begin with the tool's name
    // and its closing quote.
    const auto head = R"({"ts":1,"song":")" + n.song + R"(","tool":")";
    return { head + R"(set_track_fx","fields":["track:)" + n.track + R"(:fx"],"track_wild":[],"summary":"rig: chain probe"})",
             head + R"(update_song_meta","fields":["meta:master"],"track_wild":[],"summary":"rig: master probe"})",
             head + R"(hand_probe","fields":["track:)" + n.track + R"(:fx"],"origin":"hand","summary":"must be skipped"})" };
}

// A missing source counts as success, so a stage can be applied when its file is absent or already
// moved. Only a move that was tried and failed returns false.
bool moveReplacing (const juce::File& from, const juce::File& to)
{
    if (! from.existsAsFile())
        return true;
    return from.moveFileTo (to);
}

// A move uses up its source. Stages 3, 4 and 7 all take the same .s3 file, so it must be put in
// place again before each of them, or the later stage leaves its target as it was.
void applyStageFiles (int stage, const juce::File& songsDir, const StageNames& n)
{
    // The extension is appended and not replaced, because the stems contain dots themselves:
    // demo.s1 must become demo.s1.json, not demo.json.
    auto file = [&] (const juce::String& stem) { return songsDir.getChildFile (stem + ".json"); };
    const auto ghost = file (n.prop() + ".ghost"), prop = file (n.prop());
    switch (stage)
    {
        case 1: moveReplacing (file (n.song + ".s1"), ghost); break;
        case 2: moveReplacing (file (n.song + ".s2"), ghost); break;
        case 3: moveReplacing (file (n.song + ".s3"), ghost); break;
        case 4:
        case 7: moveReplacing (file (n.song + ".s3"), prop); break;
        case 5:
            // The proposal takes the song's place, and then both working files are removed.
            // Deleting a file that has already been moved away does nothing.
            moveReplacing (prop, file (n.song));
            prop.deleteFile();
            ghost.deleteFile();
            break;
        default: break;
    }
}

bool appendLine (const juce::File& file, const juce::String& line)
{
    juce::FileOutputStream out (file, 16384); // positioned at the end of what is there
    if (! out.openedOk())
        return false;
    // No UTF-16, no byte order mark and no line-ending conversion, so the "\n" goes out as one
    // byte on every platform.
    out.writeText (line + "\n", false, false, nullptr);
    // The flush pushes the buffered text to the file before the status is read; a failed write
    // would otherwise show only after the result was returned.
    out.flush();
    return out.getStatus().wasOk();
}

//==============================================================================
juce::String formatStageDump (const StageState& s)
{
    juce::String t;
    // The separator is chosen by whether anything was written yet, so the line has no leading
    // space and the order of the calls below is the order of the keys.
    auto add = [&] (const char* key, const juce::String& value) { t << (t.isEmpty() ? "" : " ") << key << "=" << value; };
    auto num = [&] (const char* key, int v) { add (key, juce::String (v)); };
    auto flag = [&] (const char* key, bool v) { add (key, v ? "1" : "0"); };
    num ("stage", s.stage);
    num ("baseTracks", s.baseTracks);
    num ("lanes", s.lanes);
    num ("actionCards", s.actionCards);
    num ("toolPills", s.toolPills);
    num ("ghostLanes", s.ghostLanes);
    flag ("streaming", s.streaming);
    flag ("pending", s.pending);
    // The cast drops the fraction: 16.9 prints as 16.
    num ("rulerBeats", (int) s.rulerBeats);
    flag ("deck", s.deck);
    num ("deckMode", s.deckMode);
    num ("deckH", s.deckH);
    flag ("audVis", s.audVis);
    flag ("acceptVis", s.acceptVis);
    flag ("acceptInDeck", s.acceptInDeck);
    flag ("cherryVis", s.cherryVis);
    flag ("rollVis", s.rollVis);
    num ("rollTrack", s.rollTrack);
    num ("rollAdd", s.rollAdd);
    num ("rollDel", s.rollDel);
    flag ("earsHas", s.earsHas);
    flag ("earsStale", s.earsStale);
    add ("earsLufs", juce::String (s.earsLufs, 1));
    num ("earsClip", s.earsClip);
    flag ("agentMode", s.agentMode);
    num ("flowCards", s.flowCards);
    num ("flowLive", s.flowLive);
    num ("flowFrozen", s.flowFrozen);
    num ("flowAdds", s.flowAdds);
    num ("flowDrops", s.flowDrops);
    // A dash stands for an empty list, so the key still has a value when the line is split at
    // spaces.
    add ("flowNames", s.flowNames.isEmpty() ? juce::String ("-") : s.flowNames.joinIntoString ("|"));
    num ("railFx", s.railFx);
    num ("railFxLive", s.railFxLive);
    num ("railMaster", s.railMaster);
    num ("railMasterLive", s.railMasterLive);
    flag ("railsVis", s.railsVis);
    num ("hunkDrops", s.hunkDrops);
    num ("bassNotes", s.bassNotes);
    num ("leadNotes", s.leadNotes);
    flag ("rollRO", s.rollRO);
    flag ("deckArmed", s.deckArmed);
    num ("reqId", s.reqId);
    flag ("inFlight", s.inFlight);
    add ("reqType", s.reqType);
    flag ("reqReason", s.reqReason);
    num ("reqHeldBack", s.reqHeldBack);
    // A lane with changes reads like lane0=bass:+6/-2:h48. Without a diff the middle part is a
    // dash, and without a track the name is a question mark.
    for (size_t i = 0; i < s.laneRows.size(); ++i)
    {
        const auto& l = s.laneRows[i];
        const auto diff = l.hasDiff ? "+" + juce::String (l.added) + "/-" + juce::String (l.removed) : juce::String ("-");
        t << " lane" << (int) i << "=" << (l.hasTrack ? l.track : juce::String ("?")) << ":" << diff << ":h" << l.height;
    }
    return t;
}

RequestFacts readRequestFacts (const juce::String& text)
{
    RequestFacts f;
    const auto v = base::parseJson (text);
    auto* object = v.getDynamicObject();
    if (object == nullptr)
        return f;
    if (object->hasProperty ("type"))
        f.type = object->getProperty ("type").toString();
    // A reason that is present but null counts as none, while an empty string counts as a reason.
    f.reason = object->hasProperty ("reason") && ! object->getProperty ("reason").isVoid();
    // A missing or non-array value gives a null pointer here, and the count stays 0.
    if (auto* held = object->getProperty ("held_back").getArray())
        f.heldBack = held->size();
    return f;
}

juce::String cardsLine (int stage, const std::vector<FlowCardFact>& cards)
{
    juce::String t;
    t << "[cards] stage=" << stage << " n=" << (int) cards.size();
    for (size_t i = 0; i < cards.size(); ++i)
        t << " card" << (int) i << "=" << cards[i].key << ":" << (cards[i].textOnly ? 1 : 0) << ":" << cards[i].added << ":" << cards[i].notes;
    return t;
}

//==============================================================================
FrameStats frameStats (std::vector<double> times)
{
    FrameStats s;
    // Returns zeros for an empty list, which would otherwise divide by zero and index past the
    // end.
    if (times.empty())
        return s;
    std::sort (times.begin(), times.end());
    double sum = 0.0;
    for (auto t : times)
        sum += t;
    const auto n = times.size();
    s.mean = sum / (double) n;
    s.p50 = times[n / 2];
    // With 20 times this is 19 - 1 = 18, the second largest; with a single time the -1 is raised
    // to 0. For p50 an even count takes the upper of the two middle values, index 10 of 20.
    const auto at = (std::size_t) std::max (0, (int) std::floor ((double) n * 0.95) - 1);
    s.p95 = times[std::min (at, n - 1)];
    return s;
}

// 60 frames give 12 repeats and 10 frames give the minimum of 4.
int partRepeats (int frames) { return std::max (frames / 5, 4); }

std::vector<juce::Rectangle<int>> parseRegions (const juce::String& text)
{
    std::vector<juce::Rectangle<int>> regions;
    for (const auto& item : juce::StringArray::fromTokens (text, ";", ""))
    {
        const auto fields = juce::StringArray::fromTokens (item, ",", "");
        if (fields.size() != 4)
            continue;
        // Text that is not a number reads as 0, so a mistyped field yields a rectangle with a zero
        // in it and not a skipped item.
        regions.emplace_back (fields[0].trim().getIntValue(), fields[1].trim().getIntValue(), fields[2].trim().getIntValue(),
                              fields[3].trim().getIntValue());
    }
    return regions;
}

std::vector<juce::Rectangle<int>> gridCells (juce::Rectangle<int> r)
{
    std::vector<juce::Rectangle<int>> cells;
    // All cells share the rounded-down size, but each origin is worked out from the full width, so
    // rounding does not add up. A width of 103 gives cells 25 wide at 0, 25, 51 and 77, with
    // single columns left uncovered between and after some of them.
    const int w = r.getWidth() / 4, h = r.getHeight() / 3;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            cells.emplace_back (r.getX() + (col * r.getWidth()) / 4, r.getY() + (row * r.getHeight()) / 3, w, h);
    return cells;
}

//==============================================================================
double barToQuarterBeats (const std::vector<SongMeterPoint>& map, double bar)
{
    // Bars count from 0 and the points must be in ascending order. Each point closes the stretch
    // before it at the old meter. With 3/4 from bar 4, bar 6 lies at 4 * 4 + 2 * 3 = 22. Bars
    // before the first point count as 4/4, as does a denominator of 0.
    double beats = 0.0, previous = 0.0, perBar = 4.0;
    for (const auto& p : map)
    {
        if (p.bar >= bar)
            break;
        beats += (p.bar - previous) * perBar;
        previous = p.bar;
        perBar = p.den > 0 ? p.num * 4.0 / p.den : 4.0;
    }
    return beats + (bar - previous) * perBar;
}

double editToQuarterBeat (const std::vector<SongMeterPoint>& map, double edit)
{
    // Here m and o are the same position in quarter and in edit beats, and l is the number of edit
    // beats per quarter, 2 for an eighth-note meter. With 6/8 from bar 2, edit beat 10 gives 8 +
    // (10 - 8) / 2 = 9.
    double m = 0.0, o = 0.0, l = 1.0;
    for (const auto& p : map)
    {
        const double q = barToQuarterBeats (map, p.bar);
        // A point at the very start closes no stretch and only sets the rate.
        if (q > m)
        {
            const double b = o + (q - m) * l;
            if (b >= edit - 1e-9)
                break;
            m = q;
            o = b;
        }
        l = p.den * 0.25;
    }
    // A denominator of 0 would make the rate 0, so the last known position is returned in place of
    // a division.
    return l > 0.0 ? m + (edit - o) / l : m;
}

double quarterToEditBeat (const std::vector<SongMeterPoint>& map, double quarter)
{
    // The inverse of the walk above, with negative input raised to 0. With 6/8 from bar 2, quarter
    // beat 9 gives 8 + (9 - 8) * 2 = 10.
    const double t = std::max (0.0, quarter);
    double m = 0.0, o = 0.0, l = 1.0;
    for (const auto& p : map)
    {
        const double q = barToQuarterBeats (map, p.bar);
        if (q >= t + 1e-9)
            break;
        if (q > m)
        {
            o += (q - m) * l;
            m = q;
        }
        l = p.den * 0.25;
    }
    return o + (t - m) * l;
}

double songTotalQuarterBeats (const Song& song)
{
    if (song.meterMap.empty())
        return song.lengthBars * 4.0;
    double total = 0.0, previous = 0.0, perBar = 4.0;
    for (const auto& p : song.meterMap)
    {
        // A meter change at or after the song's end adds nothing. Eight bars with 3/4 from bar 4
        // make 16 + 12 = 28.
        if (p.bar >= song.lengthBars)
            break;
        total += (p.bar - previous) * perBar;
        previous = p.bar;
        perBar = p.den > 0 ? p.num * 4.0 / p.den : 4.0;
    }
    return total + (song.lengthBars - previous) * perBar;
}

juce::String blindVariantsLine (const juce::String& songName)
{
    // The name goes through the JSON writer, which adds the quotes and escapes, so a name
    // containing a quote still gives a valid line.
    return "{\"kind\":\"variants\",\"song\":" + juce::JSON::toString (songName, true)
           + ",\"blind\":true,\"t\":1,\"takes\":[{\"label\":\"A\",\"wav\":\"songs/_snapblind_a.wav\",\"lufs\":-10.9,\"peak\":-1.4},"
             "{\"label\":\"B\",\"wav\":\"songs/_snapblind_b.wav\",\"lufs\":-11.6,\"peak\":-2.1}]}";
}

juce::String blindRequestFlags (const juce::String& requestText)
{
    return " req_pick=" + juce::String ((int) requestText.contains ("pick_variant")) + " req_label="
           + juce::String ((int) requestText.contains ("\"label\": \"A\""));
}
} // namespace mivodaw::rigs
