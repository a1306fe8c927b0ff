#pragma once
// A roll model under test: its repaints, menus and value editors recorded,
// its callbacks counted, the keys it asks about held by hand; songs and
// notes built in a line; pictures of a roll painted into an image (saved to
// MIVODAW_SHOT_DIR when it is set).
#include "TestSupport.h"
#include "roll/PianoRollEditor.h"
#include "roll/RollPainter.h"
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <set>

namespace mivodaw::test
{
inline SongNote rollNote (double start, double len, int pitch, double vel = 0.8, double chance = 1.0, juce::String tag = {})
{
    return { start, len, pitch, vel, chance, std::move (tag) };
}

// A song of `bars` bars of 4/4 and one track per note list (faust sources
// named "lead", "bass" ...; give a drum source to make a kit track).
inline Song rollSong (double bars, std::vector<std::vector<SongNote>> tracks, juce::String key = {})
{
    Song s;
    s.lengthBars = bars;
    s.key = std::move (key);
    int i = 0;
    for (auto& notes : tracks)
    {
        SongTrack t;
        t.name = "Track " + juce::String (++i);
        t.sourceRef = "supersaw";
        t.notes = std::move (notes);
        s.tracks.push_back (std::move (t));
    }
    return s;
}

struct TestRoll : roll::RollModel
{
    std::vector<juce::Rectangle<int>> repaints;
    std::vector<int> menus, valueEditors;
    std::set<int> keysDown; // B, K as their upper-case codes
    int beforeEdits = 0, notesChanged = 0;
    bool refuseEdits = false; // the owner refuses every edit (a take on the stand)
    std::vector<int> kitChanges;
    std::vector<std::pair<int, int>> previews;
    int previewStops = 0;
    std::vector<std::size_t> proposalClicks;
    juce::StringArray receipts; // op + " " + count + " " + detail

    TestRoll()
    {
        keyHeld = [this] (int code) { return keysDown.count (juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) code)) > 0; };
        onBeforeEdit = [this]
        {
            ++beforeEdits;
            return ! refuseEdits;
        };
        onNotesChanged = [this] { ++notesChanged; };
        onKitTrackChanged = [this] (int t) { kitChanges.push_back (t); };
        onPreviewNote = [this] (int p, int v) { previews.emplace_back (p, v); };
        onPreviewStop = [this] { ++previewStops; };
        onProposalNoteClicked = [this] (std::size_t i) { proposalClicks.push_back (i); };
        onReceipt = [this] (const juce::String& op, int n, const juce::String& detail)
        { receipts.add (op + " " + juce::String (n) + " " + detail); };
    }

    void bind (Song& s, int track = 0, bool ro = false, int w = 704, int h = 400)
    {
        resizedTo (w, h);
        bindTrack (&s, track, ro);
        resizedTo (w, h);
    }

    std::vector<SongNote>& notes() { return song->tracks[(size_t) trackIndex].notes; }
    // The pixel of a beat and of a pitch's row middle.
    int xOf (double beat) const { return (int) std::floor (beatToX (beat)); }
    int yOf (int pitch) const { return (int) (rowHeight() * (float) rowOfPitch[(size_t) pitch] - (float) scrollY + rowHeight() / 2); }
    juce::Point<int> at (double beat, int pitch) const { return { xOf (beat) + 1, yOf (pitch) }; }

    void click (juce::Point<int> p, roll::Pointer mods = {})
    {
        mods.at = p;
        press (mods);
        release();
    }
    void dragFrom (juce::Point<int> from, std::initializer_list<juce::Point<int>> path, roll::Pointer mods = {})
    {
        mods.at = from;
        press (mods);
        for (const auto& p : path)
        {
            mods.at = p;
            drag (mods);
        }
        release();
    }

protected:
    void repaintArea (juce::Rectangle<int> area) override { repaints.push_back (area); }
    void opsMenu (int note) override { menus.push_back (note); }
    void openValueEditor (int chip) override { valueEditors.push_back (chip); }
};

inline roll::Pointer rightButton (bool ctrl = false)
{
    roll::Pointer p;
    p.left = false;
    p.right = true;
    p.ctrl = ctrl;
    return p;
}

inline roll::Pointer leftButton (bool shift = false, bool ctrl = false)
{
    roll::Pointer p;
    p.shift = shift;
    p.ctrl = ctrl;
    return p;
}

// The roll painted at its size; saved as `name` under MIVODAW_SHOT_DIR.
inline juce::Image paintedRoll (roll::RollModel& model, const char* name = nullptr)
{
    juce::Image image (juce::Image::ARGB, std::max (1, model.viewWidth), std::max (1, model.viewHeight), true);
    {
        juce::Graphics g (image);
        roll::paintRoll (g, model);
        roll::paintPocket (g, model);
    }
    if (name != nullptr)
        if (const auto dir = juce::SystemStats::getEnvironmentVariable ("MIVODAW_SHOT_DIR", {}); dir.isNotEmpty())
        {
            const auto file = juce::File (dir).getChildFile (name);
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat().writeImageToStream (image, out);
        }
    return image;
}

inline void saveShot (const juce::Image& image, const char* name)
{
    if (const auto dir = juce::SystemStats::getEnvironmentVariable ("MIVODAW_SHOT_DIR", {}); dir.isNotEmpty())
    {
        const auto file = juce::File (dir).getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
}
} // namespace mivodaw::test
