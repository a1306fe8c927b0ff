/*
 * Presents the pending round as letter cells, verdict buttons and a words editor, and runs the
 * ledger tool to record the ruling. A two-second timer drives it: when idle it looks for another
 * round, and while the tool runs it waits for the end, reports the answer and looks again. The
 * `engraving` flag marks that wait and blocks clicks and a second ruling until the timer clears
 * it. Painting, clicking and placing the editor each compute the layout from the current bounds
 * and letter count, so they agree without a stored copy.
 */
#include "ears/RoundStrip.h"
#include "ears/RoundModel.h"
#include "theme/Fonts.h"
#include "theme/Painters.h"
#include "theme/Palette.h"
#include "theme/Plates.h"
#include <cstdlib>

using namespace mivodaw;

namespace
{
// The tool's answer is one line; a runaway tool's output is read only this far from its end.
constexpr juce::int64 answerTailBytes = 64 * 1024;

juce::String ledgerAnswerTail (const juce::File& file)
{
    juce::FileInputStream in (file);
    // An unreadable answer counts as no output, and engraveAnswerLine then goes by the exit code.
    if (! in.openedOk())
        return {};
    const auto size = in.getTotalLength();
    // The answer is the last line, so it is the beginning of a long output that is left out; a
    // file below 64 KiB is read from 0.
    in.setPosition (std::max<juce::int64> (0, size - answerTailBytes));
    return in.readEntireStreamAsString();
}

void outlineRoundBox (juce::Graphics& g, juce::Colour colour, juce::Rectangle<int> box)
{
    g.setColour (colour);
    g.drawRoundedRectangle (box.toFloat(), 6.0f, 1.1f);
}

void fillRoundPlayMark (juce::Graphics& g, juce::Colour colour, juce::Rectangle<int> area)
{
    const auto c = area.toFloat().getCentre();
    // Half the triangle's height, at most 5 pixels. A cell squeezed to almost nothing gets no mark
    // at all.
    const float s = std::min (5.0f, std::min ((float) area.getWidth(), (float) area.getHeight()) * 0.5f);
    if (s <= 0.5f)
        return;
    juce::Path p;
    p.addTriangle (c.x - s * 0.6f, c.y - s, c.x - s * 0.6f, c.y + s, c.x + s * 0.8f, c.y);
    g.setColour (colour);
    g.fillPath (p);
}

void fillRoundCrown (juce::Graphics& g, juce::Colour colour, juce::Rectangle<int> area)
{
    const float r = std::min (6.0f, std::min ((float) area.getWidth(), (float) area.getHeight()) * 0.5f);
    if (r <= 0.5f)
        return;
    juce::Path p;
    p.addStar (area.toFloat().getCentre(), 5, r * 0.45f, r, 0.0f);
    g.setColour (colour);
    g.fillPath (p);
}
} // namespace

RoundStrip::RoundStrip (const juce::File& projectRoot) : root (projectRoot), pick ("none")
{
    setName ("roundStrip");
    words.setFont (theme::fontOf (13.0f));
    words.setTextToShowWhenEmpty ("his words, verbatim (optional for prefer)", theme::textFaint);
    words.setTitle ("His words, verbatim");
    words.setDescription ("the ear ledger's words: what he said about this round, verbatim, optional for prefer");
    words.setColour (juce::TextEditor::backgroundColourId, theme::base0);
    words.setColour (juce::TextEditor::outlineColourId, theme::base7);
    words.setColour (juce::TextEditor::textColourId, theme::text);
    // Added hidden: resized() shows the editor once there is a round.
    addChildComponent (words);
    startTimer (2000);
    // Looks for a round at once instead of leaving the strip empty until the first tick.
    refreshRound();
}

RoundStrip::~RoundStrip()
{
    stopTimer();
    // The ruling goes on being written; its answer file is the system's temporary folder's to clear.
    if (engraving && ledgerProcess.isRunning())
        ledgerProcess.release();
    else
        dropLedgerOutput();
}

void RoundStrip::dropLedgerOutput()
{
    // The recursive delete takes the answer file's whole folder, so ledgerOutput may only ever
    // name a file inside a folder made for it alone. Clearing it afterwards makes a repeated call
    // do nothing.
    if (ledgerOutput != juce::File())
        ledgerOutput.getParentDirectory().deleteRecursively();
    ledgerOutput = juce::File();
}

void RoundStrip::refreshRound()
{
    const auto places = ears::roundPlaces (root);
    // Taken before the rounds are read, so a change that lands between the two shows up as a
    // different stamp on the next tick.
    const auto stamp = ears::roundStamp (root, places);
    const long long now = juce::Time::currentTimeMillis() * 1000000LL;
    constexpr long long settleNs = 1000000000LL, rereadNs = 30LL * 1000000000LL;
    // Skipping needs all three: an equal stamp, a newest change more than a second older than that
    // stamp, and a last read under 30 seconds ago. A change 0.4 seconds before the stamp is read
    // again, since another could share its timestamp. The 30 seconds catch what the stamp cannot
    // show, such as a mapping file edited in place, which leaves its folder's times alone.
    if (stamp == readStamp && stamp.newestNs + settleNs < readStampTakenNs && now - readStampTakenNs < rereadNs)
        return;
    readStamp = stamp;
    readStampTakenNs = now;
    const auto round = ears::pendingRound (root, places);
    // The same round keeps its crown, verdict and typed words; without this return every reread
    // would wipe them.
    if (round.id == roundId)
        return;
    roundId = round.id;
    letters = round.letters;
    pick = "none";
    verdictKind = ears::verdictPrefer;
    words.clear();
    if (auto* parent = getParentComponent())
        parent->resized();
    // Called directly as well, because a component whose bounds stay the same is not told to
    // resize, and the editor's place and visibility depend on the new round.
    resized();
    repaint();
}

void RoundStrip::engraveVerdict()
{
    // There is one process object and one answer file, so a second ruling has to wait for the
    // first.
    if (roundId.isEmpty() || engraving)
        return;
    auto status = [this] (const juce::String& text)
    {
        if (onStatus)
            onStatus (text);
    };
    // Only this verdict insists on a crown; the other two are sent with "none" as the winner.
    if (verdictKind == ears::verdictWinnerGood && pick == "none")
    {
        status ("crown a letter first - WINNER GOOD needs a winner");
        return;
    }

    const auto args = ears::engraveArguments (ears::roundToolPython (root), root, roundId, pick, verdictKind, words.getText());
    dropLedgerOutput();
    // The answer goes to a file in a folder of our own (made by mkdtemp): no
    // name in the shared temporary folder that another user could place first.
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("mivodaw-ear-ledger-XXXXXX").getFullPathName().toStdString();
    // mkdtemp replaces the X's inside the string itself, so the folder's real name is read back
    // from it. On failure ledgerOutput stays empty and the start below is not attempted.
    if (::mkdtemp (folder.data()) != nullptr)
        ledgerOutput = juce::File (juce::String::fromUTF8 (folder.c_str())).getChildFile ("answer.txt");
    ledgerProcess.keepEmptyArguments = true; // the words may be empty: "--words" keeps its value
    // A program that could not be run at all ends at once with 127; a tool
    // file that is not there is no ledger either.
    const bool started = root.getChildFile ("tools/ear_ledger.py").existsAsFile() && ledgerOutput != juce::File()
                         && ledgerProcess.start (args, base::ChildProcess::Output::fileTruncated, ledgerOutput)
                         && (ledgerProcess.isRunning() || ledgerProcess.exitCode() != 127);
    if (! started)
    {
        dropLedgerOutput();
        status ("could not spawn ear_ledger - ruling NOT engraved");
        return;
    }
    // A tool that has already ended with a code other than 127 also gets here; the next tick
    // reports its answer like any other.
    engraving = true;
    status ("engraving his ruling on " + roundId + " (measures + embeds ride)...");
    repaint();
}

void RoundStrip::timerCallback()
{
    if (! engraving)
    {
        refreshRound();
        return;
    }
    if (ledgerProcess.isRunning())
        return;
    // The answer has to be read before dropLedgerOutput deletes the file.
    const auto output = ledgerAnswerTail (ledgerOutput);
    const int exitCode = ledgerProcess.exitCode();
    dropLedgerOutput();
    engraving = false;
    if (onStatus)
        onStatus (ears::engraveAnswerLine (output, exitCode));
    repaint();
    // A round the ledger now names gives way to the next one right away. If the ruling was not
    // written, the round stays with its crown and words and can be engraved again.
    refreshRound();
}

void RoundStrip::resized()
{
    const auto L = ears::layoutRound (getLocalBounds(), letters.size());
    words.setBounds (L.words);
    words.setVisible (roundId.isNotEmpty());
}

void RoundStrip::mouseUp (const juce::MouseEvent& e)
{
    clickAt (e.getPosition());
}

void RoundStrip::clickAt (juce::Point<int> local)
{
    if (roundId.isEmpty() || engraving)
        return;
    const auto L = ears::layoutRound (getLocalBounds(), letters.size());
    // The layout was made for letters.size() cells, so a play or crown index is always valid for
    // `letters`.
    const auto hit = ears::hitRound (L, local.x, local.y);
    switch (hit.kind)
    {
        case ears::RoundHit::crown:
            // A second click on the crowned letter takes the crown away; a click on another letter
            // moves it, so there is at most one.
            pick = pick == letters[hit.index] ? juce::String ("none") : letters[hit.index];
            repaint();
            break;
        case ears::RoundHit::play:
            if (onPlay)
                onPlay (ears::roundTakeFile (root, roundId, letters[hit.index]));
            break;
        case ears::RoundHit::verdict:
            // The buttons stand in the order of RoundVerdict, so the index is the verdict; paint()
            // relies on the same match.
            verdictKind = hit.index;
            repaint();
            break;
        case ears::RoundHit::engrave: engraveVerdict(); break;
        case ears::RoundHit::none: break;
    }
}

void RoundStrip::paint (juce::Graphics& g)
{
    if (roundId.isEmpty())
        return;
    const auto L = ears::layoutRound (getLocalBounds(), letters.size());

    theme::drawRaisedCard (g, theme::base4, L.card.toFloat(), 10.0f, 1.0f);
    g.setColour (theme::violet.withAlpha (0.35f));
    g.drawRoundedRectangle (L.card.toFloat(), 10.0f, 1.0f);

    g.setColour (theme::textDim);
    g.setFont (theme::labelFont (10.0f));
    g.drawText ("HIS EAR", L.title, juce::Justification::centredLeft, true);
    g.setColour (theme::text);
    g.setFont (theme::monoOf (12.0f));
    g.drawText (roundId, L.idText, juce::Justification::centredLeft, true);

    for (int i = 0; i < (int) L.cells.size() && i < letters.size(); ++i)
    {
        const auto box = L.cells[(size_t) i].box;
        // On a narrow strip the last cells can have no width left; nothing is drawn for them.
        if (box.isEmpty())
            continue;
        const bool crowned = letters[i] == pick;
        theme::drawPanelSurface (g, crowned ? theme::base5 : theme::base4, box.toFloat(), 8.0f);
        outlineRoundBox (g, crowned ? theme::green.withAlpha (0.8f) : theme::base7, box);
        const auto parts = ears::roundCellParts (box);
        fillRoundPlayMark (g, theme::textDim, parts.play);
        g.setColour (theme::text);
        g.setFont (theme::fontOf (13.0f, juce::Font::bold));
        g.drawText (letters[i], parts.letter, juce::Justification::centred, true);
        fillRoundCrown (g, crowned ? theme::green : theme::textFaint, parts.star);
    }

    for (int i = 0; i < 3; ++i)
    {
        const auto box = L.verdicts[i].box;
        if (box.isEmpty())
            continue;
        const bool chosen = i == verdictKind;
        theme::drawPanelSurface (g, chosen ? theme::base5 : theme::base4, box.toFloat(), 8.0f);
        outlineRoundBox (g, chosen ? theme::accent : theme::base7, box);
        g.setColour (chosen ? theme::text : theme::textFaint);
        g.setFont (theme::labelFont (9.0f));
        g.drawText (ears::roundVerdictText (i), box, juce::Justification::centred, true);
    }

    const auto box = L.engrave.box;
    if (! box.isEmpty())
    {
        // The button doubles as the progress sign: orange while the tool runs, green when a ruling
        // can be sent.
        const auto ink = engraving ? theme::orange : theme::green;
        theme::drawPanelSurface (g, engraving ? theme::base4 : theme::base5, box.toFloat(), 8.0f);
        outlineRoundBox (g, ink, box);
        g.setColour (ink);
        g.setFont (theme::labelFont (10.0f));
        g.drawText (engraving ? "ENGRAVING" : "ENGRAVE", box, juce::Justification::centred, true);
    }
}
