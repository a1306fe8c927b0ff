/*
 * Reads the chain and gain from the answer, bounds them and words the corrections before the song
 * is touched, then writes both inside one beginEdit/finishEdit pair.
 */
#include "studio/MasterApply.h"
#include "song/SongFile.h"
#include <cmath>

namespace mivodaw::studio
{
AutoMasterApplied applyAutoMaster (SongSession& session, const juce::var& answer)
{
    AutoMasterApplied applied;
    std::vector<SongFx> chain;
    masterListFromVar (answer.getProperty ("master", {}), chain);
    juce::StringArray changed;
    // With 20 entries the first 16 stay, and the note reads "kept the first 16 of 20 master
    // entries".
    if ((int) chain.size() > maxMasterEntries)
    {
        changed.add ("kept the first " + juce::String (maxMasterEntries) + " of " + juce::String ((int) chain.size()) + " master entries");
        chain.resize ((size_t) maxMasterEntries);
    }
    const auto gainVar = answer.getProperty ("masterGainDb", 0.0);
    double gain = gainVar.isDouble() || gainVar.isInt() || gainVar.isInt64() ? (double) gainVar : 0.0;
    // Tested before the range, because NaN compares false with both limits and would slip through.
    // A gain of 20 becomes 12.
    if (! std::isfinite (gain))
    {
        changed.add ("master gain is not a number - 0 dB");
        gain = 0.0;
    }
    else if (gain < minMasterGainDb || gain > maxMasterGainDb)
    {
        gain = juce::jlimit (minMasterGainDb, maxMasterGainDb, gain);
        changed.add ("master gain kept to " + juce::String (gain, 1) + " dB");
    }
    if (! changed.isEmpty())
        applied.correction = "[ui] auto-master: " + changed.joinIntoString ("; ");

    // A refusal leaves the song as it was; the correction is already filled in.
    if (! session.beginEdit())
        return applied;
    applied.applied = true;
    session.song.master = std::move (chain);
    session.song.masterGainDb = gain;
    session.finishEdit ("auto-master", { AfterEdit::Save::now, AfterEdit::Engine::rebuild, AfterEdit::Lanes::rebuild });
    return applied;
}
} // namespace mivodaw::studio
