#include "studio/TuneApply.h"

namespace mivodaw::studio
{
TuneApplied applyTunedClip (SongSession& session, int trackIndex, const juce::String& style, const juce::String& sourceText,
                            const juce::String& tunedName, const juce::String& reportName)
{
    TuneApplied result;
    if (! session.beginEdit()) // one undo takes the tuning back
        return result;
    result.applied = true;
    auto& tracks = session.song.tracks;
    if (! tracks.empty())
    {
        auto& track = tracks[(size_t) juce::jlimit (0, (int) tracks.size() - 1, trackIndex)];
        result.trackName = track.name;
        if (! track.audioClips.empty())
        {
            auto& clip = track.audioClips.front();
            auto* record = new juce::DynamicObject();
            record->setProperty ("style", style);
            record->setProperty ("source", sourceText);
            record->setProperty ("report", "songs/" + reportName);
            clip.tuning = juce::var (record);
            clip.file = "songs/" + tunedName;
            result.clipChanged = true;
        }
    }
    session.finishEdit ("tune", { AfterEdit::Save::now, AfterEdit::Engine::rebuild, AfterEdit::Lanes::rebuild });
    return result;
}

juce::String tunedStatusText (const juce::String& trackName, const juce::var& report)
{
    const auto stats = report.getProperty ("stats", {});
    auto value = [&stats] (const char* key)
    {
        const auto v = stats.getProperty (key, {});
        return v.isVoid() ? juce::String ("0") : v.toString();
    };
    return "tuned " + trackName + ": " + value ("corrected") + "/" + value ("events") + " notes - median " + value ("median_abs_cents_off")
           + "c off - vocoder " + value ("resynth_pct") + "% - undo reverts";
}
} // namespace mivodaw::studio
