// The score page's MIDI, XML and PDF buttons: MIDI and MusicXML leave through
// the exporter tools as connector jobs; the PDF is written by the page itself.
#include "studio/WindowActions.h"
#include "agentlink/SongExports.h"

namespace mivodaw::studio
{
juce::File scorePdfFile (const juce::File& projectRoot, const juce::String& songName)
{
    return projectRoot.getChildFile ("songs").getChildFile (songName + "_score.pdf");
}

void WindowActions::exportScore (const juce::String& format)
{
    traced ("exportScore");
    if (format.isEmpty())
        return; // no button sends an empty word
    auto& session = studio.songSession;
    const auto& root = studio.paths.root;
    const auto notify = [&session] (int level, const juce::String& text)
    {
        if (session.hooks.notify)
            session.hooks.notify (level, text);
    };
    if (format == "pdf")
    {
        session.saveSongAndJournal(); // the page draws the song in the window either way
        const auto file = scorePdfFile (root, session.songName);
        if (writeScorePdf && writeScorePdf (file))
            notify (1, "score PDF -> " + file.getFileName());
        else
            notify (2, "score PDF failed");
        return;
    }
    const auto source = session.prepareExport();
    auto& runner = studio.agent.tools.connectors;
    startExportJob (runner,
                    format == "midi" ? midiExportPlan (root, session.songName, source.songFile)
                                     : exporterPlan (root, session.songName, source.songFile, "musicxml_export.py", ".musicxml", {}),
                    source.scratch);
}
} // namespace mivodaw::studio
