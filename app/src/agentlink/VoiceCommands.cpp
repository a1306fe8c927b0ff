/*
 * Builds and starts the recorder and speech server commands, and holds the warm-up and
 * message-routing rules. Gathering facts is kept apart from judging them: prewarmFacts() reads the
 * environment and the disk, while shouldPrewarm() looks at nothing but the struct. A recorder
 * command carries its output target along with its arguments, so startRecorder() treats the three
 * capture programs alike.
 */
#include "agentlink/VoiceCommands.h"
#include "base/RootWrites.h"
#include "agentlink/ExchangeFolder.h"
#include "base/Env.h"

namespace mivodaw
{
RecorderCommand voiceRecorderCommand (const juce::File& takeFile, const std::function<bool (const juce::File&)>& existsIn,
                                      const std::function<juce::String()>& findSource)
{
    auto exists = existsIn ? existsIn : [] (const juce::File& f) { return f.existsAsFile(); };
    RecorderCommand c;
    // Each branch must ask for the same format, signed 16-bit little-endian mono at 16000 Hz
    // (32000 bytes a second). The take is raw and has no header to tell a reader otherwise.
    if (exists (juce::File ("/usr/bin/parec")))
    {
        const auto source = findSource ? findSource() : juce::String();
        c.label = "parec" + (source.isNotEmpty() ? " <- " + source : juce::String());
        c.argv = { "/usr/bin/parec", "--format=s16le", "--rate=16000", "--channels=1", "--latency-msec=40" };
        if (source.isNotEmpty())
            c.argv.add ("--device=" + source);
        c.output = base::ChildProcess::Output::fileTruncated;
        c.outputFile = takeFile;
    }
    else if (exists (juce::File ("/usr/bin/arecord")))
    {
        c.label = "arecord";
        c.argv = { "/usr/bin/arecord", "-q", "-t", "raw", "-f", "S16_LE", "-r", "16000", "-c", "1" };
        c.output = base::ChildProcess::Output::fileTruncated;
        c.outputFile = takeFile;
    }
    else
    {
        // The last choice is not checked for existence, so a missing ffmpeg shows up when the
        // process is started.
        c.label = "ffmpeg";
        c.argv = { "ffmpeg", "-nostdin", "-loglevel", "quiet", "-f", "pulse", "-i", "default", "-ac", "1", "-ar", "16000",
                   "-f", "s16le", "-y", takeFile.getFullPathName() };
        c.output = base::ChildProcess::Output::nullDevice;
    }
    return c;
}

bool startRecorder (base::ChildProcess& recorder, const RecorderCommand& c)
{
    return recorder.start (c.argv, c.output, c.outputFile, false);
}

juce::StringArray voiceServerCommand (const juce::File& root, const juce::File& exchangeDir)
{
    return { pythonExe (root), root.getChildFile ("tools/voice_dictate.py").getFullPathName(), "--serve", "--dir",
             exchangeDir.getFullPathName() };
}

juce::String sttIdleSeconds()
{
    return base::envHasText ("MIVODAW_STT_IDLE_S") ? base::envText ("MIVODAW_STT_IDLE_S") : juce::String ("86400");
}

bool startVoiceServer (base::ChildProcess& server, const juce::File& root, const juce::File& exchangeDir)
{
    // False for a server that already runs is not an error: setVoiceMode() uses the result just to
    // choose its message.
    if (server.isRunning() || root == juce::File())
        return false;
    if (! base::makeFolderInRoot (exchangeDir))
        return false;
    server.environment = { "MIVODAW_STT_IDLE_S=" + sttIdleSeconds() };
    return server.start (voiceServerCommand (root, exchangeDir), base::ChildProcess::Output::fileAppended,
                         exchangeDir.getChildFile ("voice_ear.log"))
           && server.pid() > 0;
}

bool shouldPrewarm (const PrewarmFacts& f)
{
    // The order sets the precedence: these three blocks beat a prewarm value of "1", which in turn
    // beats the signs of earlier use. A set value other than "0" or "1" falls through to those
    // signs.
    if (f.rootEmpty || f.voiceOn || f.sandbox)
        return false;
    if (f.prewarmSet && f.prewarm == "0")
        return false;
    if (f.prewarmSet && f.prewarm == "1")
        return true;
    return f.voiceUsed || f.takeLeft;
}

PrewarmFacts prewarmFacts (const juce::File& root, const juce::File& exchangeDir, bool voiceOn)
{
    PrewarmFacts f;
    f.rootEmpty = root == juce::File();
    f.voiceOn = voiceOn;
    f.sandbox = base::envIsSet ("MIVODAW_SANDBOX");
    f.prewarmSet = base::envIsSet ("MIVODAW_STT_PREWARM");
    f.prewarm = base::envText ("MIVODAW_STT_PREWARM");
    f.voiceUsed = juce::File (base::envText ("HOME")).getChildFile (".config/mivodaw/voice_used").existsAsFile();
    f.takeLeft = exchangeDir.getChildFile ("voice_take.raw").existsAsFile();
    return f;
}

VoiceMessageRoute routeVoiceMessage (const juce::String& message)
{
    VoiceMessageRoute r;
    r.shortForm = message.contains ("] ") ? message.fromFirstOccurrenceOf ("] ", false, false) : juce::String();
    // This depends on the wording in VoiceEar::setVoiceMode(); if the phrase changes there, it
    // must change here, or the warming message reaches the transcript.
    r.toTranscript = ! message.contains ("warming the ear");
    return r;
}
} // namespace mivodaw
