// The stage's song card on the pulse: the veil's fields and chord lines
// follow the song on show, and only what changed is repainted. The
// sections' arithmetic is the song's (song/SongSections.h).
#include "mainwindow/MainComponent.h"
#include "base/SameText.h"
#include "theme/Shown.h"
#include "song/SongSections.h"

using namespace mivodaw;
using base::sameText;

void MainComponent::stageVeilFeed (int m)
{
    const auto& song = studio.songOnShow();
    auto& veil = stageVeil;
    const double beat = engineLink.getEdit() != nullptr ? engineLink.playheadBeat() : -1.0;
    const int section = currentSectionIndex (song, beat);
    const int bars = (int) std::lround (song.lengthBars);
    const int tracks = (int) song.tracks.size();
    const auto sameNames = [&]
    {
        if (veil.sectionNames.size() != (int) song.sections.size())
            return false;
        for (size_t i = 0; i < song.sections.size(); ++i)
            if (! sameText (veil.sectionNames.getReference ((int) i), song.sections[i].name))
                return false;
        return true;
    };
    // Compared field by field first: a tick where nothing moved builds nothing.
    if (! sameText (veil.songName, session.songName) || ! sameText (veil.key, song.key) || veil.bpm != song.bpm || veil.lengthBars != bars
        || veil.trackCount != tracks || veil.currentSection != section || ! sameNames())
    {
        veil.songName = session.songName;
        veil.key = song.key;
        veil.bpm = song.bpm;
        veil.lengthBars = bars;
        veil.trackCount = tracks;
        veil.currentSection = section;
        veil.sectionNames.clearQuick();
        for (const auto& s : song.sections)
            veil.sectionNames.add (s.name);
        if (veil.reveal > 0.01f)
            veil.repaint();
    }
    sectionStartBeatsInto (song, veil.sectionStarts);

    // The chord lines follow the song's name, track and section counts, and
    // once a second its chords; lines made of the same chords and sections
    // are the lines the veil holds, so those are not made again.
    auto& k = stageChordKey;
    const int sections = (int) song.sections.size();
    const bool signatureMoved = ! sameText (k.songName, session.songName) || k.tracks != tracks || k.sections != sections;
    if (veil.isVisible() && (signatureMoved || m % 30 == 0))
    {
        const auto inputs = chordLinesKey (song, veil.sectionStarts);
        if (signatureMoved || inputs != k.inputs)
            veil.sectionNotes = sectionChordLines (song);
        k = { session.songName, tracks, sections, inputs };
    }
}
