// The song's attachment inbox: copies under their own names or the next
// free "_n" name (equal contents replace, other contents never do), folders
// and missing paths skipped, nothing left behind by a failed copy; the tray's
// chips, thumbnails and hidden count; the candidate chips card. Pictures go
// to MIVODAW_TEST_ARTIFACTS (or a temporary folder).
#include "TestSupport.h"
#include "Support/ForgedImages.h"
#include "chat/AttachTray.h"
#include "chat/CandidateChips.h"
#include "theme/MivoLookAndFeel.h"
#include "theme/Palette.h"
#include <gtest/gtest.h>
#include <unistd.h>

using namespace mivodaw;

namespace
{
// Runs the attachment code on real files in temporary folders, then drives the two chat cards
// without a window. Sources are written by writeFile and writeImage, copied by attachFiles or
// copyWhole, and the inbox is compared through namesIn. The tray tests build on an order: refresh,
// then waitForThumbnails, because thumbnails need the message loop, and a paint before any press,
// because the presses aim at areas the paint laid out. The saved pictures are for looking at and
// are not compared with anything.
juce::File artifactFolder()
{
    return juce::File (juce::SystemStats::getEnvironmentVariable ("MIVODAW_TEST_ARTIFACTS",
                                                                  test::makeTempFolder ("attach-art").getFullPathName()));
}

// Thumbnails are decoded on a worker and handed back on the message thread.
bool waitForThumbnails (AttachTray& tray)
{
    const auto end = juce::Time::getMillisecondCounter() + 60000; // only a stall waits this long
    while (tray.thumbnailsPending())
    {
        // A stall returns false, so the caller's ASSERT_TRUE ends the test instead of letting it
        // hang.
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        // Results are delivered as messages to this thread, so a plain sleep would block the very
        // thread they arrive on.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

void saveTrayPng (const juce::Image& image, const juce::String& name)
{
    auto png = artifactFolder().getChildFile (name + ".png");
    png.getParentDirectory().createDirectory();
    // FileOutputStream opens an existing file at its end, so an old picture left in place would
    // stay in front of the new one.
    png.deleteFile();
    juce::FileOutputStream stream (png);
    juce::PNGImageFormat().writeImageToStream (image, stream);
}

juce::File writeFile (const juce::File& f, const juce::String& text)
{
    f.getParentDirectory().createDirectory();
    f.replaceWithText (text);
    return f;
}

// Writes JPEG data whatever the extension says. The stream closes on return, so a caller can set
// the modification time afterwards without a late flush changing it.
void writeImage (const juce::File& f, int w, int h)
{
    juce::Image img (juce::Image::ARGB, w, h, true);
    juce::Graphics g (img);
    g.fillAll (theme::violet);
    f.deleteFile();
    juce::FileOutputStream out (f);
    juce::JPEGImageFormat().writeImageToStream (img, out);
}

// Hidden files are listed too, so a leftover such as .notes.pdf.part would show. The search order
// is not fixed, hence the sort; it is case-sensitive and puts README before notes.pdf.
juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*"))
        names.add (f.getFileName());
    names.sort (false);
    return names;
}
} // namespace

TEST (Attachments, CopiesLandUnderTheirNameOrTheNextFreeNumber)
{
    const auto root = test::makeTempFolder ("attach");
    const auto inbox = attach::inboxFolder (root, "demo");
    EXPECT_EQ (inbox, root.getChildFile ("songs/.attach/demo"));
    const auto src = root.getChildFile ("src");

    // The rows run in order against one inbox, and each expects what the earlier ones left there.
    // For example the fifth finds notes.pdf with other bytes, then notes_2.pdf with its own, and
    // so lands on notes_2.pdf instead of taking notes_4.pdf.
    const struct
    {
        const char* what;
        const char* name;
        const char* content;
        const char* landsAs;
    } steps[] {
        { "first copy", "a/notes.pdf", "0123456789", "notes.pdf" },
        { "the same bytes again replace it", "b/notes.pdf", "0123456789", "notes.pdf" },
        { "same size, other bytes: a new name", "c/notes.pdf", "abcdefghij", "notes_2.pdf" },
        { "another size: the next name", "d/notes.pdf", "short", "notes_3.pdf" },
        { "equal to the second one: replaces notes_2", "e/notes.pdf", "abcdefghij", "notes_2.pdf" },
        { "no extension", "a/README", "one", "README" },
        { "no extension, other bytes", "b/README", "three", "README_2" },
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.what);
        const auto f = writeFile (src.getChildFile (s.name), s.content);
        const auto r = attach::attachFiles ({ f.getFullPathName() }, inbox, "demo");
        EXPECT_EQ (r.names, juce::StringArray ({ s.landsAs }));
        EXPECT_EQ (inbox.getChildFile (s.landsAs).loadFileAsString(), s.content);
        EXPECT_TRUE (f.existsAsFile()) << "the source stays";
    }
    EXPECT_EQ (namesIn (inbox), juce::StringArray ({ "README", "README_2", "notes.pdf", "notes_2.pdf", "notes_3.pdf" }))
        << "no temporary file is left behind";
    EXPECT_EQ (inbox.getChildFile ("notes.pdf").loadFileAsString(), "0123456789");
}

TEST (Attachments, ReportsAndBadPaths)
{
    const auto root = test::makeTempFolder ("attach");
    const auto inbox = attach::inboxFolder (root, "demo");
    const auto a = writeFile (root.getChildFile ("x/a.txt"), "a");
    const auto b = writeFile (root.getChildFile ("x/b.mid"), "bb");
    const auto folder = root.getChildFile ("x");
    const auto missing = root.getChildFile ("x/gone.wav");

    // Bad paths stand between the two good ones to show that a skipped entry does not end the run
    // and that the names keep the order given.
    auto r = attach::attachFiles ({ a.getFullPathName(), folder.getFullPathName(), missing.getFullPathName(), "relative/path.txt",
                                    b.getFullPathName() },
                                  inbox, "demo");
    EXPECT_EQ (r.names, juce::StringArray ({ "a.txt", "b.mid" }));
    EXPECT_EQ (r.status, "! THE INBOX: attached a.txt, b.mid - the agent reads these as context on every ask "
                         "(files live in songs/.attach/demo)");

    r = attach::attachFiles ({ folder.getFullPathName(), missing.getFullPathName() }, inbox, "demo");
    EXPECT_TRUE (r.names.isEmpty());
    EXPECT_EQ (r.status, "attach failed - nothing readable");
    r = attach::attachFiles ({}, inbox, "demo");
    EXPECT_EQ (r.status, "attach failed - nothing readable");
}

TEST (Attachments, AFailedCopyLeavesNothing)
{
    const auto root = test::makeTempFolder ("attach");
    const auto src = writeFile (root.getChildFile ("s/take.wav"), "pcm");
    // A target inside a folder that cannot exist (its parent is a file).
    const auto blocker = writeFile (root.getChildFile ("blocker"), "x");
    EXPECT_FALSE (attach::copyWhole (src, blocker.getChildFile ("take.wav")));
    // Only files directly in root are listed, so the source in s/ does not appear and anything
    // else beside blocker would be a leftover.
    EXPECT_EQ (namesIn (root), juce::StringArray ({ "blocker" }));

    const auto inbox = root.getChildFile ("inbox");
    inbox.createDirectory();
    // The same source now copies, which shows that the target alone caused the failure above.
    EXPECT_TRUE (attach::copyWhole (src, inbox.getChildFile ("take.wav")));
    EXPECT_EQ (namesIn (inbox), juce::StringArray ({ "take.wav" }));
}

TEST (Attachments, TrayChipsThumbnailsAndTheHiddenCount)
{
    juce::ScopedJuceInitialiser_GUI gui;
    // Width at 26 px height, kept within 12 to 64: 100 x 10 gives 260 and is cut to 64, 10 x 100
    // gives 2.6 and is raised to 12, 52 x 26 stays 52. A height of 0 must not divide by zero and
    // gives 26.
    const struct
    {
        int w, h, thumbW;
    } sizes[] { { 100, 10, 64 }, { 10, 100, 12 }, { 52, 26, 52 }, { 1, 0, 26 } };
    for (const auto& s : sizes)
        EXPECT_EQ (AttachTray::thumbnailWidth (s.w, s.h), s.thumbW) << s.w << "x" << s.h;

    const auto dir = test::makeTempFolder ("inbox");
    for (int i = 0; i < 14; ++i)
    {
        auto f = writeFile (dir.getChildFile ("file" + juce::String (i).paddedLeft ('0', 2) + ".txt"), "x");
        f.setLastModificationTime (juce::Time (2020, 0, 1, 0, i));
    }
    writeFile (dir.getChildFile (".hidden"), "x");
    writeFile (dir.getChildFile (".notes.pdf.part"), "x");
    dir.getChildFile ("sub").createDirectory();
    writeImage (dir.getChildFile ("wide.JPG"), 100, 10);
    dir.getChildFile ("wide.JPG").setLastModificationTime (juce::Time (2021, 0, 1, 0, 0));
    writeFile (dir.getChildFile ("broken.png"), "not an image");
    // One minute newer than wide.JPG, so the broken file is chip 0 and the JPEG chip 1.
    dir.getChildFile ("broken.png").setLastModificationTime (juce::Time (2021, 0, 1, 0, 1));

    AttachTray tray;
    juce::StringArray refused;
    // Set before the refresh so that no refusal can be reported unheard.
    tray.onRefusedImage = [&] (const juce::String& line) { refused.add (line); };
    tray.refresh (dir);
    ASSERT_TRUE (waitForThumbnails (tray));
    ASSERT_EQ ((int) tray.chips.size(), AttachTray::maxChips);
    EXPECT_EQ (tray.hiddenCount, 4) << "16 files: 12 chips, 4 hidden; dot files and folders neither";
    EXPECT_EQ (refused, juce::StringArray ({ "[ui] no preview for broken.png: is no PNG, JPEG or GIF image" }));
    EXPECT_EQ (tray.chips[0].file.getFileName(), "broken.png");
    EXPECT_FALSE (tray.chips[0].thumbnail.isValid());
    ASSERT_TRUE (tray.chips[1].thumbnail.isValid());
    EXPECT_EQ (tray.chips[1].thumbnail.getWidth(), 64);
    EXPECT_EQ (tray.chips[1].thumbnail.getHeight(), 26);

    // The remove box lies inside the body: a press on it removes only.
    MivoLookAndFeel lnf;
    juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
    tray.setBounds (0, 0, 520, 72);
    juce::Image image (juce::Image::ARGB, 520, 72, true);
    {
        juce::Graphics g (image);
        g.fillAll (theme::base1);
        // Painting gives the chips their bodyArea and removeArea; the presses below read them.
        tray.paint (g);
    }
    saveTrayPng (image, "attach-chips");
    juce::Array<juce::File> opened, removed;
    tray.onOpen = [&] (const juce::File& f) { opened.add (f); };
    tray.onRemove = [&] (const juce::File& f) { removed.add (f); };
    // Calls mouseDown directly with a made-up event, so no window or real pointer is needed; the
    // position is in the tray's own coordinates.
    auto press = [&] (juce::Point<float> at)
    {
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &tray,
                                  &tray, juce::Time(), at, juce::Time(), 1, false);
        tray.mouseDown (e);
    };
    press (tray.chips[1].removeArea.getCentre());
    press (tray.chips[1].bodyArea.getTopLeft() + juce::Point<float> (4.0f, 4.0f));
    // One entry in each list: the press on the remove box did not open the file as well.
    EXPECT_EQ (removed, juce::Array<juce::File> ({ tray.chips[1].file }));
    EXPECT_EQ (opened, juce::Array<juce::File> ({ tray.chips[1].file }));
    // lnf ends with this test, so it must stop being the default first. The checks since it was
    // set are EXPECTs, which do not return early and skip this.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

// A resident-set figure of this process, in MB.
double residentMb()
{
    const auto fields = juce::StringArray::fromTokens (juce::File ("/proc/self/statm").loadFileAsString(), " ", {});
    // The second field of statm counts resident pages: 25600 pages of 4096 bytes make 100 MB.
    // Where the file does not exist the field is empty and the result is 0.
    return fields[1].getDoubleValue() * (double) ::sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

// An inbox full of hostile images: every chip shows, a refresh decodes
// nothing itself, the bombs and broken files get one line each and no
// thumbnail, the real images get theirs, and a later refresh (the lanes
// rebuild it all the time) decodes nothing again and says nothing again.
TEST (Attachments, AHostileInboxGivesLinesNotACrash)
{
    juce::ScopedJuceInitialiser_GUI gui;
    // Two inboxes, so every file is a chip in one of them (12 at a time).
    const juce::File dirs[] { test::makeTempFolder ("hostile"), test::makeTempFolder ("hostile") };
    const auto images = test::forged::forgedImages();
    // The second inbox needs images of its own; with 12 or fewer it would hold only the folder
    // made below.
    ASSERT_GT ((int) images.size(), AttachTray::maxChips);
    for (size_t i = 0; i < images.size(); ++i)
    {
        const auto& f = images[i];
        const auto file = dirs[i < (size_t) AttachTray::maxChips ? 0 : 1].getChildFile (f.name);
        // replaceWithData deletes the file when given no bytes, so an empty image has to be made
        // with create().
        if (f.bytes.getSize() == 0)
            file.create();
        else
            file.replaceWithData (f.bytes.getData(), f.bytes.getSize());
    }
    dirs[1].getChildFile ("folder.png").createDirectory();

    // Taken after the forged images are in memory, so that their own bytes do not count as growth.
    const double before = residentMb();
    AttachTray tray;
    juce::StringArray lines;
    int arrivals = 0;
    tray.onRefusedImage = [&] (const juce::String& line) { lines.add (line); };
    tray.onThumbnails = [&] { ++arrivals; };
    for (const auto& dir : dirs)
    {
        tray.refresh (dir);
        for (const auto& chip : tray.chips)
            EXPECT_FALSE (chip.thumbnail.isValid()) << chip.file.getFileName() << ": decoded in the refresh";
        ASSERT_TRUE (waitForThumbnails (tray));
        for (const auto& chip : tray.chips)
            for (const auto& f : images)
                if (chip.file.getFileName() == f.name)
                {
                    // A width above 0 marks the images that can be decoded; the others must end
                    // without a thumbnail.
                    EXPECT_EQ (chip.thumbnail.isValid(), f.width > 0) << f.name;
                }
    }
    const double grown = residentMb() - before;

    int refusedImages = 0;
    for (const auto& f : images)
    {
        const auto prefix = "[ui] no preview for " + juce::String (f.name) + ": ";
        int said = 0;
        for (const auto& line : lines)
            said += line.startsWith (prefix) ? 1 : 0;
        // The path is built for its name alone and does not point into an inbox. A file without an
        // image name is expected to give no line, even though it has no thumbnail.
        const bool refused = f.width == 0 && AttachTray::looksLikeImage (juce::File::getCurrentWorkingDirectory().getChildFile (f.name));
        refusedImages += refused ? 1 : 0;
        EXPECT_EQ (said, refused ? 1 : 0) << f.name;
    }
    EXPECT_FALSE (lines.joinIntoString ("\n").contains ("folder.png")) << "a folder is no chip";
    EXPECT_EQ (lines.size(), refusedImages) << lines.joinIntoString ("\n");
    EXPECT_TRUE (lines.contains ("[ui] no preview for bomb_100k.png: 100000 x 100000 pixels is over the limit of 40 megapixels"));
    // The 100000 x 100000 bomb alone would take about 40 GB at 4 bytes a pixel, far past this
    // bound.
    EXPECT_LT (grown, 100.0) << "resident memory grew by " << grown << " MB";

    // Lane rebuilds refresh the tray: nothing is decoded or said again.
    const int decodes = tray.thumbnails.decodes();
    const int said = lines.size();
    // Six refreshes with unchanged files; none may queue any work, so the checks below need no
    // wait.
    for (int i = 0; i < 3; ++i)
        for (const auto& dir : dirs) // lane rebuilds, and songs switched back and forth
            tray.refresh (dir);
    EXPECT_FALSE (tray.thumbnailsPending());
    EXPECT_EQ (tray.thumbnails.decodes(), decodes);
    EXPECT_EQ (lines.size(), said);
    EXPECT_GT (arrivals, 0);

    // A file that changed is decoded again.
    const auto real = dirs[1].getChildFile ("real.png");
    // An hour ahead differs from the time seen before and is later than the other files' times,
    // which also makes real.png chip 0 below.
    real.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::hours (1));
    tray.refresh (dirs[1]);
    ASSERT_TRUE (waitForThumbnails (tray));
    EXPECT_EQ (tray.thumbnails.decodes(), decodes + 1);
    ASSERT_EQ (tray.chips[0].file, real);
    EXPECT_TRUE (tray.chips[0].thumbnail.isValid());
}

// The candidate card: the header, the chips, only the first click counts.
TEST (CandidateChipsCard, OnlyTheFirstPickCounts)
{
    juce::ScopedJuceInitialiser_GUI gui;
    MivoLookAndFeel lnf;
    juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
    CandidateChips card;
    card.query = "bass";
    card.candidates = { { "Bass", "named bass", 0.92, {} }, { "Sub Bass", "low end", 0.61, {} } };
    card.setBounds (0, 0, 420, CandidateChips::wantedHeight);
    EXPECT_EQ (card.headerText(), "which one? (\"bass\" matched several)");
    EXPECT_EQ (CandidateChips::chipLabel (card.candidates[0]), "Bass  0.9");
    card.layoutChips();
    EXPECT_EQ (card.candidates[0].area.getPosition(), juce::Point<float> (0.0f, 20.0f));
    EXPECT_EQ (card.candidates[1].area.getX(), card.candidates[0].area.getRight() + 8.0f);

    juce::StringArray picks;
    card.onPick = [&] (const CandidateChips::Candidate& c) { picks.add (c.track); };
    auto press = [&] (juce::Point<float> at)
    {
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &card,
                                  &card, juce::Time(), at, juce::Time(), 1, false);
        card.mouseDown (e);
    };
    // Twice the card's height, to show the card before the pick and, below it, after.
    juce::Image image (juce::Image::ARGB, 420, 2 * CandidateChips::wantedHeight, true);
    juce::Graphics g (image);
    g.fillAll (theme::base1);
    card.paint (g);
    press ({ 2.0f, 2.0f }); // the header
    EXPECT_FALSE (card.picked);
    press (card.candidates[1].area.getCentre());
    // The card is already picked, so this press must not reach onPick.
    press (card.candidates[0].area.getCentre());
    EXPECT_EQ (picks, juce::StringArray ({ "Sub Bass" }));
    EXPECT_TRUE (card.picked);
    // Moves the drawing down one card height, so that the second paint does not cover the first.
    g.setOrigin (0, CandidateChips::wantedHeight);
    card.paint (g);
    saveTrayPng (image, "candidate-chips");
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
