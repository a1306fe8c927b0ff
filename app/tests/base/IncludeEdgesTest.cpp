// The one-way rule of app/src: every quoted include is checked, when the test
// runs, against the folder table in app/src/FOLDERS.md.
#include "TestSupport.h"
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace mivodaw;

namespace
{
// What parseTable reads from the Markdown table and violations() checks against. The order of
// folders matters, because "everything above" is worked out from the rows read so far.
struct EdgeTable
{
    std::vector<juce::String> folders;                     // in table order
    std::map<juce::String, std::set<juce::String>> allows; // folder -> folders or folder/file headers
    juce::StringArray problems;                            // the table itself is malformed
};

// Returns the text between each pair of backticks and drops what stands outside, such as commas.
// After a backtick that is not closed, the rest of the cell is taken as one name.
juce::StringArray backticked (const juce::String& cell)
{
    juce::StringArray out;
    auto rest = cell;
    while (rest.containsChar ('`'))
    {
        rest = rest.fromFirstOccurrenceOf ("`", false, false);
        out.add (rest.upToFirstOccurrenceOf ("`", false, false));
        rest = rest.fromFirstOccurrenceOf ("`", false, false);
    }
    return out;
}

EdgeTable parseTable (const juce::String& markdown)
{
    EdgeTable table;
    for (auto line : juce::StringArray::fromLines (markdown))
    {
        line = line.trim();
        // Prose around the table does not start with a bar and is passed over, as are the heading
        // row and the rule below it.
        if (! line.startsWith ("|") || line.startsWith ("| folder") || line.startsWith ("| ---"))
            continue;

        // The outer bars are cut off first, so that a row splits into exactly three cells: folder,
        // what it holds, what it may include.
        auto cells = juce::StringArray::fromTokens (line.substring (1, line.length() - 1), "|", "");
        if (cells.size() != 3)
        {
            // A malformed row is kept as a problem, which violations() reports, so a typing
            // mistake in the table fails the test instead of losing a rule.
            table.problems.add ("row without three cells: " + line);
            continue;
        }

        // One row may name several folders, which then share its permissions. Only names ending in
        // a slash count, and the slash is dropped: "chat/" and "lanes/" become chat and lanes.
        juce::StringArray rowFolders;
        for (const auto& name : backticked (cells[0]))
            if (name.endsWithChar ('/'))
                rowFolders.add (name.dropLastCharacters (1));

        std::set<juce::String> allowed;
        const auto mayInclude = cells[2].trim();
        // This must run before the row's own folders are added below, so that the set holds
        // earlier rows only. For a bridge row after base, song, audioengine and plugins it holds
        // those four. A "-" leaves the set empty.
        if (mayInclude == "everything above")
            allowed.insert (table.folders.begin(), table.folders.end());
        else if (mayInclude != "-")
            for (const auto& name : backticked (mayInclude))
                allowed.insert (name);

        for (const auto& f : rowFolders)
        {
            table.folders.push_back (f);
            // A folder named again in a later row takes that row's permissions in place of the
            // earlier ones.
            table.allows[f] = allowed;
        }
    }
    return table;
}

struct IncludeLine
{
    juce::File file;
    int line = 0;
    juce::String text; // the quoted path
};

// Works line by line without a preprocessor: spaces after the # are accepted, both branches of an
// #if count, and a line starting with // does not.
std::vector<IncludeLine> quotedIncludes (const juce::File& file)
{
    std::vector<IncludeLine> out;
    const auto lines = juce::StringArray::fromLines (file.loadFileAsString());
    for (int i = 0; i < lines.size(); ++i)
    {
        const auto t = lines[i].trim();
        if (! t.startsWith ("#") || ! t.substring (1).trimStart().startsWith ("include"))
            continue;
        const auto afterQuote = t.fromFirstOccurrenceOf ("\"", false, false);
        if (afterQuote.isEmpty())
            continue; // <system or library header>
        // The index starts at 0 and reported lines at 1.
        out.push_back ({ file, i + 1, afterQuote.upToFirstOccurrenceOf ("\"", false, false) });
    }
    return out;
}

// The top folder of a file under src ("" for a file directly in src).
juce::String topFolderOf (const juce::File& file, const juce::File& src)
{
    // "plugins/sub/Core.h" gives "plugins", so subfolders share the rules of their top folder.
    const auto relative = file.getRelativePathFrom (src);
    return relative.containsChar ('/') ? relative.upToFirstOccurrenceOf ("/", false, false) : juce::String();
}

struct Edge
{
    juce::String from, to, header; // header: the target relative to src
    juce::String where;            // "folder/File.cpp:12"
};

// Every include of a project file that crosses from one top folder to another.
std::vector<Edge> crossingEdges (const juce::File& src, juce::StringArray& unresolved)
{
    std::vector<Edge> edges;
    for (const auto& entry : juce::RangedDirectoryIterator (src, true, "*.h;*.hpp;*.cpp;*.c", juce::File::findFiles))
    {
        const auto file = entry.getFile();
        const auto from = topFolderOf (file, src);
        for (const auto& inc : quotedIncludes (file))
        {
            // Quoted includes look beside the including file first, then in src.
            auto target = file.getParentDirectory().getChildFile (inc.text);
            if (! target.existsAsFile())
                target = src.getChildFile (inc.text);
            const auto where = file.getRelativePathFrom (src) + ":" + juce::String (inc.line);
            if (! target.existsAsFile())
            {
                // A missing path with a folder in it is reported as a broken project include. A
                // bare file name that is found in neither place is passed over.
                if (inc.text.containsChar ('/'))
                    unresolved.add (where + " includes \"" + inc.text + "\", which is not a file of app/src");
                continue;
            }
            // An include that climbs out of src is not a matter of the folder table.
            if (! target.isAChildOf (src))
                continue;
            const auto to = topFolderOf (target, src);
            // Includes within one top folder are free, so plugins/sub/Core.h may take
            // plugins/Shared.h without a rule.
            if (to != from)
                edges.push_back ({ from, to, target.getRelativePathFrom (src), where });
        }
    }
    return edges;
}

// Searches depth first and returns the first circle met as "a -> b -> a", or an empty text. When
// the search enters a circle from outside, the folders that led there stand at the front of the
// text.
juce::String findCycle (const std::map<juce::String, std::set<juce::String>>& graph)
{
    std::map<juce::String, int> state; // 0 new, 1 on the path, 2 done
    juce::StringArray path;
    std::function<bool (const juce::String&)> visit = [&] (const juce::String& n)
    {
        state[n] = 1;
        path.add (n);
        // A folder that includes no other has no entry in the graph, so it is looked up rather
        // than indexed.
        if (auto it = graph.find (n); it != graph.end())
            for (const auto& m : it->second)
            {
                // Meeting a folder that is still on the path closes a circle. It is added a second
                // time so that the text shows where the circle closes.
                if (state[m] == 1)
                {
                    path.add (m);
                    return true;
                }
                if (state[m] == 0 && visit (m))
                    return true;
            }
        path.removeString (n);
        // All that can be reached from here has been searched without finding a circle, so later
        // starts need not enter this folder again.
        state[n] = 2;
        return false;
    };
    for (const auto& [n, _] : graph)
        if (state[n] == 0 && visit (n))
            return path.joinIntoString (" -> ");
    return {};
}

// Gathers every kind of finding in one list: faults of the table, folders without a row, broken
// includes, forbidden edges and a circle. An empty list means that the rule holds.
juce::StringArray violations (const juce::File& src, const EdgeTable& table)
{
    juce::StringArray out = table.problems;

    // Only the top level is looked at, since subfolders have no rows of their own.
    for (const auto& entry : juce::RangedDirectoryIterator (src, false, "*", juce::File::findDirectories))
        if (table.allows.count (entry.getFile().getFileName()) == 0)
            out.add ("folder " + entry.getFile().getFileName() + "/ is not in the table of FOLDERS.md");

    juce::StringArray unresolved;
    const auto edges = crossingEdges (src, unresolved);
    out.addArray (unresolved);

    std::map<juce::String, std::set<juce::String>> graph;
    for (const auto& e : edges)
    {
        // Edges enter the graph whether allowed or not. A circle can therefore be found even where
        // each of its edges is permitted, for instance through single headers.
        graph[e.from].insert (e.to);
        const auto it = table.allows.find (e.from);
        // A row may allow the whole target folder or just one header, written as in
        // "bridge/BridgeRoutines.h". A folder without a row may include nothing from other
        // folders.
        const bool allowed = it != table.allows.end() && (it->second.count (e.to) > 0 || it->second.count (e.header) > 0);
        if (! allowed)
            out.add (e.where + ": " + (e.from.isEmpty() ? juce::String ("src") : e.from) + "/ may not include " + e.header);
    }

    if (const auto cycle = findCycle (graph); cycle.isNotEmpty())
        out.add ("folders include each other in a circle: " + cycle);
    return out;
}

juce::File sourceFolder() { return test::sourceRoot().getChildFile ("app/src"); }

EdgeTable projectTable() { return parseTable (sourceFolder().getChildFile ("FOLDERS.md").loadFileAsString()); }
} // namespace

TEST (IncludeEdges, EveryIncludeOfTheProgramFollowsTheFolderTable)
{
    const auto table = projectTable();
    // A file that could not be read would give an empty table; this stops the test before at()
    // throws on a missing folder.
    ASSERT_GE (table.folders.size(), 20u) << "FOLDERS.md was not read";
    EXPECT_TRUE (table.allows.at ("base").empty());
    EXPECT_EQ (table.allows.at ("mainwindow").count ("studio"), 1u) << "\"everything above\" takes the rows above";
    EXPECT_EQ (table.allows.at ("mainwindow").count ("rigs"), 0u) << "... and only those";

    const auto found = violations (sourceFolder(), table);
    EXPECT_TRUE (found.isEmpty()) << found.joinIntoString ("\n");
}

TEST (IncludeEdges, ForbiddenEdgesUnknownFoldersAndCirclesAreNamedWithFileAndLine)
{
    const auto src = test::makeTempFolder ("src");
    auto write = [&] (const juce::String& path, const juce::String& text)
    {
        // create() also makes the parent folders, which must exist before the text is written.
        src.getChildFile (path).create();
        src.getChildFile (path).replaceWithText (text);
    };
    write ("base/Low.h", "#pragma once\n");
    write ("song/Song.h", "#pragma once\n#include \"base/Low.h\"\n");
    write ("audioengine/Graph.cpp", "#include \"base/Low.h\"\n\n#include \"song/Song.h\"\n");
    // Both includes stay within plugins, one through the parent folder and one beside the file, so
    // neither may be reported.
    write ("plugins/sub/Core.h", "#include \"../Shared.h\"\n#include \"Local.h\"\n");
    write ("plugins/sub/Local.h", "#pragma once\n");
    write ("plugins/Shared.h", "#include <juce_core/juce_core.h>\n#include \"audioengine/Missing.h\"\n");
    // The first include is allowed by its single-header permission, the second shows that this
    // does not open the rest of bridge, and the third has no permission at all.
    write ("lanes/LanePanel.cpp", "#include \"bridge/BridgeRoutines.h\"\n#include \"bridge/EditDelta.h\"\n#include \"chat/ChatPanel.h\"\n");
    write ("bridge/BridgeRoutines.h", "#pragma once\n");
    write ("bridge/EditDelta.h", "#pragma once\n");
    // Together with the third include of LanePanel.cpp this closes the circle between chat and
    // lanes, although different files are involved.
    write ("chat/ChatPanel.h", "#include \"lanes/LanePanel.h\"\n");
    write ("lanes/LanePanel.h", "#pragma once\n");
    // No row names attic, so the folder itself must be reported although its file includes
    // nothing.
    write ("attic/Old.h", "#pragma once\n");

    const auto table = parseTable ("| folder | holds | may include |\n| --- | --- | --- |\n"
                                   "| `base/` | x | - |\n| `song/` | x | `base` |\n| `audioengine/` | x | `base` |\n"
                                   "| `plugins/` | x | `base`, `audioengine` |\n| `bridge/` | x | everything above |\n"
                                   "| `chat/`, `lanes/` | x | `base`, `bridge/BridgeRoutines.h` |\n");
    // In this tree the search starts its circle at chat, goes on to lanes, tries bridge without
    // result and meets chat again: "chat -> lanes -> chat".
    const auto found = violations (src, table);

    const juce::StringArray expected {
        "folder attic/ is not in the table of FOLDERS.md",
        "plugins/Shared.h:2 includes \"audioengine/Missing.h\", which is not a file of app/src",
        "audioengine/Graph.cpp:3: audioengine/ may not include song/Song.h",
        "lanes/LanePanel.cpp:2: lanes/ may not include bridge/EditDelta.h",
        "lanes/LanePanel.cpp:3: lanes/ may not include chat/ChatPanel.h",
        "chat/ChatPanel.h:1: chat/ may not include lanes/LanePanel.h",
    };
    for (const auto& e : expected)
        EXPECT_TRUE (found.contains (e)) << "missing: " << e << "\nfound:\n" << found.joinIntoString ("\n");

    bool circle = false;
    // Only the two names are asked for, so the test does not depend on which folder the search
    // starts from.
    for (const auto& f : found)
        circle = circle || (f.startsWith ("folders include each other in a circle: ") && f.contains ("chat") && f.contains ("lanes"));
    EXPECT_TRUE (circle) << found.joinIntoString ("\n");
    // The six expected lines and the circle make 7. The exact count shows that permitted includes,
    // such as song taking base, are not reported.
    EXPECT_EQ (found.size(), expected.size() + 1) << found.joinIntoString ("\n");
}
