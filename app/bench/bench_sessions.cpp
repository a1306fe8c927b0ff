// The song sessions' costs over a songs folder of 2,000 songs, min and median
// of 5 runs, wall clock and this thread's processor time, as shares of the
// 33.3 ms frame:
//   BM_OpenPicker        the picker opened in the whole window (null device,
//                        1440 x 900, the demo song): the window frosted, the
//                        folder listed, the rows sorted and laid out, and
//                        the picker painted once (goal: under 50 %)
//   BM_FilterKeystroke   one keystroke in the search field: the rows
//                        filtered and sorted again, the panel painted
//                        (goal: under 10 %)
//   BM_ScanSongs         the song box's scan with the rail's projects and
//                        the labels read from each song file's head (goal:
//                        under 100 %)
//   BM_MidiNotesRead     a dropped MIDI file of 50,000 notes read into song
//                        notes, against
//   BM_SongNotesRead     loadSong of a song file of the same notes (goal: the
//                        MIDI file at most 1.5 x the song file)
//   BM_DropMidi          the whole drop of that MIDI file on a lane: read,
//                        placed, one undo step, the song and its journal
//                        copy written (ms; the write is the song writer's)
//   BM_OpenSongOfNotes   the session's open of the song file of those notes
//   xvfb-run -a bench_sessions
#include "BenchFigures.h"
#include "ScratchProject.h"
#include "browser/SongCatalogue.h"
#include "browser/SongPicker.h"
#include "mainwindow/MainComponent.h"
#include "editing/FileDrops.h"
#include "song/MidiNotes.h"
#include "song/SongFile.h"
#include "studio/Studio.h"
#include "theme/Backdrops.h"
#include "theme/FrostPicture.h"
#include "theme/MivoLookAndFeel.h"
#include <cstdio>

namespace
{
using namespace mivodaw;
using namespace mivodaw::bench;

void show (const char* name, const Both& t)
{
    report (name, t.wall);
    std::printf ("%-24s processor time median %8.3f ms (%6.2f %%) of the frame\n", "", t.cpu.medianMs, 100.0 * t.cpu.medianMs / frameMs);
}

// A song file as the program writes it (tempo and key near the top), with a
// few tracks of notes, under a varied name.
void writeSongs (const juce::File& songs, int count)
{
    const char* keys[] { "A minor", "C major", "F minor", "D minor", "G major" };
    for (int i = 0; i < count; ++i)
    {
        Song s;
        s.bpm = 90 + i % 60;
        s.key = keys[i % 5];
        for (int t = 0; t < 4; ++t)
        {
            auto& track = s.tracks.emplace_back();
            track.name = "track " + juce::String (t);
            for (int n = 0; n < 16; ++n)
                track.notes.push_back ({ n * 0.5, 0.5, 48 + n, 0.8, 1.0, {} });
        }
        saveSong (s, songs.getChildFile ((i % 3 == 0 ? "song " : i % 3 == 1 ? "Beat_" : "mix-") + juce::String (i) + ".json"));
    }
}

juce::MemoryBlock midiOfNotes (int notes)
{
    juce::MidiMessageSequence seq;
    for (int i = 0; i < notes; ++i)
    {
        seq.addEvent (juce::MidiMessage::noteOn (1, 36 + i % 48, (juce::uint8) 100), i * 120.0);
        seq.addEvent (juce::MidiMessage::noteOff (1, 36 + i % 48), i * 120.0 + 100.0);
    }
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (seq);
    juce::MemoryOutputStream out;
    midi.writeTo (out, 1);
    return out.getMemoryBlock();
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    quietWindowSwitches();
    const auto root = makeScratchProject ("mivodaw_bench_sessions");
    const auto songs = root.getChildFile ("songs");
    writeSongs (songs, 1999);
    juce::File (MIVODAW_BENCH_SOURCE_ROOT).getChildFile ("songs/demo_track.json").copyFileTo (songs.getChildFile ("demo_track.json"));
    volatile std::size_t sink = 0;
    {
        // The whole window (null device) on the demo song, 1440 x 900.
        base::envSet ("MIVODAW_SONG", "demo_track");
        auto window = std::make_unique<MainComponent>();
        window->afterSongOpened();
        window->setSize (1440, 900);
        juce::Image image (juce::Image::ARGB, 1440, 900, true);
        // The picker as the frames after its fade show it (the fade starts it transparent).
        const auto paintPicker = [&] (juce::Rectangle<int> area)
        {
            auto* picker = dynamic_cast<SongPicker*> (window->songPicker.get());
            juce::Desktop::getInstance().getAnimator().cancelAnimation (picker, false);
            picker->setAlpha (1.0f);
            juce::Graphics g (image);
            g.reduceClipRegion (area);
            picker->paintEntireComponent (g, false);
            sink = sink + (std::size_t) picker->getNumRows();
        };
        const auto closePicker = [&]
        {
            window->closeSongPicker();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5); // the closed picker goes
        };
        show ("BM_OpenPicker", timedBoth ([&]
        {
            window->openSongPicker();
            paintPicker (window->getLocalBounds());
        }, closePicker));

        // Where the opening's time goes.
        theme::FrostImages frost;
        show ("  window frosted", timedBoth ([&] { theme::frostPictureOf (*window, frost); }));
        show ("    window pictured", timedBoth ([&] { sink = sink + (std::size_t) window->createComponentSnapshot (window->getLocalBounds(), false, 1.0f / 6.0f).getWidth(); }));
        {
            auto small = window->createComponentSnapshot (window->getLocalBounds(), false, 1.0f / 6.0f);
            show ("    picture blurred", timedBoth ([&] { theme::blurSeven (small, 2.6f); }));
        }
        show ("  frost at full size", timedBoth ([&] { theme::frostBackdrop (frost, 1440, 900); }));
        show ("  folder listed", timedBoth ([&] { sink = sink + browser::songPickerEntries (songs).size(); }));
        const auto listed = browser::songPickerEntries (songs);
        show ("  rows sorted", timedBoth ([&]
        {
            browser::SongPickerModel m (listed, "song 999");
            m.refilter ({});
            sink = sink + (std::size_t) m.rowCount();
        }));
        show ("  picker built", timedBoth ([&]
        {
            SongPicker p (listed, "song 999");
            p.setBounds (0, 0, 1440, 900);
            sink = sink + (std::size_t) p.getNumRows();
        }));
        closePicker();
        window->openSongPicker();
        show ("  picker painted", timedBoth ([&] { paintPicker (window->getLocalBounds()); }));

        auto* picker = dynamic_cast<SongPicker*> (window->songPicker.get());
        const juce::String typed[] { "s", "so", "son", "song", "song ", "song 1" };
        int keystroke = 0;
        show ("BM_FilterKeystroke", timedBoth ([&]
        {
            picker->search.setText (typed[keystroke++ % 6], false);
            picker->refilter();
            paintPicker (picker->panel);
        }));
        std::printf ("picker rows %d of %d songs\n", picker->getNumRows(), (int) picker->model.songs.size());
        closePicker();
        window.reset();
    }

    show ("BM_ScanSongs", timedBoth ([&]
    {
        const auto listing = browser::listSongFolder (songs); // one listing for both, as the window's scan
        const auto names = browser::songBoxNames (listing);
        const auto rail = browser::projectRailFor (songs, listing, {});
        sink = sink + (std::size_t) names.size() + rail.labels.size();
    }));
    show ("  song box names", timedBoth ([&] { sink = sink + (std::size_t) browser::songBoxNames (songs).size(); }));
    show ("  rail projects", timedBoth ([&] { sink = sink + browser::projectRailFor (songs, {}).labels.size(); }));
    std::printf ("projects %d labelled %d\n", browser::projectRailFor (songs, {}).projects.size(),
                 (int) browser::projectRailFor (songs, {}).labels.size());

    // 50,000 notes: as a dropped MIDI file and as a song file.
    {
        const auto dropRoot = makeScratchProject ("mivodaw_bench_drop");
        const auto midiFile = dropRoot.getChildFile ("many.mid");
        const auto bytes = midiOfNotes (50000);
        midiFile.replaceWithData (bytes.getData(), bytes.getSize());

        Song big;
        big.tracks.emplace_back().name = "keys";
        big.tracks[0].notes = notesFromMidiFile (bytes, 0.0).notes;
        big.lengthBars = 1600;
        const auto bigFile = dropRoot.getChildFile ("songs/big.json");
        saveSong (big, bigFile);

        Song base;
        base.lengthBars = 1600;
        base.tracks.emplace_back().name = "keys";
        const auto baseFile = dropRoot.getChildFile ("songs/base.json");
        saveSong (base, baseFile);

        studio::Studio studio { base::ProjectPaths { dropRoot } };
        auto& session = studio.songSession;
        studio::Selection selection;
        editing::EditContext ctx { session, selection };
        editing::FileDropHooks hooks;
        hooks.root = dropRoot;
        show ("BM_DropMidi", timedBoth ([&] { sink = sink + (editing::dropMidiFile (ctx, midiFile, 0, 0.0, hooks) ? 1u : 0u); },
                                        [&]
                                        {
                                            saveSong (base, baseFile); // the song before the drop, every run
                                            session.loadSong (baseFile);
                                        }));
        std::printf ("dropped notes %d\n", (int) session.song.tracks[0].notes.size());
        show ("  the song saved", timedBoth ([&] { sink = sink + (saveSong (big, dropRoot.getChildFile ("songs/saved.json")) ? 1u : 0u); }));
        show ("  its text made", timedBoth ([&] { sink = sink + (std::size_t) songToText (big).length(); }));
        show ("BM_OpenSongOfNotes", timedBoth ([&] { sink = sink + (session.loadSong (bigFile) ? 1u : 0u); }));

        show ("BM_MidiNotesRead", timedBoth ([&]
        {
            juce::MemoryBlock b;
            midiFile.loadFileAsData (b);
            sink = sink + notesFromMidiFile (b, 0.0).notes.size();
        }));
        show ("BM_SongNotesRead", timedBoth ([&]
        {
            Song s;
            sink = sink + (loadSong (bigFile, s) ? s.tracks[0].notes.size() : 0u);
        }));
        dropRoot.deleteRecursively();
    }

    root.deleteRecursively();
    if (sink == 0)
        std::printf ("(nothing counted)\n");
    return 0;
}
