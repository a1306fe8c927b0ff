// The rig table (scenarios.json): each row runs the real program on a fresh
// scratch project, in snapshot mode or in a window, and passes when the
// program quits by itself with 0, every line the row names was printed (in
// order), every capture decodes at the size its "[snapshot]" line gives and
// is not one flat colour, every pair of captures the row names under
// "differ" differs in at least the share of their pixels the pair names (1 %
// when it names none: a staging that did nothing leaves its picture as the
// one it must differ from), and no file of the project changed or remained
// but those the row allows.
#include "TestSupport.h"
#include "base/Env.h"
#include "base/ChildProcess.h"
#include <gtest/gtest.h>
#include <regex>

using namespace mivodaw;

namespace
{
// Turns the JSON table into one parameterised test per row and runs each against a child process.
// The rows are parsed while the suite is being registered; a row that cannot be read still becomes
// a test, which fails with the stored problem. A run builds the scratch project, takes a
// fingerprint of it, starts the program, feeds it timed appends while collecting its output, and
// then judges the output, the captures and a second fingerprint. The reader test at the end works
// on table text alone and starts no program.
struct TimedAppend
{
    int ms = 0;
    juce::String file, line;
};

// One row of the table. Reading stops at the first bad key, so the fields after that key keep
// their defaults and the row is complete only when problem is empty.
struct RigRow
{
    juce::String tag, problem; // problem: why the row cannot be read
    bool window = false;
    juce::String song;
    // Placeholders stay in the row as written and are filled in during the run, when the scratch
    // paths are known.
    juce::String folder = "{snap}"; // the snapshot folder of the command line
    // Environment variables for the program. The array compares its keys without regard to case,
    // so two names that differ only in case are one entry and the later value wins.
    juce::StringPairArray switches;
    juce::StringPairArray fixtures; // project path -> file under fixtures/rigs
    juce::StringArray history;      // files under fixtures/rigs committed in turn as the row's song ({commit}: the last)
    std::vector<TimedAppend> appends;
    // The entries of mayChange are wildcard patterns, while those of mustDelete are exact project
    // paths.
    juce::StringArray lines, absent, pngs, mayChange, mustDelete; // pngs: exactly the captures the run writes
    struct Difference
    {
        juce::String first, second;
        double share = 0.01; // of the pixels, at least
    };
    std::vector<Difference> differ; // captures that must not look alike
    int ceilingMs = 0;
};

// A key that is not in this list makes its row fail as unknown, so a new key has to be added here
// as well as read in readRow.
const juce::StringArray rowKeys { "tag", "mode", "song", "folder", "switches", "fixtures", "appends", "lines", "absent", "pngs", "changes", "deleted", "ceiling_ms", "history", "differ" };

juce::File tableFile() { return test::fixturesFolder().getParentDirectory().getChildFile ("rigs/scenarios.json"); }

// Only ever sets ok to false and never back to true, so a caller can pass one flag through several
// calls. A missing key gives an empty list and leaves ok alone; an item that is not a text is left
// out of the list and clears ok.
juce::StringArray textList (const juce::var& v, bool& ok)
{
    juce::StringArray out;
    if (v.isVoid())
        return out;
    if (! v.isArray())
        ok = false;
    else
        for (const auto& item : *v.getArray())
            item.isString() ? (void) out.add (item.toString()) : (void) (ok = false);
    return out;
}

// Judges the text of the path without looking at the disk. Only a whole part equal to ".." is
// refused, so "a..b/c.json" passes while "a/../b.json" does not.
bool insideRoot (const juce::String& relative)
{
    if (relative.isEmpty() || relative.startsWithChar ('/') || relative.startsWithChar ('~'))
        return false;
    for (const auto& part : juce::StringArray::fromTokens (relative, "/", ""))
        if (part == "..")
            return false;
    return true;
}

// Checks the keys in a fixed order and returns at the first failure, so a row with two mistakes
// reports one of them. The order matters in two places: the tag comes first because the messages
// use it, and the captures come before the pairs that refer to them.
RigRow readRow (const juce::var& v, int index)
{
    RigRow row;
    row.tag = "row" + juce::String (index);
    // Writes the problem into the row and returns a copy of it, so "return fail (...)" ends the
    // reading with whatever was read so far. The message uses the tag as it stands at that moment.
    auto fail = [&] (const juce::String& key, const juce::String& why) { row.problem = "row " + juce::String (index) + " (" + row.tag + ") key \"" + key + "\": " + why; return row; };
    auto* object = v.getDynamicObject();
    if (object == nullptr)
        return fail ("(row)", "not a JSON object");
    // Taken before the keys are checked, so that an unknown key is reported under the row's own
    // name: "row 3 (extra)" and not "row 3 (row3)". Whether the tag is a plain word is checked
    // further down.
    if (v["tag"].isString() && v["tag"].toString().isNotEmpty())
        row.tag = v["tag"].toString();
    for (const auto& p : object->getProperties())
        if (! rowKeys.contains (p.name.toString()))
            return fail (p.name.toString(), "unknown key");
    // The tag becomes the name of the parameterised test, where GoogleTest accepts only letters,
    // digits and underscores, and it is also part of the scratch folder's name.
    if (! v["tag"].isString() || v["tag"].toString().isEmpty()
        || ! v["tag"].toString().containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"))
        return fail ("tag", "missing, or not a plain word");
    row.tag = v["tag"].toString();
    const auto mode = v["mode"].toString();
    if (mode != "snapshot" && mode != "window")
        return fail ("mode", "neither \"snapshot\" nor \"window\"");
    row.window = mode == "window";
    row.song = v["song"].toString();
    if (v.hasProperty ("folder"))
        row.folder = v["folder"].toString();
    // A missing key reads as void and means no switches; a value of another kind is an error. The
    // values go through toString, so a number in the table works as well as a text.
    if (auto* sw = v["switches"].getDynamicObject())
        for (const auto& p : sw->getProperties())
            row.switches.set (p.name.toString(), p.value.toString());
    else if (! v["switches"].isVoid())
        return fail ("switches", "not an object");
    if (auto* fx = v["fixtures"].getDynamicObject())
        for (const auto& p : fx->getProperties())
        {
            // Both ends are checked: the name is a path below the scratch root that gets written,
            // the value a path below the rig fixtures that gets read.
            if (! insideRoot (p.name.toString()) || ! insideRoot (p.value.toString()))
                return fail ("fixtures", "\"" + p.name.toString() + "\" leaves the scratch root");
            row.fixtures.set (p.name.toString(), p.value.toString());
        }
    else if (! v["fixtures"].isVoid())
        return fail ("fixtures", "not an object");
    if (v["appends"].isArray())
        for (const auto& a : *v["appends"].getArray())
        {
            if (! a.isArray() || a.size() != 3 || ! insideRoot (a[1].toString()))
                return fail ("appends", "each append is [ms, project file, line]");
            row.appends.push_back ({ (int) a[0], a[1].toString(), a[2].toString() });
        }
    bool ok = true;
    row.history = textList (v["history"], ok);
    for (const auto& file : row.history)
        ok = ok && insideRoot (file);
    // The history is committed as songs/<song>.json, so without a song there is no file to commit.
    // A bad list, a path that leaves the fixtures and a missing song share this one message.
    if (! ok || (! row.history.isEmpty() && row.song.isEmpty()))
        return fail ("history", "a list of fixture files, for a row with a song");
    // The flag is still true here, since a failure above has already returned; the same holds for
    // each list below.
    row.lines = textList (v["lines"], ok);
    if (! ok)
        return fail ("lines", "not a list of texts");
    row.absent = textList (v["absent"], ok);
    if (! ok)
        return fail ("absent", "not a list of texts");
    row.pngs = textList (v["pngs"], ok);
    if (! ok)
        return fail ("pngs", "not a list of texts");
    row.mayChange = textList (v["changes"], ok);
    if (! ok)
        return fail ("changes", "not a list of texts");
    row.mustDelete = textList (v["deleted"], ok);
    if (! ok)
        return fail ("deleted", "not a list of texts");
    if (v.hasProperty ("differ"))
    {
        if (! v["differ"].isArray())
            return fail ("differ", "a list of pairs of captures");
        for (const auto& entry : *v["differ"].getArray())
        {
            // [first, second] or [first, second, share]
            RigRow::Difference d;
            // An entry that is no array counts as 0 long and so fails the length test: "differ":
            // ["a.png", "b.png"] is two texts, not one pair.
            const int n = entry.isArray() ? entry.size() : 0;
            // The third item must be a number above 0 and at most 1. So 0, 1.5 and "half" are
            // refused, and so is a third capture name.
            const bool shareOk = n == 2 || (n == 3 && (entry[2].isDouble() || entry[2].isInt()) && (double) entry[2] > 0.0 && (double) entry[2] <= 1.0);
            if (shareOk)
            {
                d.first = entry[0].isString() ? entry[0].toString() : juce::String();
                d.second = entry[1].isString() ? entry[1].toString() : juce::String();
                if (n == 3)
                    d.share = (double) entry[2];
            }
            // An item that is not a text has become an empty string, which fails here because it
            // is not among the captures unless the row lists an empty name. Needing both names in
            // pngs also means that the run has loaded both pictures before it compares them.
            if (! shareOk || d.first == d.second || ! row.pngs.contains (d.first) || ! row.pngs.contains (d.second))
                return fail ("differ", "each entry is two different captures of the row's pngs, then at most the share (0..1] they differ in");
            row.differ.push_back (d);
        }
    }
    row.ceilingMs = (int) v["ceiling_ms"];
    // A missing key converts to 0 and is caught here too, so each readable row has a time limit.
    if (row.ceilingMs <= 0)
        return fail ("ceiling_ms", "missing or not positive");
    return row;
}

std::vector<RigRow> readTable (const juce::String& text)
{
    std::vector<RigRow> rows;
    const auto parsed = juce::JSON::parse (text);
    // Text that does not parse gives a void value, which is no array either. The single broken row
    // returned for it makes sure that a test exists to report the problem.
    if (! parsed.isArray())
    {
        RigRow broken;
        broken.tag = "scenarios";
        broken.problem = "scenarios.json is not a JSON array of rows";
        rows.push_back (broken);
        return rows;
    }
    for (int i = 0; i < parsed.size(); ++i)
        rows.push_back (readRow (parsed[i], i));
    return rows;
}

std::vector<RigRow> tableRows() { return readTable (tableFile().loadFileAsString()); }

// Every file under the project with its size and digest.
std::map<juce::String, juce::String> fingerprint (const juce::File& root)
{
    std::map<juce::String, juce::String> files;
    // Only files are listed, hidden ones included, so a new empty folder leaves no trace. Times
    // are not part of the print either: a file rewritten with the same bytes counts as unchanged.
    for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFiles))
    {
        const auto& f = entry.getFile();
        juce::MemoryBlock bytes;
        f.loadFileAsData (bytes);
        files[f.getRelativePathFrom (root)] = juce::String (f.getSize()) + ":" + juce::String (bytes.toBase64Encoding().hashCode64());
    }
    return files;
}

bool allowed (const juce::String& path, const juce::StringArray& patterns)
{
    for (const auto& p : patterns)
        if (path.matchesWildcard (p, false))
            return true;
    return false;
}


// {commit} is not handled here; the run replaces it in the switch values only.
juce::String fill (juce::String text, const juce::File& root, const juce::File& snap, const juce::File& tmp)
{
    // {build}: the build folder the program and its renderer come from.
    const auto build = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    return text.replace ("{root}", root.getFullPathName()).replace ("{snap}", snap.getFullPathName()).replace ("{tmp}", tmp.getFullPathName())
        .replace ("{build}", build.getFullPathName());
}

bool lineMatches (const juce::String& expected, const juce::String& line)
{
    // regex_match has to cover the whole line, so a pattern for a part of it needs ".*" around
    // that part.
    if (expected.startsWith ("re:"))
        return std::regex_match (line.toStdString(), std::regex (expected.substring (3).toStdString()));
    return line == expected;
}

// The song's history: the scratch root made a git repository in which each
// file is committed in turn as songs/<song>.json; the song file is then the
// one the root had before. The last commit's id, empty when a step failed.
juce::String makeSongHistory (const juce::File& root, const juce::File& fixtures, const RigRow& row)
{
    // An empty result means failure. Commands such as "git add" print nothing when they succeed,
    // hence the space added to the output; a caller that wants the text trims it off again.
    auto git = [&root] (juce::StringArray args)
    {
        // The identity and the signing switch are given on the command line so that committing
        // does not depend on the git settings of the machine.
        juce::StringArray argv { "git", "-C", root.getFullPathName(), "-c", "user.name=rig", "-c", "user.email=rig@localhost",
                                 "-c", "commit.gpgsign=false", "-c", "init.defaultBranch=main" };
        argv.addArray (args);
        base::ChildProcess p;
        if (! p.start (argv))
            return juce::String();
        // The output is read before waiting for the exit, because a child that fills its pipe
        // while nobody reads would not get to its end.
        auto out = p.readAll (20000);
        return p.waitForExit (20000) && p.exitCode() == 0 ? out.trim() + " " : juce::String();
    };
    const auto song = root.getChildFile ("songs/" + row.song + ".json");
    // The song is set aside because the loop below overwrites it. This needs the tmp folder to
    // exist already, and a song that is not in the project ends the function here with an empty
    // result.
    const auto kept = root.getChildFile ("tmp/history_kept.json");
    if (git ({ "init", "-q" }).isEmpty() || ! song.copyFileTo (kept))
        return {};
    // With a.json and b.json this makes the commits "version 1" and "version 2", and HEAD holds
    // b.json. Two equal files in a row fail, since git refuses a commit that changes nothing.
    for (int i = 0; i < row.history.size(); ++i)
        if (! fixtures.getChildFile (row.history[i]).copyFileTo (song) || git ({ "add", song.getRelativePathFrom (root) }).isEmpty()
            || git ({ "commit", "-q", "-m", "version " + juce::String (i + 1) }).isEmpty())
            return {};
    const auto commit = git ({ "rev-parse", "HEAD" }).trim();
    // Moving the kept file back leaves the working copy as it was before the history, free to
    // differ from HEAD, and takes the extra file out of tmp before the first fingerprint.
    return kept.moveFileTo (song) ? commit : juce::String();
}

// The share of pixels in which two pictures of one size differ (1 when the
// sizes differ or one is missing).
double differingShare (const juce::Image& a, const juce::Image& b)
{
    // The answer 1 satisfies whatever share a row asks for, so a caller that needs both pictures
    // to exist has to check that first, as the run does.
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return 1.0;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    long long differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += da.getPixelColour (x, y) != db.getPixelColour (x, y) ? 1 : 0;
    // Colours are compared exactly, so the slightest change of a pixel counts. In a picture of 100
    // by 50, 50 differing pixels give 50 / 5000 = 0.01, just enough for the default share.
    return (double) differing / ((double) a.getWidth() * a.getHeight());
}

// A row shows as its tag in the test's output.
void PrintTo (const RigRow& row, std::ostream* os) { *os << row.tag.toStdString(); }

struct RigTable : ::testing::TestWithParam<RigRow>
{
};
} // namespace

// Setting up and starting use ASSERT, since nothing after them makes sense without them. Most
// checks on the result use EXPECT, so one run can report a wrong exit code, a missing line and an
// unexpected file together.
TEST_P (RigTable, Runs)
{
    const auto& row = GetParam();
    ASSERT_TRUE (row.problem.isEmpty()) << row.problem.toStdString();

    // A fresh scratch project: the repository's songs, producer, tools, key maps and rig fixtures.
    const auto scratch = test::makeTempFolder ("rig_" + row.tag);
    // The default snapshot folder lies beside the root and not in it, so captures do not show up
    // in the fingerprints. A row whose folder is below {root} has to allow its captures under
    // "changes".
    const auto root = scratch.getChildFile ("root"), tmp = root.getChildFile ("tmp");
    const auto snap = juce::File (fill (row.folder, root, scratch.getChildFile ("snap"), tmp));
    const auto source = test::sourceRoot();
    // The program works on copies, so what it does to its songs or tools does not reach the source
    // tree. A part that the tree does not have is passed over.
    for (const char* part : { "songs", "agent", "tools", "app/keymaps", "app/tests/fixtures/rigs" })
    {
        if (source.getChildFile (part).isDirectory())
        {
            ASSERT_TRUE (source.getChildFile (part).copyDirectoryTo (root.getChildFile (part))) << part;
        }
    }
    for (const char* made : { "home", "tmp", "agent/ipc" })
        root.getChildFile (made).createDirectory();
    // Laid over the copied parts, so a fixture replaces a file of the same path, such as a song.
    for (const auto& key : row.fixtures.getAllKeys())
    {
        const auto from = source.getChildFile ("app/tests/fixtures/rigs").getChildFile (row.fixtures[key]);
        ASSERT_TRUE (from.existsAsFile()) << row.fixtures[key];
        root.getChildFile (key).getParentDirectory().createDirectory();
        ASSERT_TRUE (from.copyFileTo (root.getChildFile (key))) << key;
        // A stand-in interpreter runs as one.
        if (key.startsWith (".venv/bin/"))
        {
            ASSERT_TRUE (root.getChildFile (key).setExecutePermission (true)) << key;
        }
    }
    juce::String commit;
    // Comes after the fixtures, so the song that is kept and put back may itself be a fixture.
    if (! row.history.isEmpty())
    {
        commit = makeSongHistory (root, source.getChildFile ("app/tests/fixtures/rigs"), row);
        ASSERT_TRUE (commit.isNotEmpty()) << "the song's history could not be made";
    }
    // Taken once the scratch project is complete, the git folder of a history included, so that
    // none of the setup counts as a change. The timed appends come later and do count: a row has
    // to allow the files they write to.
    const auto before = fingerprint (root);

    base::ChildProcess child;
    // The home, exchange and temporary folders all lie below the root, so files the program leaves
    // there are found by the second fingerprint.
    child.environment = { "MIVODAW_ROOT=" + root.getFullPathName(), "HOME=" + root.getChildFile ("home").getFullPathName(),
                          "MIVODAW_IPC=" + root.getChildFile ("agent/ipc").getFullPathName(), "TMPDIR=" + tmp.getFullPathName(),
                          "MIVODAW_NULL_AUDIO=1", "MIVODAW_NO_SIDECAR=1", "MIVODAW_RT=0", "MIVODAW_BOX=0" };
    if (row.song.isNotEmpty())
        child.environment.add ("MIVODAW_SONG=" + row.song);
    // Without a history the commit is empty, and {commit} in a value simply disappears.
    for (const auto& key : row.switches.getAllKeys())
        child.environment.add (key + "=" + fill (row.switches[key], root, snap, tmp).replace ("{commit}", commit));
    juce::StringArray argv { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("mivodaw").getFullPathName() };
    if (! row.window)
        argv.addArray ({ "--snapshot", snap.getFullPathName() });
    ASSERT_TRUE (child.start (argv));

    // Read until the program lets go of its output; appends land on time; killed past the ceiling plus 30 s
    // (four times that in a sanitised tree, where the program runs several times slower).
    const auto started = juce::Time::getMillisecondCounter();
    juce::MemoryOutputStream out;
    size_t nextAppend = 0;
    bool quitByItself = true;
    for (char buffer[8192];;)
    {
        // A negative count ends the loop. A count of 0 does not: the loop must keep turning while
        // the program is silent, or the appends and the deadline below would wait for its next
        // output.
        const int n = child.readAvailable (buffer, sizeof (buffer), 50);
        if (n < 0)
            break;
        out.write (buffer, (size_t) n);
        // The counter is unsigned, so the difference stays right even when the counter wraps round
        // to 0 during the run.
        const auto elapsed = (int) (juce::Time::getMillisecondCounter() - started);
        // Several appends that are due can land in one turn, but strictly in the order of the row:
        // with times 500 and 200, the second waits for the first and lands at 500 too.
        while (nextAppend < row.appends.size() && elapsed >= row.appends[nextAppend].ms)
        {
            const auto& a = row.appends[nextAppend++];
            root.getChildFile (a.file).appendText (fill (a.line, root, snap, tmp) + "\n", false, false, "\n");
        }
        // With ceiling_ms 5000 and a scale of 1 the program is killed once more than 35000 ms have
        // passed. Reaching the ceiling alone is no failure.
        if (elapsed > (row.ceilingMs + 30000) * test::hangDeadlineScale())
        {
            child.kill();
            quitByItself = false;
            break;
        }
    }
    ASSERT_TRUE (quitByItself) << "did not quit";
    // The end of the output is not yet the end of the process, and the exit code and the files are
    // judged only after it.
    ASSERT_TRUE (child.waitForExit (30000)) << "did not quit";
    const auto lines = juce::StringArray::fromLines (out.toString());
    const auto printed = lines.joinIntoString ("\n").toStdString();
    EXPECT_EQ (child.exitCode(), 0) << printed;

    // The search for a line starts just after the last match, so other lines may stand between,
    // and a line named twice must be printed twice. A line that is not found leaves the start
    // where it was, so the lines after it still get a fair search.
    int from = 0;
    for (const auto& expected : row.lines)
    {
        const auto wanted = fill (expected, root, snap, tmp);
        int at = from;
        while (at < lines.size() && ! lineMatches (wanted, lines[at]))
            ++at;
        EXPECT_LT (at, lines.size()) << "missing (in order): " << wanted << "\n" << printed;
        from = at < lines.size() ? at + 1 : from;
    }

    // Order plays no part here: a single match anywhere in the output fails the row.
    for (const auto& unwanted : row.absent)
        for (const auto& line : lines)
            EXPECT_FALSE (lineMatches (fill (unwanted, root, snap, tmp), line)) << "printed: " << line;

    // This finds captures the row does not name, and the loop after it finds named ones that are
    // absent; together they make the list exact. Folders below the snapshot folder are not
    // searched.
    for (const auto& entry : juce::RangedDirectoryIterator (snap, false, "*.png", juce::File::findFiles))
        EXPECT_TRUE (row.pngs.contains (entry.getFile().getFileName())) << "captured but not in the row: " << entry.getFile().getFileName();
    for (const auto& png : row.pngs)
    {
        int w = 0, h = 0;
        for (const auto& line : lines)
            if (line.startsWith ("[snapshot] " + png + " "))
            {
                // The size is the last word of the line: "[snapshot] a.png 800x600" gives 800 and
                // 600. When a capture is announced more than once the last line counts, and with
                // no such line both stay 0 and the size check fails.
                const auto size = line.fromLastOccurrenceOf (" ", false, false);
                w = size.upToFirstOccurrenceOf ("x", false, false).getIntValue();
                h = size.fromFirstOccurrenceOf ("x", false, false).getIntValue();
            }
        const auto image = juce::ImageFileFormat::loadFrom (snap.getChildFile (png));
        ASSERT_TRUE (image.isValid()) << png;
        // A capture announced by its path ("[snapshot] wrote <path>") is taken at its own size.
        if (lines.contains ("[snapshot] wrote " + snap.getChildFile (png).getFullPathName()))
        {
            w = image.getWidth();
            h = image.getHeight();
        }
        EXPECT_EQ (image.getWidth(), w) << png;
        EXPECT_EQ (image.getHeight(), h) << png;
        bool varied = false;
        const auto first = image.getPixelAt (0, 0);
        // Looks at every seventh pixel in both directions and stops at the first that differs from
        // the top left corner. A detail that falls between these points does not count as variety.
        for (int y = 0; y < image.getHeight() && ! varied; y += 7)
            for (int x = 0; x < image.getWidth() && ! varied; x += 7)
                varied = image.getPixelAt (x, y) != first;
        EXPECT_TRUE (varied) << png << " is one flat colour";
    }
    // Each named capture has been loaded by now, so a share of 1 here comes from different sizes
    // or from pixels that all differ, not from an absent file.
    for (const auto& d : row.differ)
    {
        const auto share = differingShare (juce::ImageFileFormat::loadFrom (snap.getChildFile (d.first)),
                                           juce::ImageFileFormat::loadFrom (snap.getChildFile (d.second)));
        EXPECT_GE (share, d.share) << d.first << " and " << d.second << " differ in " << share * 100.0 << " % of their pixels, not "
                                   << d.share * 100.0 << " %";
    }
    // To look at a row's captures: MIVODAW_RIG_KEEP=<folder> keeps them in <folder>/<tag>.
    if (base::envHasText ("MIVODAW_RIG_KEEP") && ! row.pngs.isEmpty())
        snap.copyDirectoryTo (juce::File::getCurrentWorkingDirectory().getChildFile (base::envText ("MIVODAW_RIG_KEEP")).getChildFile (row.tag));

    const auto after = fingerprint (root);
    for (const auto& [path, print] : after)
    {
        // A path that is new and one whose print changed are treated alike: both need a pattern in
        // the row.
        const auto was = before.find (path);
        if (was == before.end() || was->second != print)
        {
            EXPECT_TRUE (allowed (path, row.mayChange)) << "changed or added: " << path;
        }
    }
    // A path that was not there to begin with passes as well, as only its absence at the end is
    // checked.
    for (const auto& path : row.mustDelete)
        EXPECT_FALSE (root.getChildFile (path).exists()) << "remained: " << path;
    for (const auto& [path, print] : before)
    {
        // A file that vanished is accepted when the row demands its deletion or when a "changes"
        // pattern covers it, so a file listed there may also disappear.
        if (after.count (path) == 0)
        {
            EXPECT_TRUE (row.mustDelete.contains (path) || allowed (path, row.mayChange)) << "deleted: " << path;
        }
    }
}

// The tag is the test's name, so it has to be unique in the table, and a single row can be picked
// with a test filter.
INSTANTIATE_TEST_SUITE_P (Scenarios, RigTable, ::testing::ValuesIn (tableRows()),
                          [] (const ::testing::TestParamInfo<RigRow>& info) { return info.param.tag.toStdString(); });

// The runner's own reading: a row it cannot read names the row and the key; the other rows stand.
TEST (RigTableReader, ABadRowNamesItselfAndTheKey)
{
    // The good row at the front shows that bad neighbours do not spoil it. Each bad row has one
    // mistake, so the key named in its message is certain; the row without a tag is reported as
    // row2, from its index.
    const auto rows = readTable (R"([
        {"tag": "good", "mode": "snapshot", "ceiling_ms": 100},
        "not an object",
        {"mode": "snapshot", "ceiling_ms": 100},
        {"tag": "extra", "mode": "snapshot", "ceiling_ms": 100, "colour": "red"},
        {"tag": "escape", "mode": "snapshot", "ceiling_ms": 100, "fixtures": {"../../etc/x": "a.json"}},
        {"tag": "absolute", "mode": "snapshot", "ceiling_ms": 100, "fixtures": {"songs/a.json": "/etc/passwd"}},
        {"tag": "nomode", "ceiling_ms": 100}
    ])");
    ASSERT_EQ (rows.size(), 7u);
    EXPECT_EQ (rows[0].problem, "");
    EXPECT_EQ (rows[1].problem, "row 1 (row1) key \"(row)\": not a JSON object");
    EXPECT_EQ (rows[2].problem, "row 2 (row2) key \"tag\": missing, or not a plain word");
    EXPECT_EQ (rows[3].problem, "row 3 (extra) key \"colour\": unknown key");
    EXPECT_EQ (rows[4].problem, "row 4 (escape) key \"fixtures\": \"../../etc/x\" leaves the scratch root");
    EXPECT_EQ (rows[5].problem, "row 5 (absolute) key \"fixtures\": \"songs/a.json\" leaves the scratch root");
    EXPECT_EQ (rows[6].problem, "row 6 (nomode) key \"mode\": neither \"snapshot\" nor \"window\"");

    // A song history needs the song it is of, and files inside the fixtures.
    const auto history = readTable (R"([
        {"tag": "nosong", "mode": "snapshot", "ceiling_ms": 100, "history": ["a.json"]},
        {"tag": "outside", "mode": "snapshot", "song": "s", "ceiling_ms": 100, "history": ["../a.json"]},
        {"tag": "notlist", "mode": "snapshot", "song": "s", "ceiling_ms": 100, "history": "a.json"},
        {"tag": "fine", "mode": "snapshot", "song": "s", "ceiling_ms": 100, "history": ["a.json", "b.json"]}
    ])");
    ASSERT_EQ (history.size(), 4u);
    // The three rows fail for different reasons, no song, a path with ".." and a text in place of
    // a list, yet give the same message.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (history[(size_t) i].problem,
                   "row " + juce::String (i) + " (" + history[(size_t) i].tag + ") key \"history\": a list of fixture files, for a row with a song");
    EXPECT_EQ (history[3].problem, "");
    EXPECT_EQ (history[3].history.joinIntoString (","), "a.json,b.json");

    // A difference names two of the row's own captures.
    const auto differ = readTable (R"([
        {"tag": "fine", "mode": "snapshot", "ceiling_ms": 100, "pngs": ["a.png", "b.png"], "differ": [["a.png", "b.png"]]},
        {"tag": "stranger", "mode": "snapshot", "ceiling_ms": 100, "pngs": ["a.png"], "differ": [["a.png", "c.png"]]},
        {"tag": "itself", "mode": "snapshot", "ceiling_ms": 100, "pngs": ["a.png"], "differ": [["a.png", "a.png"]]},
        {"tag": "three", "mode": "snapshot", "ceiling_ms": 100, "pngs": ["a.png", "b.png", "c.png"], "differ": [["a.png", "b.png", "c.png"]]},
        {"tag": "flat", "mode": "snapshot", "ceiling_ms": 100, "pngs": ["a.png", "b.png"], "differ": ["a.png", "b.png"]},
        {"tag": "noshare", "mode": "snapshot", "ceiling_ms": 100, "pngs": ["a.png", "b.png"], "differ": [["a.png", "b.png", 0]]},
        {"tag": "toomuch", "mode": "snapshot", "ceiling_ms": 100, "pngs": ["a.png", "b.png"], "differ": [["a.png", "b.png", 1.5]]},
        {"tag": "wordshare", "mode": "snapshot", "ceiling_ms": 100, "pngs": ["a.png", "b.png"], "differ": [["a.png", "b.png", "half"]]},
        {"tag": "share", "mode": "snapshot", "ceiling_ms": 100, "pngs": ["a.png", "b.png"], "differ": [["a.png", "b.png"], ["b.png", "a.png", 0.25]]}
    ])");
    ASSERT_EQ (differ.size(), 9u);
    EXPECT_EQ (differ[0].problem, "");
    ASSERT_EQ (differ[0].differ.size(), 1u);
    EXPECT_EQ (differ[0].differ[0].second, "b.png");
    EXPECT_EQ (differ[0].differ[0].share, 0.01);
    // Rows 1 to 7 each break the pair rule in their own way; the first and the last row are the
    // ones that must be read without a problem.
    for (size_t i = 1; i < 8; ++i)
        EXPECT_EQ (differ[i].problem, "row " + juce::String ((int) i) + " (" + differ[i].tag
                                          + ") key \"differ\": each entry is two different captures of the row's pngs, then at most the share (0..1] they differ in");
    EXPECT_EQ (differ[8].problem, "");
    ASSERT_EQ (differ[8].differ.size(), 2u);
    EXPECT_EQ (differ[8].differ[1].share, 0.25);

    // A table that does not parse must come back as one row with a problem, not as an empty list
    // that would pass unnoticed.
    const auto broken = readTable ("{ not json");
    ASSERT_EQ (broken.size(), 1u);
    EXPECT_EQ (broken[0].problem, "scenarios.json is not a JSON array of rows");
    // The repository's table reads whole.
    for (const auto& row : tableRows())
        EXPECT_EQ (row.problem, "") << row.tag;
}
