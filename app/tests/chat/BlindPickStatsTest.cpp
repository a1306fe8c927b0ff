// The statistics line of the newest blind variant card: its takes, labels and
// pick, and the play and pick buttons the transcript painter registered.
#include "../theme/ThemeTestSupport.h"
#include "chat/BlindPickStats.h"
#include "chat/TranscriptPainter.h"

namespace
{
juce::StringArray takes (const juce::StringArray& labels)
{
    juce::StringArray items;
    for (const auto& l : labels)
        items.addArray ({ l, "songs/_variant_" + l + ".wav", "-14.2", "-1.0" });
    return items;
}

void paint (ChatModel& m)
{
    juce::Image image (juce::Image::ARGB, m.width, 600, true);
    juce::Graphics g (image);
    chatpaint::paintTranscript (g, m, {});
}
} // namespace

TEST (BlindPickStats, TheNewestCardsTakesPickAndButtons)
{
    ChatModel m;
    m.epochMs = [] { return (juce::int64) 0; };
    m.width = 408;
    EXPECT_EQ (blindPickStats (m), "n=0");
    m.addLine (ChatModel::producerLine, "three takes for the hook");
    EXPECT_EQ (blindPickStats (m), "n=0");

    // An older card of two takes, then the newest of three; before a pick the
    // newest shows its play and pick buttons.
    m.addLine (ChatModel::blindRound, {}, takes ({ "X", "Y" }));
    m.addLine (ChatModel::blindRound, {}, takes ({ "A", "B", "C" }));
    paint (m);
    EXPECT_EQ (blindPickStats (m), "n=3 labels=A,B,C picked=- hitsPlay=5 hitsPick=5");

    // The pick lands in the newest card; its buttons are still registered
    // until the next paint, which draws the picked card without them.
    m.markVariantPicked ("B");
    EXPECT_EQ (blindPickStats (m), "n=3 labels=A,B,C picked=B hitsPlay=5 hitsPick=5");
    paint (m);
    EXPECT_EQ (blindPickStats (m), "n=3 labels=A,B,C picked=B hitsPlay=2 hitsPick=2");

    // A list cut short: only whole takes count as labels.
    auto items = takes ({ "P", "Q" });
    items.add ("R");
    m.addLine (ChatModel::blindRound, {}, items);
    m.links.clear();
    EXPECT_EQ (blindPickStats (m), "n=2 labels=P,Q picked=- hitsPlay=0 hitsPick=0");
}

TEST (BlindPickStats, OnlyPlayAndPickCodesOfTheEightTakesCount)
{
    ChatModel m;
    m.epochMs = [] { return (juce::int64) 0; };
    m.addLine (ChatModel::blindRound, {}, takes ({ "A", "B" }));
    for (int id : { 19, 20, 27, 28, 39, 40, 47, 48, 3 })
        m.links.push_back ({ 0, 0, 10, 10, id });
    EXPECT_EQ (blindPickStats (m), "n=2 labels=A,B picked=- hitsPlay=2 hitsPick=2");
}
