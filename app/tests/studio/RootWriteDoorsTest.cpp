// Every door that writes into the project root, with the folder it writes
// into as a plain folder, a link to another folder of the root, a link out
// of the root and a link to nothing: the first two are written through; the
// last two are refused with one "[files] refused: ..." line naming the link
// and where it leads, nothing is made outside the root, and what the door
// was to move stays where it was (the take on the stand, the recording).
#include "StudioTestSupport.h"
#include "agentlink/MediaDecode.h"
#include "base/ActivitySink.h"
#include "base/WholeFile.h"
#include "browser/Library.h"
#include "chat/AttachTray.h"
#include "chat/Conversations.h"
#include "live/PlayedNotes.h"
#include "studio/SongJournal.h"
#include "studio/TakeStand.h"
#include "takes/TakeRecording.h"
#include <gtest/gtest.h>
#include <climits>
#include <cstdlib>
#include <functional>
#include <unistd.h>

using namespace mivodaw;

namespace
{
// The test splits on these: plain and linkInside must be written through, linkOutside and dangling
// must be refused. A new value needs a name in wayName, a branch in the switch that makes the
// entry, and a place on one side of that split.
enum class Way
{
    plain,
    linkInside,
    linkOutside,
    dangling
};

const char* wayName (Way w)
{
    // There is no default, so a compiler that checks enum switches can point at a value left out
    // here. The return after the switch serves only a value outside the enum.
    switch (w)
    {
        case Way::plain: return "a plain folder";
        case Way::linkInside: return "a link inside the root";
        case Way::linkOutside: return "a link outside the root";
        case Way::dangling: return "a dangling link";
    }
    return "?";
}

// realpath follows each link on the way and fails when the path does not exist, which gives an
// empty string here. The expected text for a link out of the root goes through this, because the
// temp folder may itself lie below a link.
juce::String realPathOf (const juce::File& f)
{
    // realpath writes into the caller's buffer and needs PATH_MAX bytes there.
    char resolved[PATH_MAX];
    return ::realpath (f.getFullPathName().toRawUTF8(), resolved) != nullptr ? juce::String::fromUTF8 (resolved) : juce::String();
}

// The rows below fill these members by position, so their order is part of the table. The last two
// may be left out and then keep their defaults.
struct Door
{
    const char* name;
    // Relative to the root, and repeated letter for letter in the expected refusal, as in
    // "songs/.journal is a link to". Only "songs" is made beforehand, so a folder nested deeper
    // would need its parent made first.
    const char* folder; // the folder of the root the door writes into
    // Runs when the folder or link is already in place, so it must not put anything into the
    // folder under test: a file left there would pass for the door's own writing.
    std::function<void (const juce::File& root)> setUp;
    std::function<bool (const juce::File& root)> write; // true: the door wrote
    // Called only after a refusal, to check that the source of a move is still there. Doors that
    // move nothing keep this empty default.
    std::function<void (const juce::File& root)> keptWhenRefused = [] (const juce::File&) {};
    bool leavesAFile = true; // the media import only makes its folder here: no decoder runs
};

std::vector<Door> doors()
{
    // The rows capture this helper by value, since they are called after doors() has returned and
    // a reference to it would dangle.
    const auto songs = [] (const juce::File& root) { return root.getChildFile ("songs"); };
    const auto none = [] (const juce::File&) {};
    return {
        { "the crash journal", "songs/.journal",
          [songs] (const juce::File& root) { saveSong (test::smallSong(), songs (root).getChildFile ("demo.json")); },
          [songs] (const juce::File& root)
          {
              return studio::writeJournalEntry (songs (root).getChildFile ("demo.json"), songs (root).getChildFile (".journal"), "demo",
                                                1700000000000);
          } },
        { "a passed take", "songs/.passed",
          [songs] (const juce::File& root) { saveSong (test::smallSong(), songs (root).getChildFile ("_prop_demo.json")); },
          [songs] (const juce::File& root) { return studio::archivePassedTake (songs (root), "demo", 1700000000000); },
          [songs] (const juce::File& root) { EXPECT_TRUE (songs (root).getChildFile ("_prop_demo.json").existsAsFile()) << "the take stays"; } },
        { "the verdict ledger", "songs/.chat", none,
          [songs] (const juce::File& root)
          {
              juce::DynamicObject::Ptr record (new juce::DynamicObject());
              // The var made from this object holds its own reference, so the record lives as long
              // as either of them needs it.
              record->setProperty ("verdict", "keep");
              return studio::appendVerdictRecord (songs (root).getChildFile (".chat/demo.cards.jsonl"), juce::var (record.get()));
          } },
        { "the conversation id", "songs/.chat", none,
          [songs] (const juce::File& root) { return chat::writeConversationId (songs (root).getChildFile (".chat"), "demo", "c1"); } },
        { "an attached file", "songs/.attach",
          [] (const juce::File& root) { root.getSiblingFile (root.getFileName() + "-notes.txt").replaceWithText ("notes"); },
          [songs] (const juce::File& root)
          {
              // The source lies beside the root: for a root named "project" it is
              // "project-notes.txt" in the same parent. That keeps it out of the folder named
              // outside, which must stay empty.
              const auto source = root.getSiblingFile (root.getFileName() + "-notes.txt");
              return ! attach::attachFiles ({ source.getFullPathName() }, songs (root).getChildFile (".attach/demo"), "demo").names.isEmpty();
          } },
        { "a loop kept in the crate", "songs/crate",
          [songs] (const juce::File& root) { saveSong (test::smallSong (1), songs (root).getChildFile ("_loop_demo.json")); },
          [songs] (const juce::File& root)
          {
              // An empty juce::File is the answer when no loop was kept, so anything else counts
              // as written.
              return browser::keepLoopInCrate (root, songs (root).getChildFile ("_loop_demo.json"), "a loop", "demo", 1,
                                               juce::Time (1700000000000))
                     != juce::File();
          } },
        { "an audio recording", "songs/takes",
          [songs] (const juce::File& root)
          {
              // The recording is made in a folder of its own and not in songs/takes, so it can be
              // set up whatever songs/takes is, even a link to nothing.
              songs (root).getChildFile (".recordings").createDirectory();
              // These are 4096 zero bytes without a WAV header, so the plain case passes only
              // while this door adds a clip without reading audio from it.
              juce::MemoryBlock bytes (4096, true);
              songs (root).getChildFile (".recordings/T0_take.wav").replaceWithData (bytes.getData(), bytes.getSize());
          },
          [songs] (const juce::File& root)
          {
              studio::CapturedAudioClip clip;
              clip.file = songs (root).getChildFile (".recordings/T0_take.wav");
              clip.endBeat = 4.0;
              // One clip goes in, so added == 1 means that it arrived. The recording's own place
              // is checked separately after a refusal.
              return takes::finishAudioRecording (test::smallSong (1), 0, root, "demo", { clip }).added == 1;
          },
          [songs] (const juce::File& root)
          {
              EXPECT_TRUE (songs (root).getChildFile (".recordings/T0_take.wav").existsAsFile()) << "the recording stays where it was made";
          } },
        { "an imported media file", "songs/media",
          [] (const juce::File& root) { root.getSiblingFile (root.getFileName() + "-in.mp3").replaceWithText ("not audio"); },
          [] (const juce::File& root)
          {
              MediaDecoder decoder;
              decoder.exists = [] (const juce::File&) { return false; }; // no ffmpeg: the decode itself never starts
              juce::String notice;
              decoder.notify = [&notice] (int, const juce::String& text) { notice = text; };
              decoder.decodeMedia (root, test::smallSong (1), root.getSiblingFile (root.getFileName() + "-in.mp3"), 0, 0.0);
              // Only a notice that starts with "can't import" counts as a refusal. Another notice,
              // or none, counts as passing the door, since the missing decoder must not look like
              // a refused folder.
              return ! notice.startsWith ("can't import");
          },
          [] (const juce::File&) {}, false },
        { "the jam's human notes", "songs/.jamlive_ipc", none,
          [songs] (const juce::File& root)
          {
              live::JamNotes jam;
              jam.running = true;
              jam.firstPhraseMs = 1;
              // The notes file is named inside the folder under test, so the append itself has to
              // go through the link or be refused.
              jam.humanFile = songs (root).getChildFile (".jamlive_ipc/human.jsonl");
              return live::appendHumanNote (jam, 1000, 60, 0.8f);
          } },
        { "a whole-file write", "songs/.view", none,
          [songs] (const juce::File& root) { return writeFileWhole (songs (root).getChildFile (".view/v.json"), "{}", 2); } },
        { "a file written in pieces", "songs/.renders",
          [] (const juce::File&) {},
          [songs] (const juce::File& root)
          {
              base::WholeFileWriter writer (songs (root).getChildFile (".renders/mix.wav"));
              // The order matters: the stream is touched only after a good open, and commit comes
              // last. A refusal at either the open or the commit gives false.
              return writer.openedOk() && writer.getStream()->writeText ("RIFF", false, false, nullptr) && writer.commit().wasOk();
          } },
    };
}
} // namespace

TEST (RootWriteDoors, EveryDoorWritesThroughLinksOnlyWhileTheyStayInsideTheRoot)
{
    // Each door meets each kind of folder in a pass of its own, and the trace names both, so a
    // failure tells which pair broke.
    for (const auto& door : doors())
        for (const auto way : { Way::plain, Way::linkInside, Way::linkOutside, Way::dangling })
        {
            SCOPED_TRACE (juce::String (door.name) + " through " + wayName (way));
            // Each pass needs a fresh base, because symlink fails when the entry already exists.
            const auto base = test::makeTempFolder ("rootwrite");
            const auto root = base.getChildFile ("project"), outside = base.getChildFile ("outside");
            ASSERT_TRUE (root.getChildFile ("songs").createDirectory() && outside.createDirectory());
            // Doors such as writeFileWhole get only a path and no root argument. The variable
            // names the root for this pass and is put back when the pass ends.
            const test::ScopedEnv rootIs ("MIVODAW_ROOT", root.getFullPathName().toRawUTF8());
            const auto entry = root.getChildFile (door.folder);
            // For "songs/.journal" the entry is project/songs/.journal and the inside target is
            // project/elsewhere/.journal, so both ends of that link are below the root.
            const auto inside = root.getChildFile ("elsewhere").getChildFile (entry.getFileName());
            // This path is never created, which makes the link dangle. It lies in the outside
            // folder, so a door that made the missing target would show up there too.
            const auto gone = outside.getChildFile ("gone");
            switch (way)
            {
                case Way::plain: ASSERT_TRUE (entry.createDirectory()); break;
                case Way::linkInside:
                    ASSERT_TRUE (inside.createDirectory());
                    ASSERT_EQ (::symlink (inside.getFullPathName().toRawUTF8(), entry.getFullPathName().toRawUTF8()), 0);
                    break;
                case Way::linkOutside: ASSERT_EQ (::symlink (outside.getFullPathName().toRawUTF8(), entry.getFullPathName().toRawUTF8()), 0); break;
                case Way::dangling: ASSERT_EQ (::symlink (gone.getFullPathName().toRawUTF8(), entry.getFullPathName().toRawUTF8()), 0); break;
            }
            door.setUp (root);
            // Setting up also writes files, so its lines are dropped and the refusals counted
            // below come from the door alone.
            activitySink().clearRecorded();

            const bool wrote = door.write (root);

            juce::StringArray refused;
            for (const auto& line : activitySink().recordedTexts())
                if (line.startsWith ("[files] refused: "))
                    refused.add (line);
            if (way == Way::plain || way == Way::linkInside)
            {
                EXPECT_TRUE (wrote);
                EXPECT_TRUE (refused.isEmpty()) << refused.joinIntoString ("\n");
                if (door.leavesAFile)
                {
                    // For a link the target is counted, which shows that the writing went through
                    // it. Folders count as well as files, since the attached file lands in a
                    // subfolder "demo".
                    EXPECT_GT ((way == Way::plain ? entry : inside).getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0)
                        << "written into the folder";
                }
                continue;
            }
            EXPECT_FALSE (wrote);
            const auto label = juce::String ("[files] refused: ") + door.folder + " is a link to ";
            // The outside folder exists, so its resolved path is expected. The missing target
            // cannot be resolved by realpath, so its path is expected just as the link spells it.
            const auto expected = way == Way::linkOutside ? label + realPathOf (outside) + ", outside the project root"
                                                          : label + gone.getFullPathName() + ", which is not there";
            // The whole list is compared, so a second refusal line from the same write fails as
            // surely as a missing one.
            EXPECT_EQ (refused, juce::StringArray (expected)) << "one line naming the link";
            // The search goes into subfolders but does not follow links, so it lists only what
            // really lies in the outside folder.
            EXPECT_TRUE (outside.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no).isEmpty())
                << "nothing made outside the root";
            EXPECT_FALSE (gone.exists());
            door.keptWhenRefused (root);
        }
}
