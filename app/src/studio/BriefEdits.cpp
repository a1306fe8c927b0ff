#include "studio/BriefEdits.h"
#include "agentlink/SectionBriefs.h"

namespace mivodaw::studio
{
void setSectionBrief (SongSession& session, const juce::String& name, const juce::String& text)
{
    if (! session.beginEdit())
        return;
    auto& song = session.song;
    // A fresh object: the undo step may share the old one.
    if (song.extra.getDynamicObject() != nullptr && ! song.extra.isArray())
        song.extra = song.extra.clone();
    const auto status = mivodaw::setSectionBrief (song, name, text);

    session.finishEdit ("brief", { AfterEdit::Save::now, AfterEdit::Engine::none, AfterEdit::Lanes::none });
    session.sectionsChanged();
    session.setStatus (status);
}
} // namespace mivodaw::studio
