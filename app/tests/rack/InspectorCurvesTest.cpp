// The insert screens: the shelf's magnitude, each kind's caption, stored and
// default parameters, and every screen finite and inside its window for
// hostile values; the limiter's screen asks for the level trace.
#include "rack/InspectorCurves.h"
#include "theme/FilterCurves.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::rack;

namespace
{
// Builds a stored effect from an id and the given parameters alone, so a name left out of the list
// stays absent and makes the reader fall back to its default.
SongFx curveFx (const juce::String& id, std::initializer_list<std::pair<const char*, double>> params = {})
{
    SongFx f;
    f.id = id;
    for (const auto& [k, v] : params)
        f.params[k] = v;
    return f;
}

// Whether anything was drawn outside the screen (it must not be).
bool drawsOutside (const juce::Image& image, juce::Rectangle<int> screen)
{
    // Any alpha above zero counts as drawn, so this works only on an image that started out fully
    // transparent.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (! screen.contains (x, y) && image.getPixelAt (x, y).getAlpha() != 0)
                return true;
    return false;
}
} // namespace

TEST (InspectorCurves, TheShelfsMagnitude)
{
    // With no gain the curve must be flat on both sides of the 250 Hz corner as well as on it.
    for (float f : { 20.0f, 250.0f, 1000.0f, 19000.0f })
        EXPECT_NEAR (biquadMagnitudeDb (false, 0.0f, 250.0f, f), 0.0f, 1e-4f) << f;
    // With false the shelf lifts what lies below its corner: 20 Hz, over three octaves under 250,
    // gets nearly the whole 6 dB, and 10 kHz, over five octaves above, nearly none.
    EXPECT_NEAR (biquadMagnitudeDb (false, 6.0f, 250.0f, 20.0f), 6.0f, 0.3f);
    EXPECT_NEAR (biquadMagnitudeDb (false, 6.0f, 250.0f, 10000.0f), 0.0f, 0.1f);
    // The corner is held to 10..20000 Hz: 5 must give the result of 10, and 30000 that of 20000.
    EXPECT_FLOAT_EQ (biquadMagnitudeDb (true, 6.0f, 5.0f, 100.0f), biquadMagnitudeDb (true, 6.0f, 10.0f, 100.0f));
    EXPECT_FLOAT_EQ (biquadMagnitudeDb (false, -6.0f, 30000.0f, 5000.0f), biquadMagnitudeDb (false, -6.0f, 20000.0f, 5000.0f));
}

TEST (InspectorCurves, CaptionsParametersAndHostileValues)
{
    struct Case
    {
        const char* id;
        const char* caption;
    };
    // The last two rows cover the ids matched by no effect name: the vst3: prefix decides the
    // first, and an unknown effect gets the general caption.
    const Case cases[] {
        { "fx_ms_eq", "EQ" }, { "fx_hipass", "EQ" }, { "fx_bell", "EQ" }, { "fx_deess", "EQ" }, { "fx_match_eq", "EQ" }, { "fx_djfilter", "EQ" },
        { "fx_comp", "KNEE" }, { "fx_gate", "GATE" }, { "fx_multiband", "KNEE" }, { "fx_brickwall", "WALL" }, { "fx_saturate", "DRIVE" },
        { "fx_crush", "BITS" }, { "fx_transient", "HIT" }, { "fx_widen", "WIDTH" }, { "fx_delay", "ECHO" }, { "fx_dubdelay", "ECHO" },
        { "fx_reverb", "TAIL" }, { "fx_pump", "DUCK" }, { "fx_chorus", "LFO" }, { "fx_trim", "LEVEL" }, { "fx_polarity", "PHASE" },
        { "vst3:Space", "VST3" }, { "fx_thing", "EG" },
    };
    std::array<float, 64> levels;
    levels.fill (-100.0f);
    // The 84 x 70 image below leaves 10 px around this screen on each side; less the 4 px allowed
    // for the rim, a ring of 6 px must stay untouched.
    const juce::Rectangle<int> screen (10, 10, 64, 50);
    for (const auto& c : cases)
    {
        // Zero upsets divisions and logarithms, NaN fails every ordered comparison and so can slip
        // through a clamp, and 1e30 fits a float while its square does not.
        for (const double hostile : { 0.0, std::nan (""), 1e30, -1e30 })
        {
            const auto fx = curveFx (c.id, { { "cutoff", hostile }, { "ratio", hostile }, { "gain", hostile }, { "drive", hostile }, { "time", hostile },
                                             { "feedback", hostile }, { "size", hostile }, { "rate", hostile }, { "level", hostile }, { "bits", hostile },
                                             { "knee", hostile }, { "ceiling", hostile }, { "q", hostile }, { "freq", hostile } });
            CurveInputs in;
            // The inputs hold plain pointers to the effect and the levels, so both must outlive
            // the drawing.
            in.entry = &fx;
            in.kind = insertKindOf (fxDisplayName (fx));
            in.accent = juce::Colours::orange;
            in.screen = screen.toFloat();
            in.levels = &levels;
            EXPECT_EQ (curveCaption (in), c.caption) << c.id;
            juce::Image image (juce::Image::ARGB, 84, 70, true);
            juce::Graphics g (image);
            const bool trace = drawCurve (g, in);
            EXPECT_EQ (trace, juce::String (c.caption) == "WALL") << c.id;
            EXPECT_FALSE (drawsOutside (image, screen.expanded (4))) << c.id << " " << hostile; // the inset rim reaches a little out
        }
    }

    // Stored values, live ones first, then the defaults.
    const auto hipass = curveFx ("fx_hipass");
    // Only the entry is set here, with no live plug-in to answer first, so the reader falls
    // through to the song's value and then to the default passed in.
    CurveInputs in;
    in.entry = &hipass;
    EXPECT_EQ (curveParam (in, "cutoff", 80.0f), 80.0f);
    const auto stored = curveFx ("fx_hipass", { { "cutoff", 120.0 } });
    in.entry = &stored;
    EXPECT_EQ (curveParam (in, "cutoff", 80.0f), 120.0f);
    EXPECT_EQ (curveParam (in, "Cutoff", 80.0f), 80.0f) << "the song's names are matched exactly";
    EXPECT_EQ (curveParamNorm (in, "cutoff", 0.25f), 0.25f) << "the normalised reader never looks at the song";
}
