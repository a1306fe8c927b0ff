// The producer's files through their guarded opener: only a regular file of
// the expected folder within its limit is opened; a pipe, a link, a device,
// a folder, a file outside or over the limit is refused with a reason that
// names it, and nothing blocks. Cases that could block run in a child
// process bounded by an alarm, so a hang fails instead of stopping the run.
// Outside texts and numbers: cut, escaped and range checked.
#include "ForkSupport.h"
#include "TestSupport.h"
#include "base/ActivitySink.h"
#include "base/OutsideValues.h"
#include "base/ProducerFile.h"
#include <gtest/gtest.h>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

using namespace mivodaw;
using base::ProducerFile;

namespace
{
// In a child: 0 when the outcome matches, 1 when it does not.
int openInChild (const juce::File& file, const juce::File& folder, juce::int64 limit, bool shouldOpen, const juce::String& reason)
{
    return test::runInChild ([&]
    {
        auto f = ProducerFile::open (file, folder, limit);
        juce::MemoryBlock bytes;
        const bool read = f.isOpen() && f.readAll (bytes);
        if (shouldOpen)
            ::_exit (read && f.refusal().isEmpty() ? 0 : 1);
        ::_exit (! read && ! f.isMissing() && f.refusal().contains (reason)
                         && f.refusal().startsWith (base::producerFileLabel (file)) ? 0 : 1);
    }, 10);
}
} // namespace

TEST (ProducerFile, OnlyAPlainFileOfItsFolderWithinItsLimitOpens)
{
    const auto root = test::makeTempFolder ("producer");
    const auto songs = root.getChildFile ("songs");
    songs.createDirectory();
    const auto outside = root.getChildFile ("outside.json");
    outside.replaceWithText ("{\"bpm\": 1}");
    songs.getChildFile ("inside.json").replaceWithText ("{\"bpm\": 2}");
    songs.getChildFile ("plain.json").replaceWithText ("{\"bpm\": 3}");
    songs.getChildFile ("folder.json").createDirectory();
    ASSERT_EQ (::mkfifo (songs.getChildFile ("pipe.json").getFullPathName().toRawUTF8(), 0600), 0);
    const auto link = [&] (const char* name, const juce::File& target) {
        const auto f = songs.getChildFile (name);
        EXPECT_EQ (::symlink (target.getFullPathName().toRawUTF8(), f.getFullPathName().toRawUTF8()), 0);
        return f;
    };
    const auto huge = songs.getChildFile ("huge.json");
    huge.create();
    ASSERT_EQ (::truncate (huge.getFullPathName().toRawUTF8(), (off_t) 1 << 30), 0); // sparse: no disk

    struct Case
    {
        const char* what;
        juce::File file;
        bool opens;
        const char* reason;
    };
    const Case cases[] = {
        { "a plain file", songs.getChildFile ("plain.json"), true, "" },
        { "a named pipe without a writer", songs.getChildFile ("pipe.json"), false, "is a named pipe" },
        { "a link to a file inside", link ("in.json", songs.getChildFile ("inside.json")), false, "is a symbolic link" },
        { "a link to a file outside", link ("out.json", outside), false, "is a symbolic link" },
        { "a link to /dev/zero", link ("zero.json", juce::File ("/dev/zero")), false, "is a symbolic link" },
        { "a link to the pipe", link ("pipe2.json", songs.getChildFile ("pipe.json")), false, "is a symbolic link" },
        { "a dangling link", link ("gone.json", root.getChildFile ("nothing.json")), false, "is a symbolic link" },
        { "/dev/zero itself", juce::File ("/dev/zero"), false, "is a device" },
        { "a folder", songs.getChildFile ("folder.json"), false, "is a folder" },
        { "a name that climbs out", songs.getChildFile ("../outside.json"), false, "lies outside" },
        { "over the limit", huge, false, "over the limit of" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (openInChild (c.file, songs, 1 << 20, c.opens, c.reason), 0) << c.what;

    // What is not there is missing, not refused.
    auto missing = ProducerFile::open (songs.getChildFile ("none.json"), songs, 1 << 20);
    EXPECT_TRUE (missing.isMissing());
    EXPECT_TRUE (missing.refusal().isEmpty());
    auto noFolder = ProducerFile::open (root.getChildFile ("nowhere/x.json"), root.getChildFile ("nowhere"), 1 << 20);
    EXPECT_TRUE (noFolder.isMissing());

    // The plain file reads whole, and its identity follows the file, not the name.
    auto plain = ProducerFile::open (songs.getChildFile ("plain.json"), songs, 1 << 20);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (plain.readAll (bytes));
    EXPECT_EQ (bytes.toString(), "{\"bpm\": 3}");
    const auto before = plain.identity();
    songs.getChildFile ("inside.json").moveFileTo (songs.getChildFile ("plain.json"));
    EXPECT_NE (ProducerFile::open (songs.getChildFile ("plain.json"), songs, 1 << 20).identity(), before);
}

TEST (ProducerFile, AFileThatGrowsPastItsLimitAfterTheOpenIsRefused)
{
    const auto folder = test::makeTempFolder ("grows");
    const auto file = folder.getChildFile ("take.json");
    file.replaceWithText (juce::String::repeatedString ("x", 900));
    auto f = ProducerFile::open (file, folder, 1000);
    ASSERT_TRUE (f.isOpen());
    ASSERT_TRUE (file.appendText (juce::String::repeatedString ("y", 200)));
    juce::MemoryBlock bytes;
    EXPECT_FALSE (f.readAll (bytes));
    EXPECT_TRUE (f.refusal().contains ("grew past the limit")) << f.refusal();
    EXPECT_EQ (bytes.getSize(), 0u);
}

// The window's files of the project root: a link is followed only while it
// stays inside the root; a link out of it, a pipe, a device or a folder is
// refused naming it (and where a link leads), each said once; only files
// inside the root are ever opened, as the opener's watch sees them.
TEST (ProducerFile, AFileOfTheRootOpensOnlyWhileItStaysInsideTheRoot)
{
    const auto base = test::makeTempFolder ("rootfiles");
    const auto root = base.getChildFile ("project"), away = base.getChildFile ("away");
    ASSERT_TRUE (root.getChildFile ("songs/crate").createDirectory() && away.getChildFile ("folder").createDirectory());
    const auto secret = away.getChildFile ("secret.json");
    secret.replaceWithText ("{\"bpm\": 666}");
    away.getChildFile ("folder/loop.json").replaceWithText ("{\"bpm\": 667}");
    const auto songs = root.getChildFile ("songs");
    songs.getChildFile ("plain.json").replaceWithText ("{\"bpm\": 1}");
    root.getChildFile ("library.json").replaceWithText ("{\"bpm\": 2}");
    songs.getChildFile ("folder.json").createDirectory();
    ASSERT_EQ (::mkfifo (songs.getChildFile ("pipe.json").getFullPathName().toRawUTF8(), 0600), 0);
    const auto link = [] (const juce::File& at, const juce::String& target) {
        EXPECT_EQ (::symlink (target.toRawUTF8(), at.getFullPathName().toRawUTF8()), 0);
        return at;
    };
    const auto huge = songs.getChildFile ("huge.json");
    huge.create();
    ASSERT_EQ (::truncate (huge.getFullPathName().toRawUTF8(), (off_t) 1 << 30), 0); // sparse: no disk

    std::vector<juce::String> opened;
    std::mutex openedLock;
    ProducerFile::setRootOpenWatch ([&] (const juce::String& real) {
        const std::lock_guard<std::mutex> l (openedLock);
        opened.push_back (real);
    });
    struct Case
    {
        const char* what;
        juce::File file;
        bool opens;
        juce::String refusal; // the whole reason, naming the file
    };
    char resolved[PATH_MAX];
    ASSERT_NE (::realpath (away.getFullPathName().toRawUTF8(), resolved), nullptr);
    const auto realAway = juce::String::fromUTF8 (resolved);
    const Case cases[] = {
        { "a plain file", songs.getChildFile ("plain.json"), true, {} },
        { "a relative link inside the root", link (songs.getChildFile ("in.json"), "../library.json"), true, {} },
        { "a link to a link inside the root", link (songs.getChildFile ("in2.json"), songs.getChildFile ("in.json").getFullPathName()), true, {} },
        { "a link to a file outside", link (songs.getChildFile ("out.json"), secret.getFullPathName()), false,
          "songs/out.json is a link to " + secret.getFullPathName() + ", outside the project root" },
        { "a relative link that climbs out", link (songs.getChildFile ("up.json"), "../../away/secret.json"), false,
          "songs/up.json is a link to " + secret.getFullPathName() + ", outside the project root" },
        { "a file in a folder that leads out", link (songs.getChildFile ("crate/away"), away.getChildFile ("folder").getFullPathName()).getChildFile ("loop.json"), false,
          "songs/crate/away/loop.json leads to " + away.getChildFile ("folder/loop.json").getFullPathName() + ", outside the project root" },
        { "a link to /dev/zero", link (songs.getChildFile ("zero.json"), "/dev/zero"), false, "songs/zero.json is a link to /dev/zero, outside the project root" },
        { "a named pipe without a writer", songs.getChildFile ("pipe.json"), false, "songs/pipe.json is a named pipe" },
        { "a link to the pipe", link (songs.getChildFile ("pipe2.json"), "pipe.json"), false, "songs/pipe2.json is a named pipe" },
        { "a folder", songs.getChildFile ("folder.json"), false, "songs/folder.json is a folder" },
        { "over the limit", huge, false, "songs/huge.json is 1.0 GB, over the limit of 1.0 MB" },
    };
    activitySink().clearRecorded();
    for (const auto& c : cases)
    {
        // In a child bounded by an alarm: a pipe that blocked would fail, not hang.
        const int status = test::runInChild ([&]
        {
            auto f = ProducerFile::openInRoot (c.file, root, 1 << 20);
            juce::MemoryBlock bytes;
            const bool read = f.isOpen() && f.readAll (bytes);
            ::_exit (read == c.opens && f.refusal() == c.refusal && ! f.isMissing() ? 0 : 1);
        }, 10);
        EXPECT_TRUE (test::exitedWith (status, 0)) << c.what;
        auto f = ProducerFile::openInRoot (c.file, root, 1 << 20);
        EXPECT_EQ (f.isOpen(), c.opens) << c.what;
        EXPECT_EQ (f.refusal(), c.refusal) << c.what;
        // Said once however often it is met (the listings run at every refresh).
        ProducerFile::openInRoot (c.file, root, 1 << 20);
        if (c.refusal.isNotEmpty())
        {
            EXPECT_EQ (activitySink().recordedTexts().indexOf ("[files] refused: " + c.refusal), activitySink().recordedTexts().size() - 1) << c.what;
        }
    }
    EXPECT_EQ (activitySink().recordedTexts().size(), 8);
    ProducerFile::setRootOpenWatch ({});
    for (const auto& path : opened)
        EXPECT_FALSE (path.startsWith (realAway)) << path;
    EXPECT_EQ (opened.size(), 6u); // the three that open, twice each

    // A link whose target is not there, and a file not there, are missing.
    EXPECT_TRUE (ProducerFile::openInRoot (link (songs.getChildFile ("gone.json"), away.getChildFile ("none.json").getFullPathName()), root, 1 << 20).isMissing());
    EXPECT_TRUE (ProducerFile::openInRoot (songs.getChildFile ("none.json"), root, 1 << 20).isMissing());

    // Entries of a listing: a folder is asked for as a folder.
    const auto kits = root.getChildFile ("kits");
    ASSERT_TRUE (kits.getChildFile ("own").createDirectory());
    EXPECT_EQ (ProducerFile::rootEntryRefusal (kits.getChildFile ("own"), root, true), "");
    EXPECT_EQ (ProducerFile::rootEntryRefusal (link (kits.getChildFile ("far"), away.getChildFile ("folder").getFullPathName()), root, true),
               "kits/far is a link to " + away.getChildFile ("folder").getFullPathName() + ", outside the project root");
    EXPECT_EQ (ProducerFile::rootEntryRefusal (songs.getChildFile ("plain.json"), root, true), "songs/plain.json is not a folder");
    EXPECT_EQ (ProducerFile::rootEntryRefusal (songs.getChildFile ("plain.json"), root), "");
    EXPECT_EQ (ProducerFile::rootEntryRefusal (songs.getChildFile ("pipe.json"), root), "songs/pipe.json is a named pipe");

    // Where a file (or one not written yet) really lies.
    EXPECT_TRUE (ProducerFile::liesInRoot (songs.getChildFile ("in.json"), root));
    EXPECT_TRUE (ProducerFile::liesInRoot (songs.getChildFile ("new.json"), root));
    EXPECT_TRUE (ProducerFile::liesInRoot (songs.getChildFile ("not/made/yet.json"), root));
    EXPECT_FALSE (ProducerFile::liesInRoot (songs.getChildFile ("out.json"), root));
    EXPECT_FALSE (ProducerFile::liesInRoot (songs.getChildFile ("crate/away/new.json"), root));
}

//==============================================================================
TEST (OutsideValues, TextsAreCutAndEscaped)
{
    const auto long100k = juce::String::repeatedString ("n", 100000);
    struct Case
    {
        juce::String text;
        int max;
        juce::String line, body;
    };
    const Case cases[] = {
        { "plain", 120, "plain", "plain" },
        { "two\nlines", 120, "two\\nlines", "two\nlines" },
        { "tab\there\r", 120, "tab\\there\\r", "tab\there\\r" },
        { "esc\x1b[31mred", 120, "esc\\x1b[31mred", "esc\\x1b[31mred" },
        { juce::String::fromUTF8 ("sep\xe2\x80\xa8" "arated"), 120, "sep\\u{2028}arated", "sep\\u{2028}arated" },
        { juce::String::fromUTF8 ("del\x7f"), 120, "del\\x7f", "del\\x7f" },
        { long100k, 120, juce::String::repeatedString ("n", 120) + "... (+99880 more)",
          juce::String::repeatedString ("n", 120) + "... (+99880 more)" },
        { "abcdef\n", 6, "abcdef... (+1 more)", "abcdef... (+1 more)" },
        { "abcde\nf", 6, "abcde... (+2 more)", "abcde\n... (+1 more)" },
        { juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9"), 3, juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9"), juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9") },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (base::oneLine (c.text, c.max), c.line) << c.text.substring (0, 40);
        EXPECT_EQ (base::outsideBody (c.text, c.max), c.body) << c.text.substring (0, 40);
        EXPECT_FALSE (base::oneLine (c.text, c.max).containsAnyOf ("\n\r\t")) << c.text.substring (0, 40);
    }
}

TEST (OutsideValues, NumbersAreRangeCheckedBeforeACast)
{
    const auto big = std::numeric_limits<int>::max(), small = std::numeric_limits<int>::min();
    struct Case
    {
        const char* what;
        juce::var value;
        bool isNumber;
        int asInt;
    };
    juce::var object (new juce::DynamicObject());
    const Case cases[] = {
        { "an int", 42, true, 42 },
        { "a double", 41.9, true, 41 },
        { "a negative double", -41.9, true, -41 },
        { "1e300", 1e300, true, big },
        { "-1e300", -1e300, true, small },
        { "the largest double", std::numeric_limits<double>::max(), true, big },
        { "an int64", (juce::int64) 1 << 40, true, big },
        { "a string of a number", "1e300", true, big },
        { "a string of a huge integer", "99999999999999999999999", true, big },
        { "a string of the smallest int", "-2147483648", true, small },
        { "a string that is no number", "abc", true, 0 },
        { "a string of nan", "nan", false, -7 },
        { "a string of inf", "inf", false, -7 },
        { "a string of 1e999", "1e999", false, -7 },
        { "true", true, true, 1 },
        { "an object", object, false, -7 },
        { "an array", juce::Array<juce::var> { 1, 2 }, false, -7 },
        { "void", juce::var(), false, -7 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (base::outsideNumber (c.value).has_value(), c.isNumber) << c.what;
        EXPECT_EQ (base::outsideInt (c.value, -7), c.asInt) << c.what;
    }

    EXPECT_EQ (base::saturatedInt (std::nan ("")), 0);
    EXPECT_EQ (base::saturatedInt64 (9223372036854775808.0), std::numeric_limits<juce::int64>::max());
    EXPECT_EQ (base::saturatedInt64 (-9223372036854775808.0), std::numeric_limits<juce::int64>::min());
    EXPECT_EQ (base::saturatedInt64 (-1e300), std::numeric_limits<juce::int64>::min());
    EXPECT_EQ (base::saturatedInt64 (std::nan (""), 5), 5);
}

// A write into the root goes through links only while they stay inside it:
// a folder or a file of the path that is a link out of the root, or to
// nothing that is there, is refused naming it and where it leads, once;
// a pipe or a folder where a file goes is refused too. Plain parts, links
// inside and parts not made yet may be written.
TEST (ProducerFile, AWriteIntoTheRootFollowsLinksOnlyWhileTheyStayInside)
{
    const auto base = test::makeTempFolder ("rootwrites");
    const auto root = base.getChildFile ("project"), away = base.getChildFile ("away");
    // A folder of its own name: a refusal is said once per process, and
    // other tests meet songs/ names of their own.
    const juce::String dir = base.getFileName();
    const auto songs = root.getChildFile (dir);
    ASSERT_TRUE (songs.getChildFile ("real").createDirectory() && away.createDirectory());
    songs.getChildFile ("plain.json").replaceWithText ("{}");
    ASSERT_EQ (::mkfifo (songs.getChildFile ("pipe.json").getFullPathName().toRawUTF8(), 0600), 0);
    const auto link = [] (const juce::File& at, const juce::String& target) {
        EXPECT_EQ (::symlink (target.toRawUTF8(), at.getFullPathName().toRawUTF8()), 0);
        return at;
    };
    char resolved[PATH_MAX];
    ASSERT_NE (::realpath (away.getFullPathName().toRawUTF8(), resolved), nullptr);
    const auto realAway = juce::String::fromUTF8 (resolved);
    const auto gone = away.getChildFile ("gone").getFullPathName();
    link (songs.getChildFile (".journal"), "real");
    link (songs.getChildFile ("media"), realAway);
    link (songs.getChildFile ("takes"), gone);
    link (songs.getChildFile ("inside.json"), "plain.json");
    link (songs.getChildFile ("out.json"), realAway + "/x.json");
    link (songs.getChildFile ("dangling.json"), "nothing.json");

    struct Case
    {
        const char* what;
        juce::File target;
        bool folder;
        juce::String refusal;
    };
    const Case cases[] = {
        { "a plain file", songs.getChildFile ("plain.json"), false, {} },
        { "a file not made yet", songs.getChildFile ("new.json"), false, {} },
        { "folders not made yet", songs.getChildFile ("a/b/c.json"), false, {} },
        { "a plain folder", songs.getChildFile ("real"), true, {} },
        { "a file in a folder linked inside", songs.getChildFile (".journal/demo-1.json"), false, {} },
        { "a folder linked inside", songs.getChildFile (".journal"), true, {} },
        { "a file linked inside", songs.getChildFile ("inside.json"), false, {} },
        { "a file in a folder linked out", songs.getChildFile ("media/a.wav"), false,
          dir + "/media is a link to " + realAway + ", outside the project root" },
        { "a folder linked out", songs.getChildFile ("media"), true, dir + "/media is a link to " + realAway + ", outside the project root" },
        { "a file linked out", songs.getChildFile ("out.json"), false,
          dir + "/out.json is a link to " + realAway + "/x.json, which is not there" },
        { "a folder linked to nothing", songs.getChildFile ("takes/t.wav"), false, dir + "/takes is a link to " + gone + ", which is not there" },
        { "a file linked to nothing", songs.getChildFile ("dangling.json"), false, dir + "/dangling.json is a link to nothing.json, which is not there" },
        { "a pipe", songs.getChildFile ("pipe.json"), false, dir + "/pipe.json is a named pipe" },
        { "a folder where a file goes", songs.getChildFile ("real"), false, dir + "/real is a folder" },
        { "a file where a folder goes", songs.getChildFile ("plain.json/x.json"), false, dir + "/plain.json is not a folder" },
        { "outside the root", away.getChildFile ("y.json"), false, "away/y.json lies outside the project root" },
    };
    activitySink().clearRecorded();
    int refusals = 0;
    for (const auto& c : cases)
    {
        EXPECT_EQ (ProducerFile::writeRefusal (c.target, root, c.folder), c.refusal) << c.what;
        ProducerFile::writeRefusal (c.target, root, c.folder); // said once however often it is met
        if (c.refusal.isNotEmpty() && activitySink().recordedTexts().contains ("[files] refused: " + c.refusal))
            ++refusals;
    }
    EXPECT_EQ (refusals, 9);
    EXPECT_EQ (activitySink().recordedTexts().size(), 8) << activitySink().recordedTexts().joinIntoString ("\n"); // two cases share a line
    // A link out that a file written later would follow is refused before
    // the write: nothing was made outside.
    EXPECT_TRUE (away.findChildFiles (juce::File::findFilesAndDirectories, true).isEmpty());
    EXPECT_EQ (ProducerFile::writeRefusal (songs.getChildFile ("media/a.wav"), juce::File()), "") << "no project: no rule";
}
