/*
 * Reads the persona file into a list and shapes that list for the console box and the menu. Both
 * readers end in the overload with a root, where an empty root means that no root check is made.
 * Failures give an empty list, which consolePersonaItems() turns into a single default entry, so
 * its callers always have something to select.
 */
#include "agentlink/Personas.h"
#include "agentlink/ToolJson.h"
#include "base/ProducerFile.h"

namespace mivodaw
{
std::vector<Persona> readPersonas (const juce::File& file, const std::function<void (const juce::String&)>& log)
{
    return readPersonas (file, juce::File(), log);
}

std::vector<Persona> readPersonas (const juce::File& file, const juce::File& root, const std::function<void (const juce::String&)>& log)
{
    std::vector<Persona> out;
    // A file the root's opener refuses has been said by the opener.
    if (! file.existsAsFile() || (root != juce::File() && base::ProducerFile::rootEntryRefusal (file, root).isNotEmpty()))
        return out;
    juce::Result result = juce::Result::ok();
    const auto parsed = base::parseJsonFile (file, root, toolJsonLimits (1 << 20), result);
    if (result.failed())
    {
        // Only a JSON refusal is worth a line; other read failures just give no personas.
        if (base::isJsonRefusal (result) && log)
            log ("[ui] " + file.getFileName() + " ignored - " + result.getErrorMessage());
        return out;
    }
    auto* object = parsed.getDynamicObject();
    if (object == nullptr || parsed.isArray())
        return out;
    for (const auto& property : object->getProperties())
    {
        Persona p;
        p.key = property.name.toString();
        // The key serves as the label until the value supplies one, so a persona whose value is
        // not an object is still listed.
        p.label = p.key;
        const auto& v = property.value;
        if (isJsonObject (v) && ! v.isArray())
        {
            if (v.hasProperty ("label"))
                p.label = v["label"].toString();
            if (v.hasProperty ("desc"))
                p.desc = v["desc"].toString();
        }
        out.push_back (p);
    }
    return out;
}

PersonaItems consolePersonaItems (std::vector<Persona> personas, const juce::String& currentKey)
{
    PersonaItems out;
    out.items = std::move (personas);
    // Ensures that `selected`, which stays 0 when no key matches, is always a valid index.
    if (out.items.empty())
        out.items.push_back ({ "default", "Default", {} });
    for (size_t i = 0; i < out.items.size(); ++i)
        if (out.items[i].key == currentKey)
        {
            out.selected = (int) i;
            break;
        }
    return out;
}

juce::String personaTooltip (const juce::String& desc)
{
    return desc.isEmpty() ? juce::String ("the behavioral contract the producer works under") : desc;
}

juce::String personaMenuText (const Persona& p)
{
    // A longer description is cut at 46 characters with no mark to show it.
    return p.desc.isEmpty() ? p.label : p.label + "  -  " + p.desc.substring (0, 46);
}
} // namespace mivodaw
