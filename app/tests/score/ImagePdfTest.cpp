// The PDF writer byte for byte (header, catalog, page tree, three objects a
// page, the cross-reference table at the objects' offsets, the trailer, the
// image inflating to its RGB rows), its failures (no pages, a page without an
// image, a target that cannot be written) leaving the previous file as it
// was, and the page's export: sizes tried, pages written, THE CHART, the
// demo song as a PDF a reader turns back into staff lines.
#include "ScorePageTestSupport.h"
#include "score/ChartModel.h"
#include "score/ImagePdf.h"

using namespace mivodaw;
using mivodaw::test::PageFixture;

namespace
{
// Red follows x, green follows y and blue their sum, so swapped channels, flipped rows or
// exchanged axes all show up: pixel (1, 2) is (40, 120, 3). Alpha is 255 throughout, which lets an
// ARGB pattern and an RGB one stand for the same colours.
juce::Image pattern (int w, int h, juce::Image::PixelFormat format)
{
    juce::Image image (format, w, h, true, juce::SoftwareImageType());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 40), (juce::uint8) (y * 60), (juce::uint8) (x + y), (juce::uint8) 255));
    return image;
}

// A small reader for exactly the layout that writeImagePdf produces, not a general PDF parser: it
// searches for literal text, line ends included.
struct Pdf
{
    std::string text; // the file's bytes, offsets kept

    explicit Pdf (const juce::File& f)
    {
        // Read as raw bytes and given an explicit size, because the compressed streams may hold
        // zero bytes; a position in `text` is then the same number as an offset in the file.
        juce::MemoryBlock bytes;
        f.loadFileAsData (bytes);
        text.assign (static_cast<const char*> (bytes.getData()), bytes.getSize());
    }
    bool contains (const std::string& s) const { return text.find (s) != std::string::npos; }
    // The object's text from its "n 0 obj" line to its "endobj".
    std::string object (int n) const
    {
        // The first match is taken, and "5 0 obj" is also the tail of "15 0 obj", so the object
        // asked for has to come before any whose number ends in the same digits. An absent object
        // gives an empty string.
        const auto start = text.find (std::to_string (n) + " 0 obj\n");
        return start == std::string::npos ? std::string() : text.substr (start, text.find ("endobj", start) - start);
    }
    // The xref table's offsets.
    std::vector<size_t> offsets() const
    {
        std::vector<size_t> out;
        // The newline in front keeps the search from stopping at the "startxref" near the end of
        // the file.
        auto at = text.rfind ("\nxref\n");
        // Steps over the entry of object 0, whose last 9 characters are searched for. The list
        // therefore starts with object 1: out[0] is the offset of "1 0 obj".
        at = text.find ("65535 f \n", at) + 9;
        // An entry is 20 bytes: ten digits, the 9 characters compared here and a newline. The loop
        // ends at the first text of another shape, which is the trailer.
        while (text.compare (at + 10, 9, " 00000 n ") == 0)
        {
            out.push_back ((size_t) std::stoul (text.substr (at, 10)));
            at += 20;
        }
        return out;
    }
    // The 7 is the length of " 0 obj\n". The comparison is made at the very offset, so a table
    // entry that is off by one byte fails.
    bool objectAt (size_t offset, int n) const { return text.compare (offset, std::to_string (n).size() + 7, std::to_string (n) + " 0 obj\n") == 0; }
    // The stream of an object, inflated.
    juce::MemoryBlock inflated (int n) const
    {
        const auto start = text.find (std::to_string (n) + " 0 obj\n");
        const auto lengthAt = text.find ("/Length ", start) + 8;
        // stoul stops at the first character that is not a digit, so the slice of 12 may run past
        // the number.
        const auto length = (size_t) std::stoul (text.substr (lengthAt, 12));
        const auto data = text.find ("stream\n", lengthAt) + 7;
        // `false` means that the bytes are not copied; `text` outlives both streams here.
        // FlateDecode data carries the zlib header, hence the zlib format on the next line.
        juce::MemoryInputStream compressed (text.data() + data, length, false);
        juce::GZIPDecompressorInputStream zlib (&compressed, false, juce::GZIPDecompressorInputStream::zlibFormat);
        juce::MemoryBlock out;
        zlib.readIntoMemoryBlock (out);
        return out;
    }
};

juce::File pdfFile (const char* name = "out.pdf") { return test::makeTempFolder ("pdf").getChildFile (name); }
} // namespace

TEST (ImagePdf, OnePageIsObjectsOneToFiveWithTheirOffsetsInTheTable)
{
    const auto file = pdfFile();
    const auto image = pattern (5, 4, juce::Image::RGB);
    ASSERT_TRUE (writeImagePdf (1, [&] (int) { return image; }, file));
    const Pdf pdf (file);
    // The second line holds four bytes above 127, by which other programs recognise the file as
    // binary. The array has no closing zero, so its size is exactly the 15 bytes to compare.
    const unsigned char expected[] { '%', 'P', 'D', 'F', '-', '1', '.', '4', '\n', '%', 0xE2, 0xE3, 0xCF, 0xD3, '\n' };
    EXPECT_EQ (std::memcmp (pdf.text.data(), expected, sizeof (expected)), 0);
    EXPECT_TRUE (pdf.contains ("1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"));
    EXPECT_TRUE (pdf.contains ("2 0 obj\n<< /Type /Pages /Kids [ 3 0 R ] /Count 1 >>\nendobj\n"));
    // 595.28 x 841.89 points is A4. The page draws its image under the name /Im0, which the
    // resources tie to object 5.
    EXPECT_TRUE (pdf.contains ("3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Resources << /XObject << /Im0 5 0 R >> >> "
                                    "/Contents 4 0 R >>\nendobj\n"));
    // The drawing line is 36 characters without its newline. It scales the unit square in which
    // PDF places an image to the full page.
    EXPECT_TRUE (pdf.contains ("4 0 obj\n<< /Length 36 >>\nstream\nq 595.28 0 0 841.89 0 0 cm /Im0 Do Q\nendstream\nendobj\n"));
    // rfind with position 0 tests for a prefix. The text stops before the length's value, since
    // that depends on how well zlib compresses.
    EXPECT_EQ (pdf.object (5).rfind ("5 0 obj\n<< /Type /XObject /Subtype /Image /Width 5 /Height 4 /ColorSpace /DeviceRGB "
                                     "/BitsPerComponent 8 /Filter /FlateDecode /Length ", 0), 0u);
    // Six entries: the five objects and the free entry 0.
    EXPECT_TRUE (pdf.contains ("xref\n0 6\n0000000000 65535 f \n"));
    const auto offsets = pdf.offsets();
    ASSERT_EQ (offsets.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE (pdf.objectAt (offsets[(size_t) i], i + 1)) << i + 1;
    // The + 1 steps from the newline to the "x" of xref, where startxref has to point.
    const auto xrefAt = pdf.text.rfind ("\nxref\n") + 1;
    const auto trailer = "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + std::to_string (xrefAt) + "\n%%EOF\n";
    EXPECT_EQ (pdf.text.substr (pdf.text.size() - trailer.size()), trailer);

    // The image: rows top to bottom, R G B per pixel.
    const auto rows = pdf.inflated (5);
    // 60 bytes leave no room for row padding or for a filter byte in front of each row, which
    // would make 64.
    ASSERT_EQ (rows.getSize(), (size_t) 5 * 4 * 3);
    const auto* p = static_cast<const juce::uint8*> (rows.getData());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // Pixel (2, 1) starts at (1 * 5 + 2) * 3 = 21.
            const auto* px = p + (y * 5 + x) * 3;
            EXPECT_EQ (px[0], c.getRed());
            EXPECT_EQ (px[1], c.getGreen());
            EXPECT_EQ (px[2], c.getBlue());
        }
    // An image with alpha gives the same rows.
    EXPECT_EQ (compressedRgbRows (pattern (5, 4, juce::Image::ARGB)), compressedRgbRows (image));
}

TEST (ImagePdf, ThreePagesNumberTheirObjectsByThrees)
{
    const auto file = pdfFile();
    std::vector<int> asked;
    // Page p is 2 + p wide, so an image can be traced to its page by its width. The order of the
    // calls is recorded as well: each page is asked for once, from the first to the last.
    ASSERT_TRUE (writeImagePdf (3, [&] (int p) { asked.push_back (p); return pattern (2 + p, 2, juce::Image::RGB); }, file));
    EXPECT_EQ (asked, (std::vector<int> { 0, 1, 2 }));
    const Pdf pdf (file);
    // Page p has the objects 3 + 3p (page), 4 + 3p (contents) and 5 + 3p (image). For the third
    // page these are 9, 10 and 11, and its image is 2 + 2 = 4 wide.
    EXPECT_TRUE (pdf.contains ("/Kids [ 3 0 R 6 0 R 9 0 R ] /Count 3"));
    EXPECT_NE (pdf.object (9).find ("/Im0 11 0 R >> >> /Contents 10 0 R >>"), std::string::npos);
    EXPECT_NE (pdf.object (11).find ("/Width 4 /Height 2"), std::string::npos);
    EXPECT_EQ (pdf.inflated (11).getSize(), (size_t) 4 * 2 * 3);
    // Two objects for the catalog and the page tree, nine for the pages and the free entry 0 make
    // 12.
    EXPECT_TRUE (pdf.contains ("xref\n0 12\n"));
    const auto offsets = pdf.offsets();
    ASSERT_EQ (offsets.size(), 11u);
    for (int i = 0; i < 11; ++i)
        EXPECT_TRUE (pdf.objectAt (offsets[(size_t) i], i + 1)) << i + 1;
}

TEST (ImagePdf, AFailedWriteLeavesThePreviousFile)
{
    struct Case
    {
        const char* name;
        int pages;
        bool renderer;
        int failAt; // the page that has no image; -1 none
    };
    // The third row is the hard one: its first page renders well before the second fails, so by
    // then the write is already under way and the old file must still be whole.
    const Case cases[] = {
        { "no pages", 0, true, -1 },
        { "no renderer", 2, false, -1 },
        { "the second page has no image", 3, true, 1 },
        { "the first page has no image", 1, true, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = pdfFile ("score.pdf");
        file.replaceWithText ("the last good PDF");
        // Stays empty in the "no renderer" row. Calling an empty std::function throws, so the
        // writer has to check it first and return false.
        std::function<juce::Image (int)> render;
        if (c.renderer)
            render = [&] (int p) { return p == c.failAt ? juce::Image() : pattern (3, 3, juce::Image::RGB); };
        EXPECT_FALSE (writeImagePdf (c.pages, render, file));
        EXPECT_EQ (file.loadFileAsString(), "the last good PDF");
        // Counted without and then with hidden files: score.pdf must be alone in its folder either
        // way, so a hidden temporary file is noticed too.
        EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
        EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << "no temporary file left";
    }
    // A target inside a path that is a file.
    const auto blocker = test::makeTempFolder ("pdf").getChildFile ("songs");
    blocker.replaceWithText ("not a folder");
    EXPECT_FALSE (writeImagePdf (1, [] (int) { return pattern (2, 2, juce::Image::RGB); }, blocker.getChildFile ("x_score.pdf")));
    EXPECT_EQ (blocker.loadFileAsString(), "not a folder");
}

TEST_F (PageFixture, TheScoreExportsAsA4PagesAndThePageComesBackAsItWas)
{
    // This switch turns on the [pdf] lines on stdout that the test captures.
    test::ScopedEnv on ("MIVODAW_SCORE_PDF", "1");
    // Known screen values, set before the export so that their return can be checked afterwards.
    page->fitToDesk = false;
    page->staffSpace = 5.0f;
    page->scrollY = 30.0;
    paintPage();
    const auto file = pdfFile ("demo_track_score.pdf");
    testing::internal::CaptureStdout();
    ASSERT_TRUE (page->exportPdf (file));
    const auto out = juce::String (testing::internal::GetCapturedStdout());
    juce::StringArray lines;
    lines.addLines (out.trim());
    ASSERT_GE (lines.size(), 1);
    EXPECT_TRUE (lines[0].startsWith ("[pdf] S=10.0 systems=")) << out; // twice the screen's 5
    const Pdf pdf (file);
    // stoi reads the digits after "/Count " and stops at the space.
    const int pages = std::stoi (pdf.text.substr (pdf.text.find ("/Count ") + 7, 4));
    EXPECT_GE (pages, 1);
    // A4 at 300 dots per inch.
    EXPECT_NE (pdf.object (5).find ("/Width 2480 /Height 3508"), std::string::npos);
    EXPECT_EQ (pdf.inflated (5).getSize(), (size_t) 2480 * 3508 * 3);
    // The export borrows the page's own state to lay out at print size. It has to give back the
    // size, the scroll, the printing flag and the width override, and to leave the layout marked
    // dirty so that the next paint does not reuse the print layout.
    EXPECT_FLOAT_EQ (page->staffSpace, 5.0f);
    EXPECT_DOUBLE_EQ (page->scrollY, 30.0);
    EXPECT_FALSE (page->printing);
    EXPECT_EQ (page->viewWidthOverride, 0);
    EXPECT_TRUE (page->layoutDirty);

    // A small screen size starts the print at 8.
    page->staffSpace = 3.2f;
    testing::internal::CaptureStdout();
    ASSERT_TRUE (page->exportPdf (file));
    EXPECT_TRUE (juce::String (testing::internal::GetCapturedStdout()).startsWith ("[pdf] S=8.0 "));

    // THE CHART: measured, then cut into pages of 1504.
    page->chartMode = true;
    testing::internal::CaptureStdout();
    ASSERT_TRUE (page->exportPdf (file));
    const auto chartLine = juce::String (testing::internal::GetCapturedStdout()).trim();
    // The count is derived from the chart height that the export has just measured, so the printed
    // line and the page state must agree.
    EXPECT_TRUE (chartLine.startsWith ("[pdf] chart pages=" + juce::String (score::chartPageCount (page->chartHeight)) + " chartH="))
        << chartLine;
    EXPECT_TRUE (Pdf (file).contains ("/Count 1 >>"));

    // Without the switch nothing is printed; without a song nothing is written.
    test::ScopedEnv off ("MIVODAW_SCORE_PDF", nullptr);
    testing::internal::CaptureStdout();
    // The printing of the line is optional, the export is not: it still succeeds with the switch
    // off.
    EXPECT_TRUE (page->exportPdf (file));
    EXPECT_TRUE (juce::String (testing::internal::GetCapturedStdout()).isEmpty());
    page->song = nullptr;
    const auto none = pdfFile ("none.pdf");
    EXPECT_FALSE (page->exportPdf (none));
    EXPECT_FALSE (none.exists());
}

TEST_F (PageFixture, TheDemoSongAsAPdfThatAReaderTurnsIntoStaffLines)
{
    // With the variable set the PDF goes to that folder under a fixed name; otherwise it goes to a
    // temporary one.
    auto dir = juce::SystemStats::getEnvironmentVariable ("MIVODAW_SHOT_DIR", {});
    const auto file = dir.isNotEmpty() ? juce::File (dir).getChildFile ("score_demo.pdf") : pdfFile ("score_demo.pdf");
    paintPage();
    ASSERT_TRUE (page->exportPdf (file));
    const auto reader = juce::File ("/usr/bin/pdftoppm");
    // The test is skipped only after the export has been checked, so a machine without the reader
    // still covers the writing.
    if (! reader.existsAsFile())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const auto prefix = test::makeTempFolder ("ppm").getChildFile ("page");
    juce::ChildProcess run;
    // Passing the arguments as an array keeps paths with spaces whole. The prefix is a file name
    // stem to which the reader adds the page number and .png, hence the pattern used to find the
    // images.
    ASSERT_TRUE (run.start (juce::StringArray { reader.getFullPathName(), "-r", "100", "-png", file.getFullPathName(), prefix.getFullPathName() }));
    ASSERT_TRUE (run.waitForProcessToFinish (60000));
    ASSERT_EQ (run.getExitCode(), 0u);
    const auto pngs = prefix.getParentDirectory().findChildFiles (juce::File::findFiles, false, "page*.png");
    ASSERT_GE (pngs.size(), 1);
    for (const auto& png : pngs)
    {
        SCOPED_TRACE (png.getFileName().toStdString());
        const auto image = juce::ImageFileFormat::loadFrom (png);
        ASSERT_TRUE (image.isValid());
        EXPECT_NEAR (image.getWidth(), 827, 2); // A4 at 100 dpi
        EXPECT_NEAR (image.getHeight(), 1169, 2);
        // Staff lines: rows darker than the paper across most of the staves' width.
        int lineRows = 0;
        // A row counts when more than half of its pixels are darker than 0.85, at a width of 827
        // at least 414 of them. Notes and text are too narrow for that, while staff lines run
        // across the page.
        for (int y = 0; y < image.getHeight(); ++y)
        {
            int dark = 0;
            for (int x = 0; x < image.getWidth(); ++x)
                dark += image.getPixelAt (x, y).getBrightness() < 0.85f ? 1 : 0;
            lineRows += dark > image.getWidth() / 2 ? 1 : 0;
        }
        // Ten rows are the lines of two staves.
        EXPECT_GE (lineRows, 10);
    }
}
