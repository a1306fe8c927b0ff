// Every file the producer names, through the reader that reads it: a take, a
// preview, a loop variation, the events file, the routing answer, the
// which-track question and the import progress record, each swapped for a
// named pipe, a link inside or outside its folder, a link to /dev/zero, a
// folder, a file over its limit, a song one past the song limits, or a name
// that climbs out of the folder. Each is refused with at most one line
// naming the file and nothing is read; the readers that report nothing by
// design stay silent. Every cell runs in a child process bounded by an
// alarm: a reader held in open() fails the cell instead of the run.
#include "ForkSupport.h"
#include "TestSupport.h"
#include "agentlink/EventTail.h"
#include "agentlink/ConnectorJob.h"
#include "agentlink/ImportProgress.h"
#include "agentlink/RoutePreview.h"
#include "song/SongFile.h"
#include "studio/ProducerSongs.h"
#include "studio/TakeStand.h"
#include <gtest/gtest.h>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace mivodaw;

namespace
{
struct Outcome
{
    bool read = false;          // the reader took something from the file
    juce::StringArray lines;    // what it said
};

struct Reader
{
    const char* what;
    const char* folder;                  // "songs" or "ipc"
    const char* name;                    // the file's own name
    std::optional<juce::int64> limit;    // its size limit; none for the events file
    bool song;                           // read as a song (the song limits apply), its name the producer's
    bool silent;                         // refuses without a line by design
    std::function<Outcome (const juce::File& file, const juce::File& folder)> read;
};

Outcome songRead (const juce::File& file, const juce::File& folder, juce::int64 limit)
{
    auto r = studio::readProducerSong (file, folder, limit);
    Outcome o;
    o.read = r.ok;
    if (r.refused)
        o.lines.add (r.refusal);
    return o;
}

std::vector<Reader> readers()
{
    return {
        { "take", "songs", "_prop_demo.json", studio::maxTakeBytes, true, false,
          [] (const juce::File& f, const juce::File& d) { return songRead (f, d, studio::maxTakeBytes); } },
        { "preview", "songs", "_prop_demo.ghost.json", studio::maxPreviewBytes, true, false,
          [] (const juce::File& f, const juce::File& d) { return songRead (f, d, studio::maxPreviewBytes); } },
        { "loop variation", "songs", "loop_1.json", studio::maxLoopBytes, true, false,
          [] (const juce::File& f, const juce::File& d) { return songRead (f, d, studio::maxLoopBytes); } },
        { "events file", "ipc", "events.jsonl", std::nullopt, false, false,
          [] (const juce::File& f, const juce::File&) {
              EventTail tail;
              tail.file = f; // from its start: anything it reads shows
              const auto batch = tail.read();
              Outcome o;
              o.read = ! batch.lines.empty() || tail.offset > 0;
              if (batch.refusal.isNotEmpty())
                  o.lines.add (batch.refusal);
              return o;
          } },
        { "routing answer", "ipc", "parse_preview_out.json", juce::int64 (1) << 20, false, false,
          [] (const juce::File& f, const juce::File& d) {
              RoutePreview preview;
              preview.exchangeDir = d;
              preview.seq = 7;
              Outcome o;
              preview.log = [&o] (const juce::String& l) { o.lines.add (l); };
              o.read = ! preview.poll ("demo", "x").empty();
              juce::ignoreUnused (f);
              return o;
          } },
        { "which-track question", "ipc", "candidates.json", juce::int64 (1) << 20, false, false,
          [] (const juce::File& f, const juce::File&) {
              CandidatePoll poll;
              Outcome o;
              o.read = poll.poll (f, "demo", [&o] (const juce::String& l) { o.lines.add (l); }).has_value();
              return o;
          } },
        { "import progress", "ipc", "import_progress.json", juce::int64 (1) << 20, false, true,
          [] (const juce::File& f, const juce::File&) {
              ConnectorJob job;
              job.startedAt = 0;
              Outcome o;
              o.read = applyProgressRecord (job, f);
              return o;
          } },
    };
}

// What a well-formed file of each reader holds.
juce::String goodContent (const Reader& r)
{
    if (r.song)
        return "{\"tracks\": [{\"name\": \"Bass\"}]}";
    if (juce::String (r.name) == "events.jsonl")
        return "{\"kind\": \"activity\", \"text\": \"hi\"}\n";
    if (juce::String (r.name) == "parse_preview_out.json")
        return "{\"seq\": 7, \"route\": \"instant\"}";
    if (juce::String (r.name) == "candidates.json")
        return "{\"song\": \"demo\", \"query\": \"q\", \"options\": [{\"track\": \"Bass\"}]}";
    return "{\"ts\": 1e12, \"stage\": \"separating\", \"pct\": 0.5}";
}

enum class Hostile
{
    none, pipe, linkInside, linkOutside, linkToZero, folder, overLimit, pastSongLimits, climbsOut
};

const char* nameOf (Hostile h)
{
    switch (h)
    {
        case Hostile::none: return "a plain file";
        case Hostile::pipe: return "a named pipe without a writer";
        case Hostile::linkInside: return "a link to a file inside the folder";
        case Hostile::linkOutside: return "a link to a file outside";
        case Hostile::linkToZero: return "a link to /dev/zero";
        case Hostile::folder: return "a folder";
        case Hostile::overLimit: return "a file over its limit";
        case Hostile::pastSongLimits: return "a song one past the song limits";
        case Hostile::climbsOut: return "a name that climbs out of the folder";
    }
    return "?";
}

// Puts the hostile file in place; answers the file the reader is given, or
// none when the case does not apply to this reader.
std::optional<juce::File> plant (const Reader& r, Hostile h, const juce::File& root, const juce::File& folder)
{
    const auto file = folder.getChildFile (r.name);
    const auto link = [&] (const juce::File& target) {
        return ::symlink (target.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) == 0;
    };
    switch (h)
    {
        case Hostile::none:
            file.replaceWithText (goodContent (r));
            return file;
        case Hostile::pipe:
            if (::mkfifo (file.getFullPathName().toRawUTF8(), 0600) != 0)
                return std::nullopt;
            return file;
        case Hostile::linkInside:
        {
            const auto other = folder.getChildFile ("other_" + juce::String (r.name));
            other.replaceWithText (goodContent (r));
            return link (other) ? std::optional (file) : std::nullopt;
        }
        case Hostile::linkOutside:
        {
            const auto other = root.getChildFile ("outside_" + juce::String (r.name));
            other.replaceWithText (goodContent (r));
            return link (other) ? std::optional (file) : std::nullopt;
        }
        case Hostile::linkToZero:
            return link (juce::File ("/dev/zero")) ? std::optional (file) : std::nullopt;
        case Hostile::folder:
            file.createDirectory();
            return file;
        case Hostile::overLimit:
        {
            if (! r.limit.has_value())
                return std::nullopt;
            file.replaceWithText (goodContent (r));
            if (::truncate (file.getFullPathName().toRawUTF8(), (off_t) *r.limit + 1) != 0) // sparse
                return std::nullopt;
            return file;
        }
        case Hostile::pastSongLimits:
        {
            if (! r.song)
                return std::nullopt;
            juce::String tracks = "{\"tracks\": [";
            for (int i = 0; i <= maxSongTracks; ++i)
                tracks << (i > 0 ? "," : "") << "{}";
            file.replaceWithText (tracks + "]}");
            return file;
        }
        case Hostile::climbsOut:
        {
            if (! r.song)
                return std::nullopt; // the program names these files itself
            // The reader is handed songs/../<name>: a file of the root.
            const auto escaped = folder.getChildFile ("..").getChildFile (r.name);
            escaped.replaceWithText (goodContent (r));
            return escaped;
        }
    }
    return std::nullopt;
}
} // namespace

TEST (HostileProducerFiles, AreRefusedWithOneLineAndNothingIsRead)
{
    const Hostile kinds[] = { Hostile::none, Hostile::pipe, Hostile::linkInside, Hostile::linkOutside, Hostile::linkToZero,
                              Hostile::folder, Hostile::overLimit, Hostile::pastSongLimits, Hostile::climbsOut };
    int cells = 0;
    for (const auto& r : readers())
        for (const auto h : kinds)
        {
            const auto root = test::makeTempFolder ("hostile");
            const auto folder = root.getChildFile (r.folder);
            folder.createDirectory();
            const auto file = plant (r, h, root, folder);
            if (! file.has_value())
                continue; // does not apply to this reader
            ++cells;

            // exit codes of the child: 0 as expected, 1 read, 2 wrong lines
            const bool plain = h == Hostile::none;
            const auto label = base::producerFileLabel (*file);
            const int status = test::runInChild ([&]
            {
                const auto o = r.read (*file, folder);
                if (o.read != plain)
                    ::_exit (1);
                if (plain || r.silent)
                    ::_exit (o.lines.isEmpty() ? 0 : 2);
                // A song reader and the events file always say why; the
                // polls of the exchange folder may pass a folder by quietly.
                const bool named = o.lines.size() == 1 && (o.lines[0].contains (label) || o.lines[0].contains (r.name));
                const bool quiet = o.lines.isEmpty() && ! r.song && juce::String (r.name) != "events.jsonl";
                ::_exit (named || quiet ? 0 : 2);
            }, 20);
            EXPECT_TRUE (test::exitedWith (status, 0)) << r.what << ", " << nameOf (h) << ": status " << status;
        }
    EXPECT_GT (cells, 40);
}

// The user's own song files may be links (a save keeps a link a link), but a
// pipe or a device under a song's name is refused without blocking.
TEST (HostileProducerFiles, AUserSongThatIsAPipeOrADeviceIsRefusedWithoutBlocking)
{
    const auto folder = test::makeTempFolder ("usersongs");
    const auto pipe = folder.getChildFile ("pipe.json");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto zero = folder.getChildFile ("zero.json");
    ASSERT_EQ (::symlink ("/dev/zero", zero.getFullPathName().toRawUTF8()), 0);
    const auto real = folder.getChildFile ("real.json");
    real.replaceWithText ("{\"bpm\": 97, \"tracks\": [{}]}");
    const auto linked = folder.getChildFile ("linked.json");
    ASSERT_EQ (::symlink (real.getFullPathName().toRawUTF8(), linked.getFullPathName().toRawUTF8()), 0);

    for (const auto& f : { pipe, zero })
        EXPECT_TRUE (test::exitedWith (test::runInChild ([&]
        {
            Song song;
            ::_exit (loadSong (f, song) ? 1 : 0);
        }, 20), 0)) << f.getFileName();

    Song song;
    ASSERT_TRUE (loadSong (linked, song));
    EXPECT_EQ (song.bpm, 97.0);
}
