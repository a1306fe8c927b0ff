// Forged images through the guarded opener: pixel bombs of every format are
// refused from their header before any decoder sees them, files cut short
// and files that are no image are refused with one line, real images decode
// at their size. Every case runs in a child process bounded by an alarm and
// a memory ceiling, so a decoder that crashes, hangs or asks for gigabytes
// fails the case instead of the run.
#include "ForkSupport.h"
#include "TestSupport.h"
#include "Support/ForgedImages.h"
#include "base/ImageOpener.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

using namespace mivodaw;
using namespace mivodaw::test::forged;

namespace
{
juce::File writeForgedImage (const juce::File& folder, const ForgedImage& f)
{
    const auto file = folder.getChildFile (f.name);
    if (f.bytes.getSize() == 0)
        file.create(); // writing no bytes would delete it
    else
        file.replaceWithData (f.bytes.getData(), f.bytes.getSize());
    return file;
}

// The address space this process has mapped, in bytes (0 when unknown).
rlim_t mappedBytes()
{
    unsigned long long pages = 0;
    if (auto* statm = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (statm, "%llu", &pages) != 1)
            pages = 0;
        std::fclose (statm);
    }
    return (rlim_t) pages * (rlim_t) ::sysconf (_SC_PAGESIZE);
}
} // namespace

class ForgedImageFiles : public ::testing::TestWithParam<size_t>
{
};

TEST_P (ForgedImageFiles, AreRefusedFromTheirHeaderOrDecodedAtTheirSize)
{
    const auto cases = forgedImages();
    const auto& forged = cases[GetParam()];
    const auto file = writeForgedImage (test::makeTempFolder ("images"), forged);

    // Exit codes of the child: 0 refused with a reason, 1 decoded at the
    // header's size, 2 decoded at another size, 3 refused without a reason.
    const int status = test::runInChild ([&]
    {
        // The opener's own worst case is about 320 MB. The ceiling is counted
        // from what the child has mapped already: under AddressSanitizer that
        // is terabytes of reserved shadow, and an absolute ceiling would
        // refuse its first large allocation.
        const rlim_t ceiling = mappedBytes() + ((rlim_t) 1536 << 20);
        const rlimit limit { ceiling, ceiling };
        ::setrlimit (RLIMIT_AS, &limit);
        juce::String why;
        const auto image = base::openImage (file, &why);
        if (! image.isValid())
            ::_exit (why.isNotEmpty() ? 0 : 3);
        ::_exit (image.getWidth() == forged.width && image.getHeight() == forged.height ? 1 : 2);
    }, 20);
    ASSERT_TRUE (WIFEXITED (status)) << forged.name << ": the opener hung or crashed";
    EXPECT_EQ (WEXITSTATUS (status), forged.width > 0 ? 1 : 0) << forged.name;
}

INSTANTIATE_TEST_SUITE_P (Table, ForgedImageFiles, ::testing::Range<size_t> (0, forgedImages().size()),
                          [] (const ::testing::TestParamInfo<size_t>& info)
                          {
                              return juce::String (forgedImages()[info.param].name).replaceCharacter ('.', '_').toStdString();
                          });

TEST (ImageOpener, TheHeaderNamesTheSizeAndTheLimitIsFortyMegapixels)
{
    struct Case
    {
        juce::MemoryBlock bytes;
        const char* format;
        int w, h;
        bool refused;
    } cases[] = {
        { pngClaiming (8000, 5000), "PNG", 8000, 5000, false }, // exactly 40 MP
        { pngClaiming (8001, 5000), "PNG", 8001, 5000, true },
        { jpegClaiming (6000, 4000), "JPEG", 6000, 4000, false },
        { jpegClaiming (10000, 4001), "JPEG", 10000, 4001, true },
        { gifFrameClaiming (300, 200), "GIF", 300, 200, false },
        { gifFrameClaiming (40000, 1001), "GIF", 40000, 1001, true },
    };
    for (const auto& c : cases)
    {
        juce::MemoryInputStream in (c.bytes, false);
        base::ImageHeader h;
        const auto reason = base::readImageHeader (in, h);
        EXPECT_EQ (h.format, c.format);
        EXPECT_EQ (h.width, c.w);
        EXPECT_EQ (h.height, c.h);
        EXPECT_EQ (reason.isNotEmpty(), c.refused) << c.w << "x" << c.h << ": " << reason;
        if (c.refused)
        {
            EXPECT_TRUE (reason.contains ("over the limit of 40 megapixels")) << reason;
        }
    }
}

TEST (ImageOpener, ARefusalNamesTheFileAndTheReasonInOneLine)
{
    const auto folder = test::makeTempFolder ("images");
    const auto bomb = writeForgedImage (folder, { "bomb.png", pngClaiming (100000, 100000) });
    const auto dir = folder.getChildFile ("folder.png");
    dir.createDirectory();
    const auto huge = folder.getChildFile ("huge.png");
    huge.create();
    ASSERT_EQ (::truncate (huge.getFullPathName().toRawUTF8(), (off_t) base::ImageLimits::maxBytes + 1), 0); // sparse

    struct Case
    {
        juce::File file;
        const char* reason;
    } cases[] = {
        { bomb, "100000 x 100000 pixels is over the limit of 40 megapixels" },
        { dir, "is a folder" },
        { folder.getChildFile ("gone.png"), "no such file" },
        { huge, "67108865 bytes is over the limit of 64 MiB" },
    };
    for (const auto& c : cases)
    {
        juce::String why;
        EXPECT_FALSE (base::openImage (c.file, &why).isValid());
        EXPECT_EQ (why, c.reason);
    }
}
// The framework's own PNG, JPEG and GIF loaders crash on files like these
// (a PNG cut anywhere after its header, a JPEG or GIF with a few bytes
// changed); the opener answers each with an image or a refusal.
TEST (ImageOpener, DamagedImagesNeverCrashIt)
{
    juce::Random random (20240601);
    const auto folder = test::makeTempFolder ("damaged");
    const std::pair<const char*, juce::MemoryBlock> seeds[] { { "p.png", realPng (40, 30) }, { "q.png", pngOfType (3, 8, 20, 9) },
                                                              { "j.jpg", realJpeg (40, 30) }, { "g.gif", tinyGif() },
                                                              { "h.gif", gifFrameClaiming (16, 16) } };
    for (const auto& [name, seed] : seeds)
        for (int k = 0; k < 80; ++k)
        {
            auto bytes = seed;
            if (k < 40) // cut short somewhere after the signature
                bytes = cut (seed, (size_t) (8 + random.nextInt ((int) seed.getSize() - 8)));
            else // a few bytes changed past the signature
                for (int n = 0; n < 1 + k % 6; ++n)
                    static_cast<juce::uint8*> (bytes.getData())[8 + random.nextInt ((int) bytes.getSize() - 8)] = (juce::uint8) random.nextInt (256);
            const auto file = folder.getChildFile (name);
            file.replaceWithData (bytes.getData(), bytes.getSize());
            const int status = test::runInChild ([&]
            {
                juce::String why;
                const auto image = base::openImage (file, &why);
                ::_exit (image.isValid() || why.isNotEmpty() ? 0 : 3);
            }, 10);
            ASSERT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << name << " case " << k << " crashed or gave no reason";
        }
}

TEST (ImageOpener, DecodedPixelsAreTheFilesOwn)
{
    const auto folder = test::makeTempFolder ("pixels");
    auto open = [&] (const char* name, const juce::MemoryBlock& bytes)
    {
        const auto file = folder.getChildFile (name);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return base::openImage (file);
    };
    const auto png = open ("o.png", realPng (4, 3));
    ASSERT_TRUE (png.isValid());
    EXPECT_EQ (png.getPixelAt (2, 1), juce::Colours::orange);

    const auto jpeg = open ("o.jpg", realJpeg (16, 16));
    ASSERT_TRUE (jpeg.isValid());
    const auto c = jpeg.getPixelAt (8, 8);
    EXPECT_NEAR (c.getRed(), 255, 6);
    EXPECT_NEAR (c.getGreen(), 165, 6);
    EXPECT_NEAR (c.getBlue(), 0, 6);

    // Palette entry 0 is the transparent one; the rows run 0, 1, 2, 3, 0, ...
    const auto palette = open ("p.png", pngOfType (3, 8, 20, 9));
    ASSERT_TRUE (palette.isValid());
    EXPECT_EQ (palette.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (palette.getPixelAt (1, 0).getAlpha(), 255);

    // The classic GIF's one pixel is its transparent index.
    const auto gif = open ("t.gif", tinyGif());
    ASSERT_TRUE (gif.isValid());
    EXPECT_EQ (gif.getPixelAt (0, 0).getAlpha(), 0);
}
