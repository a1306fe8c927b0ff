/*
 * Turns SFZ text into a Program: a list of regions plus notes on what could not be used. A
 * preprocessor removes comments and resolves #define and #include, a tokenizer splits the result
 * into headers and name=value items, and parseSfz collects the items by header level. Opcodes stay
 * raw strings until a region closes; then those of the enclosing levels and its own are applied,
 * in that order, to a fresh Region. An unknown opcode or an unusable region does not stop the
 * parse: it is counted, and parsing goes on.
 */
#include "SfzProgram.h"
#include <algorithm>
#include <map>
#include <numeric>

namespace mivodaw::sfz
{
namespace
{
    using Opcodes = std::vector<std::pair<juce::String, juce::String>>;

    // Runs before the text is split into lines, so a #define or #include inside a comment has no
    // effect.
    juce::String stripComments (const juce::String& text)
    {
        juce::String out;
        out.preallocateBytes (text.getNumBytesAsUTF8());
        auto p = text.getCharPointer();
        while (! p.isEmpty())
        {
            if (*p == '/' && p[1] == '/')
            {
                // Stops in front of the line break and leaves it in the text, because line ends
                // separate directives and end opcode values later on.
                while (! p.isEmpty() && *p != '\n')
                    ++p;
                continue;
            }
            if (*p == '/' && p[1] == '*')
            {
                p += 2;
                while (! p.isEmpty() && ! (*p == '*' && p[1] == '/'))
                    ++p;
                if (! p.isEmpty())
                    p += 2;
                out << ' ';
                continue;
            }
            out << juce::String::charToString (*p);
            ++p;
        }
        return out;
    }

    // One instance serves a whole parse, includes too. A define made in an included file therefore
    // still holds for the lines after the #include, and include paths are resolved from the top
    // file's folder, whichever file names them.
    struct Preprocessor
    {
        std::map<juce::String, juce::String> defines;
        juce::File base;
        juce::StringArray problems;
        int depth = 0;

        // Walks the line once and does not scan inserted values again. A '$' that starts no
        // defined name is copied as it stands.
        juce::String substitute (const juce::String& line) const
        {
            if (! line.containsChar ('$') || defines.empty())
                return line;
            juce::String out;
            for (int i = 0; i < line.length();)
            {
                if (line[i] == '$')
                {
                    // the longest defined name that matches here
                    juce::String best;
                    // A name needs no separator after it, so several may match at one place. With
                    // $A=1 and $A2=7, "$A2" gives 7 and "$A5" gives 15. Taking the first match
                    // instead would turn "$A2" into 12.
                    for (const auto& [name, value] : defines)
                        if (name.length() > best.length() && line.substring (i).startsWith (name))
                            best = name;
                    if (best.isNotEmpty())
                    {
                        out << defines.at (best);
                        i += best.length();
                        continue;
                    }
                }
                out << juce::String::charToString (line[i]);
                ++i;
            }
            return out;
        }

        // Calls itself for an included file, whose expanded text lands where the #include stood. A
        // directive counts only at the start of its line; elsewhere it is treated as plain text.
        juce::String expand (const juce::String& text)
        {
            juce::String out;
            juce::StringArray lines;
            lines.addLines (stripComments (text));
            for (auto line : lines)
            {
                const auto trimmed = line.trim();
                if (trimmed.startsWith ("#define"))
                {
                    auto rest = trimmed.substring (7).trim();
                    const auto name = rest.upToFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf ("\t", false, false).trim();
                    const auto value = rest.substring (name.length()).trim();
                    // The value is resolved now, with the names known so far, since substitute
                    // does not look inside inserted values. After "#define $A 3" and "#define $B
                    // $A6", $B holds "36". A later define of the same name affects the lines after
                    // it; a name without '$' is ignored.
                    if (name.startsWith ("$") && name.length() > 1)
                        defines[name] = substitute (value);
                    continue;
                }
                if (trimmed.startsWith ("#include"))
                {
                    const auto target = trimmed.fromFirstOccurrenceOf ("\"", false, false).upToLastOccurrenceOf ("\"", false, false);
                    const auto file = base.getChildFile (substitute (target));
                    // The depth limit ends a file that includes itself: eight nested includes are
                    // read, and the ninth is reported as a problem instead of recursing further.
                    if (depth < 8 && file.existsAsFile())
                    {
                        ++depth;
                        out << expand (file.loadFileAsString()) << "\n";
                        --depth;
                    }
                    else
                        problems.add ("include not read: " + target);
                    continue;
                }
                out << substitute (line) << "\n";
            }
            return out;
        }
    };

    bool isNameChar (juce::juce_wchar c) { return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_'; }

    // Splits expanded text into (header or opcode) items. A value runs to the
    // next "name=" after white space, the next header, or the end of the line,
    // so sample paths may hold spaces.
    struct Item
    {
        bool isHeader = false;
        juce::String name, value;
    };

    std::vector<Item> tokenize (const juce::String& text)
    {
        std::vector<Item> items;
        const int n = text.length();
        int i = 0;
        // Tells whether a run of name characters followed directly by '=' begins here. It needs at
        // least one name character, so a lone '=' is no opcode.
        auto startsOpcodeAt = [&] (int at)
        {
            int j = at;
            while (j < n && isNameChar (text[j]))
                ++j;
            return j > at && j < n && text[j] == '=';
        };
        while (i < n)
        {
            const auto c = text[i];
            if (juce::CharacterFunctions::isWhitespace (c))
            {
                ++i;
                continue;
            }
            if (c == '<')
            {
                const int close = text.indexOfChar (i, '>');
                // A '<' that is never closed ends the scan; the items found so far are kept.
                if (close < 0)
                    break;
                // Header names are lowered here, so <Region> works like <region>. Opcode names
                // keep their case and must match exactly.
                items.push_back ({ true, text.substring (i + 1, close).trim().toLowerCase(), {} });
                i = close + 1;
                continue;
            }
            if (startsOpcodeAt (i))
            {
                int j = i;
                while (text[j] != '=')
                    ++j;
                Item item;
                item.name = text.substring (i, j);
                int k = j + 1;
                // valueEnd marks the place after the last character that is not white space, while
                // k may already be past trailing spaces.
                int valueEnd = k;
                while (k < n && text[k] != '\n' && text[k] != '\r' && text[k] != '<')
                {
                    if (juce::CharacterFunctions::isWhitespace (text[k]))
                    {
                        // Looks past the gap to decide whether it belongs to the value. In
                        // "sample=Kick 01.wav key=36" the word after the first gap is "01.wav",
                        // where the '.' rules out a name, so the value goes on. After the second
                        // gap "key=" follows, so the value ends as "Kick 01.wav".
                        int w = k;
                        while (w < n && (text[w] == ' ' || text[w] == '\t'))
                            ++w;
                        if (w < n && startsOpcodeAt (w))
                            break;
                        k = w;
                        continue;
                    }
                    ++k;
                    valueEnd = k;
                }
                item.value = text.substring (j + 1, valueEnd).trim();
                items.push_back (item);
                i = k;
                continue;
            }
            // stray text: skip the word
            while (i < n && ! juce::CharacterFunctions::isWhitespace (text[i]))
                ++i;
        }
        return items;
    }

    // Neither conversion can fail: trailing text is ignored and text without a leading number
    // gives 0. "6dB" reads as 6, and an opcode with an unreadable number still counts as known.
    float toFloat (const juce::String& v) { return v.getFloatValue(); }
    int sfzInt (const juce::String& v) { return v.getIntValue(); }

    // Applies one opcode to a region; answers false for an unknown opcode.
    bool applyOpcode (Region& r, const juce::String& name, const juce::String& value, const juce::File& samplesFolder)
    {
        // Called in two ways: parseSfz first tries each opcode on a throwaway Region just for the
        // answer, and later replays the stored ones on the real region. Opcodes act in file order,
        // so the last one to write a field wins.
        if (name == "sample")
        {
            auto path = value.replaceCharacter ('\\', '/');
            r.sample = juce::File::isAbsolutePath (path) ? juce::File (path) : samplesFolder.getChildFile (path);
        }
        else if (name == "lokey") r.loKey = parseNoteValue (value);
        else if (name == "hikey") r.hiKey = parseNoteValue (value);
        else if (name == "key")
        {
            // Sets three fields, so its order relative to pitch_keycenter matters. "key=60
            // pitch_keycenter=48" plays on key 60 with centre 48; the other way round the centre
            // ends up as 60.
            r.loKey = r.hiKey = r.pitchKeycenter = parseNoteValue (value);
        }
        else if (name == "lovel") r.loVel = sfzInt (value);
        else if (name == "hivel") r.hiVel = sfzInt (value);
        else if (name == "pitch_keycenter") r.pitchKeycenter = parseNoteValue (value);
        else if (name == "pitch_keytrack") r.pitchKeytrack = toFloat (value);
        else if (name == "tune" || name == "pitch") r.tune = toFloat (value);
        else if (name == "transpose") r.transpose = sfzInt (value);
        else if (name == "volume" || name == "gain") r.volume = toFloat (value);
        else if (name == "pan") r.pan = juce::jlimit (-100.0f, 100.0f, toFloat (value));
        else if (name == "amp_veltrack") r.ampVeltrack = toFloat (value);
        else if (name == "ampeg_delay") r.ampegDelay = juce::jmax (0.0f, toFloat (value));
        else if (name == "ampeg_attack") r.ampegAttack = juce::jmax (0.0f, toFloat (value));
        else if (name == "ampeg_hold") r.ampegHold = juce::jmax (0.0f, toFloat (value));
        else if (name == "ampeg_decay") r.ampegDecay = juce::jmax (0.0f, toFloat (value));
        else if (name == "ampeg_sustain") r.ampegSustain = juce::jlimit (0.0f, 100.0f, toFloat (value));
        else if (name == "ampeg_release") r.ampegRelease = juce::jmax (0.0f, toFloat (value));
        else if (name == "loop_mode" || name == "loopmode")
        {
            // The match is exact. Another word leaves the mode as it was and answers false, so
            // parseSfz counts the opcode as unknown and drops it, and a value inherited from an
            // outer level stays in force.
            if (value == "no_loop") r.loopMode = LoopMode::noLoop;
            else if (value == "one_shot") r.loopMode = LoopMode::oneShot;
            else if (value == "loop_continuous") r.loopMode = LoopMode::loopContinuous;
            else if (value == "loop_sustain") r.loopMode = LoopMode::loopSustain;
            else return false;
        }
        else if (name == "loop_start" || name == "loopstart") r.loopStart = value.getLargeIntValue();
        else if (name == "loop_end" || name == "loopend") r.loopEnd = value.getLargeIntValue();
        else if (name == "offset") r.offset = juce::jmax ((juce::int64) 0, value.getLargeIntValue());
        else if (name == "end") r.end = value.getLargeIntValue();
        else if (name == "trigger")
        {
            if (value == "attack") r.trigger = Trigger::attack;
            else if (value == "release") r.trigger = Trigger::release;
            else if (value == "first") r.trigger = Trigger::first;
            else if (value == "legato") r.trigger = Trigger::legato;
            else return false;
        }
        else if (name == "output") r.output = juce::jlimit (0, 15, sfzInt (value));
        else if (name == "ampeg_start") r.ampegStart = juce::jlimit (0.0f, 100.0f, toFloat (value));
        else if (name.startsWith ("amp_velcurve_"))
        {
            // The velocity is part of the name: amp_velcurve_64=0.5 stores the point (64, 0.5).
            // The test for an empty suffix is needed because containsOnly accepts an empty string.
            const auto v = name.substring (13);
            if (! v.containsOnly ("0123456789") || v.isEmpty() || v.getIntValue() > 127)
                return false;
            const int vel = v.getIntValue();
            const float g = juce::jlimit (0.0f, 1.0f, toFloat (value));
            auto& c = r.ampVelcurve;
            // Removing an older point first keeps one point per velocity, so a region can override
            // a point from its group. The sort then leaves the curve in rising velocity order.
            c.erase (std::remove_if (c.begin(), c.end(), [vel] (const auto& p) { return p.first == vel; }), c.end());
            c.emplace_back (vel, g);
            std::sort (c.begin(), c.end());
        }
        else if (name == "pitch_veltrack") r.pitchVeltrack = toFloat (value);
        else if (name == "xfin_lokey") r.xfinLokey = parseNoteValue (value);
        else if (name == "xfin_hikey") r.xfinHikey = parseNoteValue (value);
        else if (name == "xfout_lokey") r.xfoutLokey = parseNoteValue (value);
        else if (name == "xfout_hikey") r.xfoutHikey = parseNoteValue (value);
        else if (name == "xfin_lovel") r.xfinLovel = sfzInt (value);
        else if (name == "xfin_hivel") r.xfinHivel = sfzInt (value);
        else if (name == "xfout_lovel") r.xfoutLovel = sfzInt (value);
        else if (name == "xfout_hivel") r.xfoutHivel = sfzInt (value);
        else if (name == "xf_keycurve" || name == "xf_velcurve")
        {
            if (value != "power" && value != "gain")
                return false;
            (name == "xf_keycurve" ? r.xfKeyPower : r.xfVelPower) = value == "power";
        }
        else if (name == "offset_random") r.offsetRandom = juce::jmax ((juce::int64) 0, value.getLargeIntValue());
        else if (name == "delay") r.delay = juce::jmax (0.0f, toFloat (value));
        else if (name == "lorand") r.loRand = toFloat (value);
        else if (name == "hirand") r.hiRand = toFloat (value);
        else if (name == "seq_length") r.seqLength = sfzInt (value);
        else if (name == "seq_position") r.seqPosition = sfzInt (value);
        else if (name == "rt_decay") r.rtDecay = juce::jlimit (0.0f, 200.0f, toFloat (value));
        else if (name == "sw_lokey") r.swLokey = parseNoteValue (value);
        else if (name == "sw_hikey") r.swHikey = parseNoteValue (value);
        else if (name == "sw_last") r.swLast = parseNoteValue (value);
        else if (name == "sw_default") r.swDefault = parseNoteValue (value);
        else if ((name.startsWith ("locc") || name.startsWith ("hicc")) && name.length() > 4 && name.substring (4).containsOnly ("0123456789"))
        {
            const int cc = name.substring (4).getIntValue();
            if (cc > 511)
                return false;
            // locc and hicc of one controller share an entry. A new entry starts as 0..127, so a
            // missing side stays open: locc64=64 alone gives 64..127, and a later hicc64=100
            // narrows the same entry to 64..100.
            auto it = std::find_if (r.ccRanges.begin(), r.ccRanges.end(), [cc] (const CcRange& c) { return c.cc == cc; });
            if (it == r.ccRanges.end())
                it = r.ccRanges.insert (r.ccRanges.end(), CcRange { cc, 0.0f, 127.0f });
            (name.startsWith ("lo") ? it->lo : it->hi) = toFloat (value);
        }
        else if (name == "lochan") r.loChan = juce::jlimit (1, 16, sfzInt (value));
        else if (name == "hichan") r.hiChan = juce::jlimit (1, 16, sfzInt (value));
        else if (name == "lobend") r.loBend = juce::jlimit (-8192, 8192, sfzInt (value));
        else if (name == "hibend") r.hiBend = juce::jlimit (-8192, 8192, sfzInt (value));
        else if (name == "group") r.group = sfzInt (value);
        else if (name == "off_by") r.offBy = sfzInt (value);
        else if (name == "off_mode")
        {
            if (value != "fast" && value != "normal")
                return false;
            r.offFast = value == "fast";
        }
        else if (name == "polyphony") r.polyphony = sfzInt (value);
        else if (name == "note_polyphony") r.notePolyphony = sfzInt (value);
        else if (name == "fil_type" || name == "filtype")
        {
            if (value == "lpf_1p") r.filType = FilterType::lpf1p;
            else if (value == "lpf_2p") r.filType = FilterType::lpf2p;
            else if (value == "hpf_2p") r.filType = FilterType::hpf2p;
            else if (value == "bpf_2p") r.filType = FilterType::bpf2p;
            else return false;
        }
        else if (name == "cutoff") r.cutoff = juce::jmax (0.0f, toFloat (value));
        else if (name == "resonance") r.resonance = juce::jlimit (0.0f, 40.0f, toFloat (value));
        else if (name == "fil_keytrack") r.filKeytrack = juce::jlimit (0.0f, 1200.0f, toFloat (value));
        else if (name == "fil_keycenter") r.filKeycenter = parseNoteValue (value);
        else if (name == "fil_veltrack") r.filVeltrack = juce::jlimit (-9600.0f, 9600.0f, toFloat (value));
        else if (name == "fileg_depth") r.filegDepth = juce::jlimit (-12000.0f, 12000.0f, toFloat (value));
        else if (name == "fileg_delay") r.fileg.delay = juce::jmax (0.0f, toFloat (value));
        else if (name == "fileg_start") r.fileg.start = juce::jlimit (0.0f, 100.0f, toFloat (value));
        else if (name == "fileg_attack") r.fileg.attack = juce::jmax (0.0f, toFloat (value));
        else if (name == "fileg_hold") r.fileg.hold = juce::jmax (0.0f, toFloat (value));
        else if (name == "fileg_decay") r.fileg.decay = juce::jmax (0.0f, toFloat (value));
        else if (name == "fileg_sustain") r.fileg.sustain = juce::jlimit (0.0f, 100.0f, toFloat (value));
        else if (name == "fileg_release") r.fileg.release = juce::jmax (0.0f, toFloat (value));
        else if (name == "bend_up" || name == "bendup") r.bendUp = toFloat (value);
        else if (name == "bend_down" || name == "benddown") r.bendDown = toFloat (value);
        else
            return false;
        return true;
    }

    // An opcode set on a group reaches the check once for each of its regions; dropping repeats
    // keeps one line per distinct problem.
    void note (juce::StringArray& problems, const juce::String& text) { problems.addIfNotAlreadyThere (text); }

    // Clamps what can be clamped; answers false when the region cannot play.
    bool checkRegion (Region& r, juce::StringArray& problems)
    {
        // The length is put right first because it is the upper limit for the position below. With
        // seq_length=0 and seq_position=3, the length becomes 1 and the position is then clamped
        // to 1.
        if (r.seqLength < 1)
        {
            note (problems, "seq_length=" + juce::String (r.seqLength) + " clamped to 1");
            r.seqLength = 1;
        }
        if (r.seqPosition < 1 || r.seqPosition > r.seqLength)
        {
            note (problems, "seq_position=" + juce::String (r.seqPosition) + " clamped to 1.." + juce::String (r.seqLength));
            r.seqPosition = juce::jlimit (1, r.seqLength, r.seqPosition);
        }
        r.loRand = juce::jlimit (0.0f, 1.0f, r.loRand);
        r.hiRand = juce::jlimit (0.0f, 1.0f, r.hiRand);
        // Compared after the clamp: 1.5 and 1.2 both become 1 and the region stays, while
        // lorand=0.6 with hirand=0.4 drops it. This is the one test here that rejects a region.
        if (r.loRand > r.hiRand)
        {
            note (problems, "lorand above hirand: region skipped");
            return false;
        }
        // A negative point counts as not set, so the order is checked only when both are given.
        // Equal points pass.
        if (r.loopStart >= 0 && r.loopEnd >= 0 && r.loopEnd < r.loopStart)
        {
            note (problems, "loop_end before loop_start: the loop is dropped");
            r.loopStart = r.loopEnd = -1;
        }
        // -1 means no limit was set and passes silently; 0 and values below -1 are reported and
        // turned into -1.
        if (r.polyphony < -1 || r.polyphony == 0)
        {
            note (problems, "polyphony=" + juce::String (r.polyphony) + " ignored");
            r.polyphony = -1;
        }
        if (r.notePolyphony < -1 || r.notePolyphony == 0)
        {
            note (problems, "note_polyphony=" + juce::String (r.notePolyphony) + " ignored");
            r.notePolyphony = -1;
        }
        for (auto& c : r.ccRanges)
        {
            // These limits and the key limits below are applied without a problem text.
            c.lo = juce::jlimit (0.0f, 127.0f, c.lo);
            c.hi = juce::jlimit (0.0f, 127.0f, c.hi);
        }
        r.loKey = juce::jlimit (0, 127, r.loKey);
        r.hiKey = juce::jlimit (0, 127, r.hiKey);
        return true;
    }
} // namespace

// Names and counts are parallel arrays, so an index list is sorted and both stay in step. The
// stable sort keeps first-seen order on a tie: a, b, c with counts 1, 3, 3 give "b (3), c (3), a
// (1)". At most ten are listed, and with none the result is empty.
juce::String Program::mostUsedUnknownOpcodes() const
{
    std::vector<size_t> order (unknownCounts.size());
    std::iota (order.begin(), order.end(), size_t { 0 });
    std::stable_sort (order.begin(), order.end(), [this] (size_t a, size_t b) { return unknownCounts[a] > unknownCounts[b]; });
    juce::StringArray parts;
    for (size_t i = 0; i < order.size() && i < 10; ++i)
        parts.add (unknownOpcodes[static_cast<int> (order[i])] + " (" + juce::String (unknownCounts[order[i]]) + ")");
    return parts.joinIntoString (", ");
}

// Accepts a number or a note name in either case. Text it cannot read gives -1, the same result as
// a written "-1". The result is not limited to 0..127: "g9" gives 127 and "g#9" gives 128, so
// limits are up to the caller.
int parseNoteValue (const juce::String& raw)
{
    const auto text = raw.trim().toLowerCase();
    if (text.isEmpty())
        return -1;
    if (juce::CharacterFunctions::isDigit (text[0]) || text[0] == '-')
        return text.getIntValue();
    static const int steps[] = { 9, 11, 0, 2, 4, 5, 7 }; // a b c d e f g
    if (text[0] < 'a' || text[0] > 'g')
        return -1;
    int note = steps[text[0] - 'a'];
    int i = 1;
    // The accidental is looked for after the note letter, so a leading 'b' is the note and a
    // second one is a flat: "b3" is 59 and "bb3" is 58.
    if (i < text.length() && text[i] == '#') { ++note; ++i; }
    else if (i < text.length() && text[i] == 'b') { --note; ++i; }
    // Without this test a bare "c" would read as octave 0, since getIntValue answers 0 for text
    // without digits.
    const auto octave = text.substring (i);
    if (octave.isEmpty() || ! (juce::CharacterFunctions::isDigit (octave[0]) || octave[0] == '-'))
        return -1;
    // Octave -1 starts at note 0, hence the + 1: "c4" is 0 + 5 * 12 = 60, "a4" is 9 + 60 = 69.
    return note + (octave.getIntValue() + 1) * 12;
}

// baseFolder is the root for includes and for relative sample paths. A region stays open until the
// next header or the end of the text, as its opcodes are known only then.
Program parseSfz (const juce::String& text, const juce::File& baseFolder)
{
    Preprocessor pre;
    pre.base = baseFolder;
    const auto expanded = pre.expand (text);

    Program program;
    program.problems = pre.problems;

    Opcodes global, master, group, region, control;
    enum class Level { none, control, global, master, group, region, other } level = Level::none;
    bool inRegion = false;
    juce::String defaultPath;

    // Keeps unknownOpcodes and unknownCounts the same length with matching indexes, which
    // mostUsedUnknownOpcodes relies on. unknownOpcodeCount is the sum of the counts.
    auto noteUnknown = [&] (const juce::String& name)
    {
        ++program.unknownOpcodeCount;
        const int at = program.unknownOpcodes.indexOf (name);
        if (at >= 0)
            ++program.unknownCounts[static_cast<size_t> (at)];
        else
        {
            program.unknownOpcodes.add (name);
            program.unknownCounts.push_back (1);
        }
    };

    auto finishRegion = [&]
    {
        // Called at every header, so it must do nothing when no region is open.
        if (! inRegion)
            return;
        inRegion = false;
        Region r;
        // The default_path read so far applies to the whole region, wherever its sample opcode
        // came from. One in a later <control> does not reach back, because that header closes the
        // region first.
        const auto samplesFolder = defaultPath.isEmpty() ? baseFolder : baseFolder.getChildFile (defaultPath.replaceCharacter ('\\', '/'));
        bool hasSample = false;
        // Outer levels come first so that inner ones override them: with volume=-6 in the group
        // and volume=-3 in one region, that region gets -3 and its siblings keep -6.
        for (const auto* layer : { &global, &master, &group, &region })
            for (const auto& [name, value] : *layer)
            {
                applyOpcode (r, name, value, samplesFolder);
                hasSample = hasSample || name == "sample";
            }
        // The sample may come from an outer level, so a region with nothing but a key, or with no
        // opcodes of its own, is still valid under a group that names one.
        if (! hasSample)
        {
            ++program.skippedRegions;
            return;
        }
        if (! checkRegion (r, program.problems))
        {
            ++program.skippedRegions;
            return;
        }
        program.regions.push_back (r);
    };

    for (const auto& item : tokenize (expanded))
    {
        if (item.isHeader)
        {
            // Must run before the clears below, since the open region still needs the opcodes of
            // its global, master and group levels.
            finishRegion();
            // A header also clears the levels inside it, so a new <master> does not pass on the
            // last group's opcodes. <control> clears nothing.
            if (item.name == "control") { level = Level::control; }
            else if (item.name == "global") { level = Level::global; global.clear(); master.clear(); group.clear(); }
            else if (item.name == "master") { level = Level::master; master.clear(); group.clear(); }
            else if (item.name == "group") { level = Level::group; group.clear(); }
            else if (item.name == "region") { level = Level::region; region.clear(); inRegion = true; }
            else level = Level::other; // <curve>, <effect>, <midi>, ...: their opcodes are not used
            continue;
        }
        if (level != Level::control && level != Level::other)
        {
            // Checking here, not at replay, counts an unknown opcode once per place in the text,
            // not once per region that would inherit it. The Region and its sample path are
            // discarded, so baseFolder will do.
            Region probe;
            if (! applyOpcode (probe, item.name, item.value, baseFolder))
            {
                noteUnknown (item.name);
                continue;
            }
        }
        switch (level)
        {
            case Level::control:
                if (item.name == "default_path") defaultPath = item.value;
                else noteUnknown (item.name);
                break;
            case Level::global: global.emplace_back (item.name, item.value); break;
            case Level::master: master.emplace_back (item.name, item.value); break;
            case Level::group: group.emplace_back (item.name, item.value); break;
            case Level::region: region.emplace_back (item.name, item.value); break;
            // Opcodes ahead of the first header act as global ones until a <global> header clears
            // them.
            case Level::none: global.emplace_back (item.name, item.value); break;
            case Level::other: break;
        }
    }
    // No header follows the last region, so without this call it would be lost.
    finishRegion();
    return program;
}

// On false, out is left untouched. True means that the file could be opened, not that it holds a
// playable region: an empty file gives true and a Program without regions. On success the old
// content of out is replaced as a whole.
bool loadSfzFile (const juce::File& file, Program& out)
{
    if (! file.existsAsFile())
        return false;
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;
    out = parseSfz (in.readEntireStreamAsString(), file.getParentDirectory());
    return true;
}
} // namespace mivodaw::sfz
