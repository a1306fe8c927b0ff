// The key path's costs, min and median of 5 runs by the wall clock and by
// processor time, as a share of the 33.3 ms frame:
//   BM_KeyPress        one key press from the window's steps through the
//                      command table's walk to its action (the walk's last
//                      record, ctrl+shift+A, every record bound; the mean of
//                      1,000 presses per run)
//   BM_BuildKeymap     the table's defaults, a dialect and 200 user bindings
//   BM_KeyHelpPaint    a warm paint of the key help over its backdrop at 1920 x 1080
//   bench_keys
#include "BenchFigures.h"
#include "commands/KeyHelpOverlay.h"
#include "commands/KeyPath.h"
#include "studio/KeyMap.h"
#include "theme/MivoLookAndFeel.h"
#include <algorithm>
#include <cstdio>

namespace
{
using mivodaw::bench::frameMs;

// Five runs of fn (each the mean of `repeats` calls): the fastest and the
// median by the wall clock and by this thread's processor time.
template <typename Fn>
mivodaw::bench::Both measure (Fn&& fn, int repeats = 1)
{
    auto both = mivodaw::bench::timedBoth ([&] {
        for (int r = 0; r < repeats; ++r)
            fn();
    });
    for (auto* f : { &both.wall, &both.cpu })
    {
        f->minMs /= repeats;
        f->medianMs /= repeats;
    }
    return both;
}

void report (const char* name, const mivodaw::bench::Both& b)
{
    std::printf ("%-18s wall: min %9.4f ms (%7.3f %%)  median %9.4f ms (%7.3f %%) of the frame\n", name, b.wall.minMs,
                 100.0 * b.wall.minMs / frameMs, b.wall.medianMs, 100.0 * b.wall.medianMs / frameMs);
    std::printf ("%-18s cpu:  min %9.4f ms (%7.3f %%)  median %9.4f ms (%7.3f %%) of the frame\n", "", b.cpu.minMs,
                 100.0 * b.cpu.minMs / frameMs, b.cpu.medianMs, 100.0 * b.cpu.medianMs / frameMs);
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    MivoLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    using namespace mivodaw;

    studio::CommandTable table;
    studio::addDefaultCommands (table);
    int ran = 0;
    for (const auto& c : table.all())
        table.bind (c.id, [&ran] { ++ran; });
    table.setConditionTest (studio::promptUnfocused, [] { return true; });
    table.setConditionTest (studio::rollHidden, [] { return true; });

    commands::WindowKeySteps steps;
    steps.helpShown = steps.veilShown = steps.promptFocused = steps.learnArmed = steps.rollShown = steps.notesSelected = [] { return false; };
    steps.typing = [] (const juce::KeyPress&) { return false; };
    steps.walk = [&table] (const juce::KeyPress& k) { return table.keyPressed (k); };
    const juce::KeyPress last ('A', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0);
    report ("BM_KeyPress", measure ([&] { commands::runWindowKey (last, steps); }, 1000));
    if (ran == 0)
        std::printf ("the key press ran nothing\n");

    // A dialect and 200 user bindings in a scratch folder.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("bench_keys", "");
    folder.createDirectory();
    const auto dialects = folder.getChildFile ("keymaps");
    dialects.createDirectory();
    dialects.getChildFile ("fl.json").replaceWithText (R"({"view.arrange":"F5","view.factory":"F6","view.score":"F7","view.mix":"F9",)"
                                                       R"("transport.loop":"ctrl+L","view.live":"F8"})");
    juce::DynamicObject::Ptr user = new juce::DynamicObject();
    user->setProperty ("_dialect", "fl");
    const char* keys[] { "F2", "F3", "ctrl+F4", "shift+F11", "alt+Q", "ctrl+alt+W", "ctrl+shift+E", "alt+shift+T", "ctrl+1", "alt+9" };
    for (int i = 0; i < 200; ++i)
    {
        // 200 distinct property names: the ids, then names no record has.
        const auto& c = table.all()[(size_t) i % table.all().size()];
        const auto name = i < (int) table.all().size() ? c.id : c.id + "." + juce::String (i);
        user->setProperty (name, keys[i % 10]);
    }
    const auto userFile = folder.getChildFile ("keymap.json");
    userFile.replaceWithText (juce::JSON::toString (juce::var (user.get()), true));
    int lines = 0;
    report ("BM_BuildKeymap", measure ([&] { studio::buildKeymap (table, userFile, dialects, [&lines] (const juce::String&) { ++lines; }); }));

    // The overlay over a frosted backdrop, warm (fonts and glyphs cached by a first paint).
    studio::buildKeymap (table, {}, dialects, {});
    theme::FrostImages frost;
    frost.snapshot = juce::Image (juce::Image::ARGB, 320, 180, true);
    juce::Graphics (frost.snapshot).fillAll (juce::Colour (0xff30343c));
    theme::frostBackdrop (frost, 1920, 1080);
    juce::Image image (juce::Image::ARGB, 1920, 1080, true);
    const auto paint = [&]
    {
        juce::Graphics g (image);
        commands::paintKeyHelp (g, 1920, 1080, table, frost.frost, 1.0f);
    };
    paint();
    report ("BM_KeyHelpPaint", measure (paint));

    folder.deleteRecursively();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    return 0;
}
