/*
 * Shows what a tool hears in a piece of audio and turns a press into a seek. The message thread
 * writes a job into the pending fields and wakes the worker, which renders the song first if
 * asked, runs the hearing tool, parses its output and stores the picture, then posts a repaint.
 * The lock guards the picture, the pending job and the pointer to the running process. Each
 * request, reset or sketch raises the generation, and a job stores its picture only if the
 * generation is still the one it started with.
 */
#include "ears/HearStrip.h"
#include "theme/Fonts.h"
#include "theme/Goniometer.h"
#include "theme/FacePicture.h"
#include "theme/Hardware.h"
#include "theme/PaintKey.h"
#include "theme/Palette.h"
#include "theme/WindowBackdrop.h"
#include <cmath>

namespace mivodaw
{
namespace
{
juce::File stripRenderTarget()
{
    // Part of a fresh Uuid is in the name, so strips in one or several running programs do not
    // write over each other's render. The destructor deletes the file.
    return juce::File::getSpecialLocation (juce::File::tempDirectory)
        .getChildFile ("mivodaw_strip_" + juce::Uuid().toString().substring (0, 8) + ".wav");
}
} // namespace

HearStrip::HearStrip() : juce::Thread ("hear"), renderOut (stripRenderTarget())
{
    // The strip's paint kept as one picture, painted again where it asks to
    // be repainted: the jog wheel standing on it repaints a few times a second
    // while the song plays, and copies the strip's pixels under it from there.
    // Keyed by what the paint reads besides what its repaints follow (the
    // playhead repaints its own columns as it moves).
    setCachedComponentImage (new theme::AreaPicture (*this, [this]
    {
        // The worker may be storing a picture, so the key is built under the lock. A finished job
        // does not raise the generation; its new length, tempo and sizes enter the key themselves.
        // The bar map cannot be compared as a function, so its first bar stands in for it.
        const juce::ScopedLock hold (lock);
        theme::PaintKey k;
        k.add (songLengthBeats).add (earsWidth).add (caption).add (windowStart).add (windowEnd).add (durationSeconds)
            .add (tempo).add ((int) grid.size()).add (grid.empty() ? 0 : (int) grid[0].size()).add ((int) onsets.size())
            .add ((double) generation).add (theme::colourSafe).add (beatOfBar ? beatOfBar (1) : -1.0);
        return k.value;
    }));
}

HearStrip::~HearStrip()
{
    // The exit flag goes up before the kill, so the worker, freed from its read, leaves its loop
    // rather than taking another job. The notify ends a wait it may be in, and the file is deleted
    // after the thread has been stopped.
    signalThreadShouldExit();
    {
        const juce::ScopedLock hold (lock);
        killRunning();
    }
    notify();
    stopThread (30000);
    renderOut.deleteFile();
}

// Call with the lock held: the pointer leads to a process on the worker's stack, and the worker
// clears it under the same lock before that process goes out of scope.
void HearStrip::killRunning()
{
    // The tool leads a process group of its own: the renderer or decoder it
    // started ends with it, and the worker's read returns.
    if (running != nullptr)
    {
        running->endGroup (0);
        running->kill();
    }
}

void HearStrip::request (const juce::File& audio, const juce::String& text, const juce::File& projectRoot, double bpm)
{
    // A missing file is ignored without a word: the job under way and the picture on show both
    // stay.
    if (audio.existsAsFile())
        startJob (audio, {}, text, projectRoot, bpm);
}

void HearStrip::requestRender (const juce::File& song, const juce::String& text, const juce::File& projectRoot, double bpm)
{
    // Audio is left empty, which tells the worker to make it from the song first.
    startJob ({}, song, text, projectRoot, bpm);
}

// One job at a time: the running tool is killed and the worker takes the new one.
void HearStrip::startJob (const juce::File& audio, const juce::File& song, const juce::String& text, const juce::File& projectRoot, double bpm)
{
    {
        // All fields of a job change under one hold of the lock, so the worker cannot pick up one
        // request's file with another's tempo. The generation rises in the same hold as the kill,
        // so the worker whose tool was ended finds its job stale.
        const juce::ScopedLock hold (lock);
        pendingAudio = audio;
        pendingSong = song;
        requestBpm = bpm;
        root = projectRoot;
        caption = text;
        ++generation;
        killRunning();
    }
    // The thread starts with the first job, so a strip that is never asked for anything has none.
    if (! isThreadRunning())
        startThread();
    notify();
}

void HearStrip::reset (const juce::String& text)
{
    {
        const juce::ScopedLock hold (lock);
        grid.clear();
        onsets.clear();
        durationSeconds = 0.0;
        tempo = 0.0;
        caption = text;
        pendingAudio = juce::File();
        pendingSong = juce::File();
        // Below 0 means no visible window: the playhead is then placed over the whole length.
        windowStart = windowEnd = -1.0;
        ++generation;
        killRunning();
    }
    repaint();
}

void HearStrip::setSketch (std::vector<std::vector<int>> levels, std::vector<int> onsetLevels, double seconds, double bpm,
                           const juce::String& text)
{
    {
        const juce::ScopedLock hold (lock);
        grid = std::move (levels);
        onsets = std::move (onsetLevels);
        durationSeconds = seconds;
        tempo = bpm;
        caption = text;
        pendingAudio = juce::File();
        // A job that was already running now fails the generation check and cannot overwrite the
        // sketch.
        ++generation;
        killRunning();
    }
    repaint();
}

bool HearStrip::hasPicture() const
{
    const juce::ScopedLock hold (lock);
    return ! grid.empty();
}

void HearStrip::setPlayhead (double fraction)
{
    const double old = playhead;
    playhead = fraction;
    // Two narrow bands are repainted, the old place and the new, instead of the whole strip. An
    // empty strip draws no playhead, so there the position is just remembered.
    if (old != fraction && hasPicture())
        for (const auto& strip : ears::hearPlayheadStrips (old, fraction, getWidth(), getHeight(), earsWidth, windowStart, windowEnd))
            repaint (strip);
}

[[gnu::hot]] void HearStrip::follow (double L, bool playing, double beat)
{
    // A length of half a beat or less is no song and leaves the last known one in place;
    // differences under a millionth of a beat are rounding.
    if (L > 0.5 && std::abs (songLengthBeats - L) >= 1.0e-6)
    {
        setSongLength (L);
        repaint();
    }
    // A stopped song hides the playhead with -1. While playing, beat 8 of 32 is 0.25, and a beat
    // past the end stays at 1.
    const double fraction = playing && L > 0.5 ? juce::jlimit (0.0, 1.0, beat / L) : -1.0;
    const double old = playhead;
    // Steps too small to see are skipped: 0.0005 is half a pixel in a span of 1000. The comparison
    // is with the last position set, so slow movement adds up until it shows.
    if ((fraction < 0.0 && old < 0.0) || std::abs (fraction - old) < 0.0005)
        return;
    setPlayhead (fraction);
}

void HearStrip::followCanvas (double L, std::pair<double, double> shownWindow)
{
    const auto moved = [] (double a, double b, double eps) { return std::abs (a - b) >= eps; };
    if (L > 0.5 && moved (songLengthBeats, L, 1.0e-6))
    {
        setSongLength (L);
        repaint();
    }
    // The window changes where the playhead stands without moving its fraction, so the narrow
    // bands of setPlayhead would miss it and the whole strip is repainted.
    if (moved (windowStart, shownWindow.first, 0.0005) || moved (windowEnd, shownWindow.second, 0.0005))
    {
        setVisibleWindow (shownWindow.first, shownWindow.second);
        repaint();
    }
}

//==============================================================================
void HearStrip::run()
{
    while (! threadShouldExit())
    {
        bool worked = false;
        try
        {
            worked = runOneJob();
        }
        catch (...)
        {
            {
                // The exception has unwound runTool and destroyed its process, so the pointer must
                // be cleared before the message thread can try to kill through it. The job was
                // already taken out of the pending fields and is not tried again.
                const juce::ScopedLock hold (lock);
                running = nullptr;
            }
            wait (200);
            continue;
        }
        // After a job the loop looks for the next one at once; with nothing to do it sleeps until
        // notify wakes it or the time is up.
        if (! worked)
            wait (300);
    }
}

bool HearStrip::jobIsStale (juce::int64 job)
{
    const juce::ScopedLock hold (lock);
    return generation != job;
}

bool HearStrip::runOneJob()
{
    juce::File audio, song, jobRoot;
    double bpm = 0.0;
    juce::int64 job = 0;
    {
        // Copying and clearing in one step means a job runs once, and a request that comes in
        // later stays pending for the next round.
        const juce::ScopedLock hold (lock);
        audio = pendingAudio;
        song = pendingSong;
        bpm = requestBpm;
        job = generation;
        jobRoot = root;
        pendingAudio = juce::File();
        pendingSong = juce::File();
    }
    if (audio == juce::File() && song == juce::File())
        return false;

    const auto base = jobRoot.isDirectory() ? jobRoot : juce::File::getCurrentWorkingDirectory();
    const auto python = ears::toolInterpreter (base);
    if (song != juce::File())
    {
        // The last render is removed first, so that a file found afterwards comes from this run
        // and not from an earlier song.
        renderOut.deleteFile();
        // No output is wanted from the renderer; its result is the file. The true returned on
        // failure means a job was taken, not that it succeeded.
        if (! runTool (ears::renderArguments (python, base, song, renderOut), job, nullptr))
            return true;
        if (! renderOut.existsAsFile() || jobIsStale (job))
            return true;
        // From here a rendered song goes the same way as audio that was handed in.
        audio = renderOut;
    }

    juce::String output;
    if (! runTool (ears::hearArguments (python, base, audio, bpm), job, &output))
        return true;
    auto heard = ears::parseHearOutput (output);
    if (! heard)
        return true; // no picture in it: the strip keeps what it shows

    bool stored = false;
    {
        const juce::ScopedLock hold (lock);
        // Check and store share one hold of the lock; released between them, a reset could slip in
        // and the old song's picture would land on the new one.
        if (generation == job)
        {
            grid = std::move (heard->grid);
            onsets = std::move (heard->onsets);
            durationSeconds = heard->durationSeconds;
            tempo = heard->tempo;
            stored = true;
        }
    }
    // Components are repainted on the message thread, so the call is posted there. The strip may
    // be gone by the time it runs, and the weak reference then gives null.
    if (stored)
        juce::MessageManager::callAsync ([strip = juce::WeakReference<HearStrip> (this)]
        {
            if (auto* s = strip.get())
                s->repaint();
        });
    return true;
}

bool HearStrip::runTool (const juce::StringArray& argv, juce::int64 job, juce::String* output)
{
    // The process lives on this stack frame, so the shared pointer to it has to be cleared before
    // each return that follows its setting.
    base::ChildProcess process;
    process.ownGroup = true;
    {
        // Started under the lock, so a kill from the message thread never
        // meets a half-started process.
        const juce::ScopedLock hold (lock);
        // The job may have been replaced since it was taken, or while an earlier tool ran; then no
        // process is started at all.
        if (generation != job)
            return false;
        if (! process.start (argv))
            return false;
        running = &process;
    }

    juce::MemoryOutputStream text;
    bool tooMuch = false;
    std::vector<char> buffer (65536);
    for (;;)
    {
        const int n = process.readAvailable (buffer.data(), (int) buffer.size(), 50);
        if (n < 0)
            break;
        if (n > 0)
        {
            // Unwanted output is still read: a tool whose pipe fills up would block on its next
            // write and not finish.
            if (output == nullptr)
                continue;
            // Tested before the write, so the text stays within the cap. Output cut short would
            // not parse as a whole object, so the job is given up instead.
            if (text.getDataSize() + (std::size_t) n > ears::hearOutputCap)
            {
                tooMuch = true;
                break;
            }
            text.write (buffer.data(), (std::size_t) n);
            continue;
        }
        // A renderer's child may hold the pipe after its parent was killed:
        // the job's own staleness ends the read too.
        if (threadShouldExit() || jobIsStale (job))
            break;
    }
    {
        const juce::ScopedLock hold (lock);
        // From here a kill from the message thread finds nothing to end, so the code below watches
        // for exit and staleness itself.
        running = nullptr;
    }
    // Leaving the read early may leave the tool or its children running, so the group is ended
    // here before the process object goes.
    if (tooMuch || threadShouldExit() || jobIsStale (job))
    {
        process.endGroup (0);
        process.kill();
        return false;
    }
    // A closed pipe does not mean the process has ended. It gets up to 20 seconds, less if the job
    // goes stale or the thread is to stop.
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    while (process.isRunning() && juce::Time::getMillisecondCounter() < deadline && ! threadShouldExit() && ! jobIsStale (job))
        wait (20);
    if (output != nullptr)
        *output = text.toString();
    // The job may have gone stale during that wait and still return true, which is why runOneJob
    // checks the generation again before it uses a render or stores a picture.
    return true;
}

//==============================================================================
void HearStrip::paintCaption (juce::Graphics& g, float x, float y, float maxWidth, float intensity)
{
    const auto font = theme::labelFont (7.5f);
    // The chip is as wide as its text plus 24 pixels, cut to the room there is.
    const float width = std::min (maxWidth, theme::textWidth (font, caption) + 24.0f);
    if (width <= 0.0f)
        return;
    theme::drawLabelChip (g, theme::violet, { x, y, width, 12.0f }, intensity, 0.0f, caption, font);
}

void HearStrip::paint (juce::Graphics& g)
{
    // An opaque component must fill all its pixels, and the rounded body leaves the corners open,
    // so the backdrop is drawn there first.
    if (isOpaque())
        theme::drawBackdropUnder (g, *this);
    const float x = 0.0f, y = 0.0f, w = (float) getWidth(), h = (float) getHeight();

    const juce::Rectangle<float> body (x + 1.0f, y + 1.0f, std::max (w - 2.0f, 0.0f), std::max (h - 2.0f, 0.0f));
    g.setColour (theme::base0);
    g.fillRoundedRectangle (body, 6.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.35f), 0.0f, y + 1.0f,
                                             juce::Colours::black.withAlpha (0.0f), 0.0f, y + 9.0f, false));
    g.fillRoundedRectangle (body, 6.0f);

    if (w - 6.0f >= 4.0f && h - 6.0f >= 4.0f)
    {
        juce::Graphics::ScopedSaveState state (g);
        const juce::Rectangle<int> grain (2, 2, getWidth() - 6, getHeight() - 6);
        g.reduceClipRegion (grain);
        g.setTiledImageFill (theme::grainTile (theme::violet), grain.getX(), grain.getY(), 0.07f);
        g.fillRect (grain);
    }

    g.setColour (theme::violet.withAlpha (0.18f));
    g.drawRoundedRectangle (x + 1.5f, y + 1.5f, std::max (w - 3.0f, 0.0f), std::max (h - 3.0f, 0.0f), 6.0f, 1.0f);

    // Held to the end of the paint, since the helpers below read the picture without locking; the
    // worker's store waits meanwhile.
    const juce::ScopedLock hold (lock);
    float x0 = x + 6.0f, W = std::max (w - 12.0f, 0.0f);
    const float y0 = y + 4.0f, H = std::max (h - 8.0f, 0.0f);
    const bool panel = earsWidth > 6;
    if (panel)
    {
        // The panel starts at 6 and ends at earsWidth, so the plot begins where timelineLeft says.
        // With earsWidth 90 the panel is 84 wide and x0 becomes 90; the plot, playhead and press
        // then share one span.
        const float p = std::min ((float) (earsWidth - 6), W);
        if (g.getClipBounds().toFloat().intersects (juce::Rectangle<float> (x0, y0, p, H)))
            paintEarsPanel (g, { x0, y0, p, H });
        x0 += p;
        W -= p;
    }
    if (grid.empty())
        paintEmpty (g, x0, y0, W, H, panel);
    else
        paintResult (g, x0, y0, W, H, panel);
}

void HearStrip::paintResult (juce::Graphics& g, float x0, float y0, float W, float H, bool panel)
{
    // Needs a grid with at least one row. The bottom 5 pixels are for onset marks and, without an
    // ears panel, up to 11 at the top for the caption; the bands share what is left.
    const float e = std::min (5.0f, H);
    const float bottom = y0 + H;
    const float onsetTop = bottom - e;
    float R = H - e;
    float top = y0;
    if (! panel)
    {
        const float m = std::min (11.0f, R);
        paintCaption (g, x0, top - 1.0f, W, 0.14f);
        top += m;
        R -= m;
    }
    const float r = R / (float) grid.size();
    // Row 0 sets the number of columns; cells that a longer row has beyond it are not drawn.
    const int C = (int) grid[0].size();
    const auto xs = ears::columnBoundaries (C, { songLengthBeats, secondsToBeats, durationSeconds }, x0, W);
    // Columns outside the timeline or the region being repainted (a playhead
    // band) are skipped before any drawing work.
    const auto clip = g.getClipBounds();
    const float from = std::max (x0, (float) clip.getX()), to = std::min (x0 + W, (float) clip.getRight());
    const auto visible = [&] (int k) { return xs[(std::size_t) k + 1] > from && xs[(std::size_t) k] < to; };

    // One list per level: nine fills however many cells there are.
    std::array<juce::RectangleList<float>, 10> cells;
    for (std::size_t i = 0; i < grid.size(); ++i)
    {
        const auto& row = grid[i];
        // Rows are stacked upward from the bottom: with 8 rows in 40 pixels, row 0 begins 35
        // pixels down and row 7 at the top.
        const float cellTop = (top + R) - (float) (i + 1) * r;
        const int n = std::min (C, (int) row.size()); // cells past a short row's end are empty
        for (int k = 0; k < n; ++k)
        {
            const int v = row[(std::size_t) k];
            if (v <= 0 || ! visible (k))
                continue;
            const float left = xs[(std::size_t) k], right = xs[(std::size_t) k + 1];
            // Half a pixel is left between cells, and a very narrow column still keeps half a
            // pixel of width. Levels above 9 are drawn as 9, since a sketch's levels are not
            // clamped when they are set.
            cells[(std::size_t) std::min (v, 9)].addWithoutMerging ({ left, cellTop, std::max (right - left - 0.5f, 0.5f), r - 0.5f });
        }
    }
    for (int v = 1; v <= 9; ++v)
        if (! cells[(std::size_t) v].isEmpty())
        {
            g.setColour (ears::levelColour (v));
            g.fillRectList (cells[(std::size_t) v]);
        }

    juce::RectangleList<float> marks;
    // The onset list may be shorter or longer than the grid is wide; just the columns both have
    // are marked, and of those the ones at level 5 or more.
    const int count = std::min (C, (int) onsets.size());
    for (int k = 0; k < count; ++k)
        if (onsets[(std::size_t) k] > 4 && visible (k))
        {
            const float left = xs[(std::size_t) k], right = xs[(std::size_t) k + 1];
            marks.addWithoutMerging ({ left, onsetTop, std::max (right - left - 0.5f, 0.5f), 4.0f });
        }
    if (! marks.isEmpty())
    {
        g.setColour (juce::Colour (0xffffc24d).withAlpha (0.8f));
        g.fillRectList (marks);
    }

    // Drawn after the cells so that the lines stay visible over loud ones.
    for (const auto& line : ears::barLines (songLengthBeats, beatOfBar, durationSeconds, tempo, x0, W))
    {
        g.setColour (juce::Colours::white.withAlpha (line.strong ? 0.2f : 0.075f));
        g.fillRect ((float) line.x, top, 1.0f, bottom - top);
    }

    if (const auto X = ears::playheadX (playhead, windowStart, windowEnd, earsWidth, getWidth()))
    {
        g.setColour (juce::Colours::white.withAlpha (0.1f));
        g.fillRect (*X - 2.0f, top, 5.0f, bottom - top);
        g.setColour (juce::Colours::white.withAlpha (0.85f));
        // The core is cut to a whole pixel to stay sharp, while the glow around it keeps the exact
        // position.
        g.fillRect ((float) (int) *X, top, 1.0f, bottom - top);
    }
}

void HearStrip::paintEmpty (juce::Graphics& g, float x0, float y0, float W, float H, bool panel)
{
    const int Wi = (int) W, Hi = (int) H;
    for (const auto& cell : ears::placeholderCells (x0, y0, Wi, Hi))
    {
        g.setColour (theme::violet.withAlpha (cell.alpha));
        g.fillRect (cell.area);
    }
    const float e = std::min (5.0f, H);
    g.setColour (theme::violet.withAlpha (0.14f));
    // A thin line stands where the onset marks would be.
    g.fillRect (x0, (y0 + H - e) + 1.5f, W, 1.0f);
    if (panel)
        return;
    if (caption.isNotEmpty())
    {
        paintCaption (g, x0, y0 - 1.0f, W, 0.1f);
        return;
    }
    g.setColour (theme::textFaint.withAlpha (0.8f));
    g.setFont (theme::labelFont (7.5f));
    g.drawText ("EARS", juce::Rectangle<int> (13, 6, std::max (getWidth() - 26, 0), std::max (getHeight() - 12, 0)),
                juce::Justification::topLeft, true);
}

std::uint64_t HearStrip::earsPanelLook() const
{
    const juce::ScopedLock hold (lock);
    // The key covers what the ears panel's look depends on. Of the grid it is enough to know
    // whether there is one, and the playhead is left out because it does not cross the panel.
    return theme::PaintKey().add (getWidth()).add (getHeight()).add (earsWidth).add (isOpaque()).add (caption).add (grid.empty())
        .add (durationSeconds).add (tempo).add (songLengthBeats).add (beatOfBar ? beatOfBar (1) : -1.0).value;
}

void HearStrip::paintEarsPanel (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto font = theme::labelFont (7.5f);
    const float px = area.getX(), py = area.getY(), pw = area.getWidth(), ph = area.getHeight();
    // The top 15 pixels belong to the caption chip and the text starts below them, also when there
    // is no caption.
    const float d = std::min (ph, 15.0f);
    const bool heard = ! grid.empty();
    if (caption.isNotEmpty())
        paintCaption (g, px, py + 1.0f, pw - 6.0f, heard ? 0.14f : 0.1f);
    // With a song length the bars come from the song's map; otherwise the count is 0 and the text
    // falls back on the tempo.
    const auto text = ears::earsPanelText (heard, durationSeconds, tempo, ears::songBarCount (songLengthBeats, beatOfBar));
    g.setColour (theme::textFaint.withAlpha (heard ? 0.8f : 0.55f));
    g.setFont (font);
    g.drawText (text, juce::Rectangle<float> (px + 2.0f, py + d + 1.0f, std::max (pw - 12.0f, 0.0f), std::max (ph - d - 2.0f, 0.0f)),
                juce::Justification::topLeft, true);
}

void HearStrip::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;
    // The seek callbacks run with the lock held. It can be taken again on the same thread, so a
    // callback may call back into the strip, but it must not wait for the worker.
    const juce::ScopedLock hold (lock);
    if (grid.empty())
        return;
    const auto f = ears::seekFraction (e.getPosition().x, earsWidth, getWidth());
    if (! f)
        return;
    // With a known song the press goes out as a beat, 0.25 of 32 beats being beat 8; otherwise as
    // a bare fraction, which the receiver scales by the length it knows.
    if (songLengthBeats > 0.5 && onSeekBeat)
        onSeekBeat (songLengthBeats * *f);
    else if (onSeekFraction)
        onSeekFraction (*f);
}
} // namespace mivodaw
