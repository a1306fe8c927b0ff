/*
 * Turns window measurements into one-line probe texts and makes the input files and songs that
 * take rigs compare. The probe functions get plain rectangles and flags, so they need no window.
 * The render writer fills a WAV from a function of the frame number alone, which makes two renders
 * differ only where the take flag changes the level. The seed functions build a small song as JSON
 * values, and the writer and reader below take such a song to a file and get its track order and
 * one pitch back.
 */
#include "rigs/TakeRigKit.h"
#include <juce_audio_formats/juce_audio_formats.h>
#include <cmath>

namespace mivodaw
{
juce::String historyPanelProbeText (bool agentMode, bool panelVisible, bool panelAboveVeil,
                                    juce::Rectangle<int> panel, juce::Rectangle<int> factoryPort)
{
    // An empty rectangle on either side counts as clear, since nothing is there to be covered.
    // Rectangles that only share an edge do not intersect: a panel 300 wide at x 0 is clear of a
    // port that starts at x 300.
    const bool clearRoom = panel.isEmpty() || factoryPort.isEmpty() || ! panel.intersects (factoryPort);
    return "agentMode=" + juce::String (agentMode ? 1 : 0) + " vis=" + juce::String (panelVisible ? 1 : 0)
         + " z_ok=" + juce::String (panelAboveVeil ? 1 : 0) + " clearRoom=" + juce::String (clearRoom ? 1 : 0)
         + " bounds=" + juce::String (panel.getX()) + " " + juce::String (panel.getY()) + " "
         + juce::String (panel.getWidth()) + " " + juce::String (panel.getHeight());
}

namespace
{
bool reachesOutside (const ProbedLane& lane, juce::Rectangle<int> area)
{
    const auto& b = lane.bounds;
    // A negative content height means the content fills the lane. Otherwise the lane's own height
    // is the limit.
    const int content = lane.contentHeight < 0 ? b.getHeight() : std::min (b.getHeight(), lane.contentHeight);
    const int contentTop = b.getY() + std::max (0, lane.contentOffset);
    // One pixel of slack on both sides. For an area from y 100 to 500, content from 99 to 501
    // still fits, and 98 or 502 counts as outside.
    return contentTop < area.getY() - 1 || b.getY() + content > area.getBottom() + 1;
}
} // namespace

juce::String laneOverflowProbeText (const std::vector<ProbedLane>& lanes, const std::vector<ProbedLane>& busRows,
                                    juce::Rectangle<int> laneArea, bool historyVisible, float laneScale)
{
    int shown = 0, banded = 0, bleed = 0, barBleed = 0;
    for (const auto& lane : lanes)
    {
        // Hidden lanes and lanes without height are left out here and show up as the "off" number,
        // the total minus the shown ones.
        if (! lane.visible || lane.bounds.getHeight() <= 0)
            continue;
        ++shown;
        // Banded means the content does not fill the lane, being shorter than it or starting below
        // its top. Such a lane can also count as bleeding.
        if ((lane.contentHeight >= 0 && lane.contentHeight < lane.bounds.getHeight()) || lane.contentOffset > 0)
            ++banded;
        if (reachesOutside (lane, laneArea))
            ++bleed;
    }
    for (const auto& row : busRows)
        if (row.visible && row.bounds.getHeight() > 0 && reachesOutside (row, laneArea))
            ++barBleed;
    return "lanes=" + juce::String ((int) lanes.size()) + " vis=" + juce::String (shown)
         + " off=" + juce::String ((int) lanes.size() - shown) + " banded=" + juce::String (banded)
         + " bleed=" + juce::String (bleed) + " barbleed=" + juce::String (barBleed)
         + " hist=" + juce::String (historyVisible ? 1 : 0) + " scale=" + juce::String (laneScale, 2);
}

float rigRenderSample (int frame, bool take) noexcept
{
    const double t = (double) frame / (double) rigRenderRate;
    double v = 0.2 * std::sin (1382.300767579509 * t);
    // From 12 s up to but not including 14 s the take is twice as loud, 0.4 at its peak against
    // 0.2. Everywhere else both versions have identical samples.
    if (take && t >= 12.0 && t < 14.0)
        v *= 2.0;
    return (float) v;
}

bool writeRigRender (const juce::File& file, bool take)
{
    // The output stream appends to an existing file, so an old render has to go first.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file, 16384);
    if (! stream->openedOk())
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), (double) rigRenderRate, 2, 16, {}, 0));
    // The writer takes over the stream only when it is created. On this path the stream still
    // belongs to its unique_ptr, which is why the release comes after the test.
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now
    juce::AudioBuffer<float> block (2, 4096);
    bool ok = true;
    for (int start = 0; start < rigRenderFrames && ok; start += block.getNumSamples())
    {
        const int n = std::min (block.getNumSamples(), rigRenderFrames - start);
        for (int i = 0; i < n; ++i)
        {
            const float v = rigRenderSample (start + i, take);
            block.setSample (0, i, v);
            block.setSample (1, i, v);
        }
        ok = writer->writeFromAudioSampleBuffer (block, 0, n);
    }
    // The WAV header gets its final length when the writer is destroyed, so this must come before
    // the size is read.
    writer.reset(); // flushes the header
    return ok && file.getSize() > 0;
}

// The raw objects need no delete: each is reference counted and held by the var that wraps it.
juce::var seedTrackVar (const juce::String& name, int pitch)
{
    auto* source = new juce::DynamicObject();
    source->setProperty ("kind", "faust");
    source->setProperty ("id", "pluck");
    auto* note = new juce::DynamicObject();
    note->setProperty ("start", 0.0);
    note->setProperty ("len", 0.5);
    note->setProperty ("pitch", pitch);
    note->setProperty ("vel", 0.8);
    juce::Array<juce::var> notes { juce::var (note) };
    auto* track = new juce::DynamicObject();
    track->setProperty ("name", name);
    track->setProperty ("source", juce::var (source));
    track->setProperty ("notes", notes);
    return juce::var (track);
}

// Only the pitch of track B can vary, so two songs from this function differ in that one note or
// not at all.
juce::var seedSongVar (int bPitch)
{
    auto* song = new juce::DynamicObject();
    song->setProperty ("version", 1);
    song->setProperty ("bpm", 120);
    song->setProperty ("lengthBars", 4);
    juce::Array<juce::var> tracks { seedTrackVar ("A", 60), seedTrackVar ("B", bPitch), seedTrackVar ("C", 67) };
    song->setProperty ("tracks", tracks);
    return juce::var (song);
}

bool writeJsonLikeSongWriter (const juce::var& value, const juce::File& file)
{
    auto text = juce::JSON::toString (value, false, 15);
    // Line breaks are first reduced to "\n", so a text that already has "\r\n" does not end up
    // with a doubled "\r".
    text = text.replace ("\r\n", "\n").replace ("\n", "\r\n");
    return file.replaceWithText (text, false, false, nullptr);
}

// Returns false only when the text is not a JSON object; an object without tracks gives true and
// an empty order. The pitch is that of the named track's first note, or -1 when there is none. If
// several tracks share the name, the last one with notes decides.
bool readSeatOrder (const juce::File& file, const juce::String& name, juce::StringArray& order, int& pitch)
{
    order.clear();
    pitch = -1;
    const auto parsed = juce::JSON::parse (file.loadFileAsString());
    if (parsed.getDynamicObject() == nullptr || parsed.isArray())
        return false;
    if (const auto* tracks = parsed["tracks"].getArray())
        for (const auto& track : *tracks)
        {
            order.add (track["name"].toString());
            const auto* notes = track["notes"].getArray();
            if (track["name"].toString() == name && notes != nullptr && ! notes->isEmpty())
                pitch = (int) notes->getReference (0)["pitch"];
        }
    return true;
}
} // namespace mivodaw

namespace mivodaw
{
void appendRigNotes (SongTrack& track, double startBeat, int count)
{
    if (track.notes.empty())
        return;
    // A copy, because push_back may move the notes in memory and a reference to the first would
    // then dangle. Fields not set in the loop carry over from it.
    const auto first = track.notes.front();
    for (int i = 0; i < count; ++i)
    {
        auto note = first;
        // With a start of 8 and a count of 3 the notes fall on 8, 8.5 and 9 with pitches 48, 49
        // and 50. They are added at the end, without sorting.
        note.start = startBeat + 0.5 * i;
        note.len = 0.25;
        note.pitch = 48 + i;
        note.vel = 0.7;
        track.notes.push_back (note);
    }
}
} // namespace mivodaw
