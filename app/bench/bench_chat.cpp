// The chat transcript's costs on a 400-entry transcript of mixed kinds (a
// third of them long messages) 420 px wide, images only, no window; min and
// median of 5 runs, as a share of the 33.3 ms frame:
//   BM_TranscriptPaint400   the visible 900 px painted
//   BM_TranscriptAppend     one activity line into 399 entries
//   BM_TranscriptTrim       the 401st line (the oldest 100 trimmed, all laid out again)
//   BM_StreamChunk          one chunk growing a 6,000-character live reply
//   BM_TranscriptResize     every entry laid out again at a new width
//   BM_DeckPaint            the proposal deck 1440 px wide with everything shown
//   BM_ChatFlowRefresh      one progress refresh of a take of the large song with 6
//                           changed tracks of 4,000 notes: the mirror, every live card
//                           and the rack card bound again, their heights
//   BM_RailAddCard          one card added to a rail of 48 (the oldest evicted, all laid out)
//   BM_RailPaint            a 1080 px rail of all nine card kinds, the sound cards with 319 note points
// and in milliseconds:
//   BM_ConversationLoad     a conversation of 5,000 messages with 12 frozen runs
//                           replayed into the transcript (read, merge, 60 lines, cards)
//   bench_chat
#include "LargeSong.h"
#include "BenchFigures.h"
#include "chat/ActionRail.h"
#include "chat/ChatFlow.h"
#include "chat/ConversationReplay.h"
#include "rack/RackCard.h"
#include "roll/MidiCard.h"
#include "chat/ProposalDeck.h"
#include "chat/TranscriptPainter.h"
#include "studio/Studio.h"
#include "theme/MivoLookAndFeel.h"
#include <algorithm>
#include <cstdio>

namespace
{
using namespace mivodaw::bench;

juce::String longMessage (int i)
{
    juce::String s;
    for (int line = 0; line < 24; ++line)
        s << "Step " << line << " of reply " << i << ": the **producer** explains why the `pad` opens and the keys move up.\n";
    return s;
}

void fill (ChatModel& m, int count)
{
    m.clearTranscript();
    m.width = 408;
    for (int i = 0; m.entries.size() < (size_t) count; ++i)
    {
        switch (i % 6)
        {
            case 0: m.addLine (1, longMessage (i)); break;
            case 1: m.addLine (0, "ask " + juce::String (i) + " - make the chorus brighter and wider"); break;
            case 2: m.addLine (4, "[ui] status " + juce::String (i)); break;
            case 3: m.addLine (1, longMessage (i)); break;
            case 4: m.addLine (5, "the render of take " + juce::String (i) + " failed - press RETRY"); break;
            default: m.addLine (6, "take " + juce::String (i), { "Keys", "Pad" }); break;
        }
    }
    while ((int) m.entries.size() > count)
        m.entries.pop_back();
    m.layoutAllEntries();
}
void benchDeckAndFlow()
{
    using namespace mivodaw;
    const auto root = juce::File::createTempFile ("bench_chat");
    root.getChildFile ("songs").createDirectory();
    root.getChildFile ("agent").createDirectory();
    root.getChildFile ("agent/sidecar.py").create();
    {
        studio::Studio studio { base::ProjectPaths { root } };
        juce::Component badge;
        juce::TextButton audition ("Audition: TAKE"), explain ("Explain"), keep ("KEEP 3/4"), pass ("PASS");
        ProposalDeck deck { studio };
        for (auto* c : { &badge, (juce::Component*) &audition, (juce::Component*) &explain, (juce::Component*) &keep, (juce::Component*) &pass })
            deck.addAndMakeVisible (c);
        badge.setSize (160, 24);
        deck.attach (badge, audition, explain, keep, pass);
        deck.stillMode = true;
        deck.setBounds (0, 0, 1440, 66);
        deck.itemsBar.items = { "changed|Bass", "added|Pad", "removed|Shaker", "settings|song settings" };
        deck.itemsBar.heldBack = { 1 };
        deck.itemsBar.setVisible (true);
        deck.refreshMode (3);
        deck.trackChips = { { "Bass +12/-3 ~2", juce::Colours::skyblue }, { "Keys +4", juce::Colours::orange } };
        deck.sectionNames = { "intro", "verse", "chorus" };
        deck.notesAdded = 16;
        deck.notesRemoved = 3;
        deck.propertyChanges = 1;
        deck.spanStartBeat = 16;
        deck.spanLabel = "b5-12";
        deck.hunkIndex = 2;
        deck.hunkCount = 5;
        deck.loudHunks = 3;
        deck.courtsShown = deck.qualityShown = true;
        deck.proBad = 0;
        deck.roundCount = 2;
        deck.bandIn = 3;
        deck.bandJudged = 5;
        deck.gateVerdict = "pass";
        deck.earsShown = deck.matchJewelShown = true;
        deck.lufs = -11.4;
        deck.peakDb = -1.2;
        deck.runClockShown = true;
        deck.runSeconds = 65;
        deck.resized();
        juce::Image image (juce::Image::ARGB, 1440, 66, true);
        report ("BM_DeckPaint", timedAfter ([] {}, [&]
        {
            juce::Graphics g (image);
            deck.paintEntireComponent (g, true);
        }));

        // A take of the large song changing six tracks, streamed in.
        const auto song = bench::makeLargeSong (false);
        auto take = song;
        for (int t = 0; t < 6; ++t)
            for (auto& n : take.tracks[(size_t) t * 7].notes)
                n.pitch += 1;
        take.tracks[7].sourceRef = "another_sound"; // and a rack card
        studio.songSession.song = song;
        studio.takes.takeSong = take;
        studio.takes.takeChanges = describeSongChanges (song, take);
        studio.takes.takeStreaming = true;
        studio.cardMaker().midiCard = [] { return std::make_unique<MidiCard>(); };
        studio.cardMaker().rackCard = [] { return std::make_unique<RackCard>(); };
        ChatPanel panel { studio };
        panel.setBounds (0, 0, 420, 900);
        studio::CardIndex<juce::Component> index;
        panel.onCardRemoved = [&index] (juce::Component* c) { index.forget (c); };
        chat::TakeCardsFlow flow { studio, panel, index };
        flow.refresh(); // the cards exist; each progress binds them again
        report ("BM_ChatFlowRefresh", timedAfter ([] {}, [&] { flow.refresh(); }));
        flow.settle (0);

        // A conversation of 5,000 messages with 12 frozen runs of that take.
        const auto chat = root.getChildFile ("songs/.chat");
        chat.createDirectory();
        juce::String log;
        for (int i = 0; i < 5000; ++i)
            log << "{\"t\": " << (1000 + i) << ", \"role\": \"" << (i % 2 == 0 ? "user" : "agent") << "\", \"text\": \""
                << (i % 2 == 0 ? "make the chorus brighter, take " : "here is a take: the keys move up, take ") << i << "\"}\n";
        chat.getChildFile ("bench.jsonl").replaceWithText (log);
        juce::String runs;
        studio.takes.takeStreaming = false;
        studio.takes.hasPendingTake = true;
        for (int r = 0; r < 12; ++r)
        {
            flow.refresh();
            runs << juce::JSON::toString (studio::verdictRecord (1, 1000 + 4940 + r * 5, flow.flowSong, flow.flowChanges,
                                                                 flow.liveTracks(), flow.liveRack()), true)
                 << "\n";
            flow.settle (1);
        }
        chat.getChildFile ("bench.cards.jsonl").replaceWithText (runs);
        std::vector<double> times;
        for (int i = 0; i < 5; ++i)
        {
            const double t0 = juce::Time::getMillisecondCounterHiRes();
            chat::replayConversation (panel, flow, root, "bench", "main", false);
            times.push_back (juce::Time::getMillisecondCounterHiRes() - t0);
        }
        std::sort (times.begin(), times.end());
        std::printf ("%-24s min %8.3f ms  median %8.3f ms (%d cards)\n", "BM_ConversationLoad", times.front(), times[2],
                     (int) (index.midiCards.size() + index.rackCards.size()));
        panel.clearTranscript();
    }
    root.deleteRecursively();
}
mivodaw::Song railSong()
{
    using namespace mivodaw;
    Song s;
    SongTrack t;
    t.name = "Bass";
    for (int i = 0; i < 4; ++i)
    {
        SongFx f;
        f.id = "fx_comp" + juce::String (i);
        f.params = { { "mix", 0.5f }, { "drive", 1.0f }, { "ratio", 4.0f } };
        t.fx.push_back (f);
    }
    t.sends = { { "verb", -6.0, false }, { "delay", -12.0, false }, { "chorus", -20.0, false } };
    SongAuto lane;
    lane.target = "volume";
    for (int i = 0; i < 64; ++i)
        lane.points.push_back ({ i * 1.0, 0.5 + 0.4 * std::sin (i * 0.3) });
    t.automation = { lane, lane };
    for (int i = 0; i < 319; ++i)
    {
        SongNote n;
        n.start = i * 0.25;
        n.pitch = 36 + i % 24;
        t.notes.push_back (n);
    }
    s.tracks.push_back (t);
    s.master = t.fx;
    for (int i = 0; i < 3; ++i)
    {
        SongBus b;
        b.id = "bus" + juce::String (i);
        b.fx = t.fx;
        s.buses.push_back (b);
    }
    return s;
}

void fillRail (ActionRail& rail, const mivodaw::Song& song, int count)
{
    for (int i = 0; rail.cardCount() < count; ++i)
    {
        const int kind = i % 9;
        auto* card = rail.addCard (kind, "set_" + juce::String (i), kind == rails::master ? "master" : "Bass", "summary " + juce::String (i), song);
        card->bandJudged = 7;
        card->bandInside = 4;
        card->bandFactors = { "lufs|-9|-12..-10|over", "width|0.4|0.5..0.8|under", "crest|8|6..9|over", "a|1|1|in" };
    }
}

void benchRails()
{
    using namespace mivodaw::bench;
    const auto song = railSong();
    {
        ActionRail rail { 0 };
        rail.setBounds (0, 0, 300, 1080);
        fillRail (rail, song, 48);
        int n = 0;
        const auto add = [&] { rail.addCard (n % 9, "bench " + juce::String (n), "Bass", "added", song); ++n; };
        report ("BM_RailAddCard", timedAfter ([] {}, add));
        report ("BM_RailAddCard", medianMs (add));
    }
    {
        ActionRail rail { 1 };
        rail.setBounds (0, 0, 300, 1080);
        fillRail (rail, song, 18);
        juce::Image image (juce::Image::ARGB, 300, 1080, true);
        const auto paint = [&]
        {
            juce::Graphics g (image);
            rail.paintEntireComponent (g, true);
        };
        report ("BM_RailPaint", timedAfter ([] {}, paint));
        report ("BM_RailPaint", medianMs (paint));
    }
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    MivoLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    ChatModel m;
    m.keptTurns = 1000; // keep every turn open: the worst case for painting
    fill (m, 400);
    juce::Image image (juce::Image::ARGB, 420, 900, true);
    const float scrollTop = m.totalHeight - 900;
    report ("BM_TranscriptPaint400", timedAfter ([] {}, [&]
    {
        juce::Graphics g (image);
        g.setOrigin (0, -(int) scrollTop);
        g.reduceClipRegion (0, (int) scrollTop, 420, 900);
        chatpaint::paintTranscript (g, m, { scrollTop, true, 0 });
    }));

    report ("BM_TranscriptAppend", timedAfter ([&] { fill (m, 399); }, [&] { m.logLine ("[ui] one more line"); }));
    report ("BM_TranscriptTrim", timedAfter ([&] { fill (m, 400); }, [&] { m.logLine ("[ui] the 401st line"); }));

    const auto reply = juce::String::repeatedString ("lorem ipsum dolor sit amet, ", 215).substring (0, 6000);
    report ("BM_StreamChunk", timedAfter ([&]
    {
        fill (m, 399);
        m.setStreamingText (reply.substring (0, 5900), false);
    }, [&] { m.setStreamingText (reply, false); }));

    // Each run lays out at a width not seen before (nothing measured earlier helps).
    int width = 430;
    report ("BM_TranscriptResize", timedAfter ([&] { width += 7; }, [&]
    {
        m.width = width;
        m.layoutAllEntries();
    }));

    benchDeckAndFlow();
    benchRails();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    return 0;
}
