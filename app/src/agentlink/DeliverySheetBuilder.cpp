/*
 * Runs the report tool once per platform, turns each usable report into a row and ends the sheet
 * with a line on the AI disclosure. A platform whose tool does not start, or whose output is not a
 * JSON object, is left out; with no rows the result is empty and the disclosure is not looked up.
 * The runs follow one another, so their waits add up: five reports and one disclosure run at the
 * default ten minutes can take an hour.
 */
#include "agentlink/DeliverySheetBuilder.h"
#include "agentlink/ExchangeFolder.h"
#include "agentlink/ToolJson.h"
#include "base/Json.h"

namespace mivodaw
{
namespace
{
// A JSON value as the sheet shows it (true and false as words).
juce::String asText (const juce::var& v)
{
    // var::toString would write a bool as 1 or 0.
    return v.isBool() ? juce::String ((bool) v ? "true" : "false") : v.toString();
}
} // namespace

const juce::StringArray& deliveryPlatforms()
{
    static const juce::StringArray platforms { "spotify", "apple", "youtube", "amazon", "deezer" };
    return platforms;
}

juce::String deliveryRow (const juce::String& platform, const juce::var& report)
{
    juce::String lufsGot, lufsWant, peakGot, peakWant, firstFailure;
    bool failed = false;
    if (auto* checks = report.getProperty ("checks", {}).getArray())
        for (auto& c : *checks)
        {
            const auto name = c.getProperty ("name", {}).toString();
            const auto got = asText (c.getProperty ("got", {})), want = asText (c.getProperty ("want", {}));
            if (name == "lufs")
                lufsGot = got, lufsWant = want;
            else if (name == "true_peak")
                peakGot = got, peakWant = want;
            // Keeps the first failed check alone, for example "lufs -9 (want -14)". A check
            // without "ok" does not count as failed.
            if (! failed && c.hasProperty ("ok") && ! (bool) c["ok"])
            {
                failed = true;
                firstFailure = name + " " + got + " (want " + want + ")";
            }
        }

    // The verdict is the report's own "pass", not worked out from the checks. A report without it
    // reads "FIX: ", with nothing after that if no check failed.
    const bool pass = report.hasProperty ("pass") && (bool) report["pass"];
    // The longest platform name has seven letters, so padding to eight leaves a gap; the "AI"
    // label in disclosureLine has the same width.
    return platform.paddedRight (' ', 8) + lufsGot + " LUFS " + lufsWant + "  " + peakGot + " dBTP " + peakWant + "  "
           + (pass ? juce::String ("OK") : "FIX: " + firstFailure);
}

juce::String disclosureLine (const juce::var& disclosure, bool signedFile)
{
    auto* roles = disclosure.getProperty ("roles", {}).getDynamicObject();
    if (! isJsonObject (disclosure) || roles == nullptr)
        return {};

    juce::String line = "AI      ";
    bool first = true;
    for (auto& p : roles->getProperties())
    {
        auto name = p.name.toString();
        if (name == "instrumental_performances")
            name = "instruments";
        line << (first ? "" : "  ") << name << ":" << asText (p.value);
        first = false;
    }
    if (disclosure.hasProperty ("training_consent"))
        line << "  consent:" << asText (disclosure["training_consent"]);
    line << (signedFile ? "  (signed)" : "  (preview)");
    return line;
}

juce::String buildDeliverySheet (const juce::File& root, const juce::File& wav, CommandRunner& runner, int toolWaitMs)
{
    if (! wav.existsAsFile())
        return {};

    // The project's interpreter, else the system's: a plain install has no
    // virtual environment, and without one no sheet would ever be shown.
    const auto python = pythonExe (root);
    const auto reportTool = root.getChildFile ("tools/master_report.py").getFullPathName();
    juce::String sheet = "DELIVERY SHEET - " + wav.getFileName();
    int rows = 0;
    for (auto& platform : deliveryPlatforms())
    {
        const auto out = runner.run ({ python, reportTool, "--wav", wav.getFullPathName(), "--platform", platform }, toolWaitMs, false);
        // The exit code is not looked at: a tool that ended with an error still gets its row if it
        // printed a JSON object.
        if (! out.started)
            continue;
        const auto report = parseToolJson (out.output);
        if (! isJsonObject (report))
            continue;
        sheet << "\n" << deliveryRow (platform, report);
        ++rows;
    }
    if (rows == 0)
        return {};

    // For "song.wav" this is "song.ai_disclosure.json" in the same folder. If it is absent or does
    // not hold an object, the tool is asked instead.
    const auto disclosureFile = wav.getSiblingFile (wav.getFileNameWithoutExtension() + ".ai_disclosure.json");
    auto disclosure = disclosureFile.existsAsFile() ? base::parseJsonFile (disclosureFile, toolJsonLimits()) : juce::var();
    if (! isJsonObject (disclosure))
    {
        const auto out = runner.run ({ python, root.getChildFile ("tools/ai_disclosure.py").getFullPathName(),
                                       wav.getFileNameWithoutExtension() }, toolWaitMs, false);
        disclosure = out.started ? parseToolJson (out.output) : juce::var();
    }

    const auto line = disclosureLine (disclosure, disclosureFile.existsAsFile());
    if (line.isNotEmpty())
        sheet << "\n" << line;
    return sheet;
}
} // namespace mivodaw
