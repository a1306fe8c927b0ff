// The piano roll following a take. The view keys and page switches are
// commands/ViewKeys's; the pages' seats are in MainPages.cpp.
#include "mainwindow/MainComponent.h"
#include "lanes/RollFollow.h"

using namespace mivodaw;

// A take arrived while the roll shows a track: the roll follows the take's
// version of that track, or, when the take has no track of that name, the
// roll closes with its edits kept.
void MainComponent::followTakeInRoll()
{
    // A take layer's preview follows the newer take: the layer's track (its
    // notes come through the take's record), tempo and length.
    if (pianoRoll.song == &rollPreviewSong && rollPreviewSong.tracks.size() == 1)
    {
        const auto& take = takeStand.takeSong;
        const auto name = rollPreviewSong.tracks[0].name;
        for (const auto& layer : take.tracks)
            if (layer.name == name)
            {
                rollPreviewSong.bpm = take.bpm;
                rollPreviewSong.lengthBars = take.lengthBars;
                rollPreviewSong.tracks[0] = layer;
                rollPreviewSong.tracks[0].notes.clear();
                pianoRoll.refreshNotes();
                break;
            }
        return;
    }
    const auto& tracks = session.song.tracks;
    if (! pianoRoll.isVisible() || ! juce::isPositiveAndBelow (pianoRoll.trackIndex, (int) tracks.size()))
        return;
    if (auto reference = mivodaw::lanes::rollTakeReference (takeStand.takeSong, tracks[(size_t) pianoRoll.trackIndex].name))
    {
        pianoRoll.takeReference = std::move (*reference);
        pianoRoll.repaint();
    }
    else
    {
        backToSong();
    }
}
