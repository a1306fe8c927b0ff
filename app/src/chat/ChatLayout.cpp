// Entry layout: the markdown reader, the word wrapper and each kind's rows
// and height. Text is measured here once; painting draws what is stored.
#include "chat/ChatModel.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"
#include <unordered_map>

namespace
{
using Entry = ChatModel::Entry;
using Row = ChatModel::Row;
using Run = ChatModel::Run;

bool isSpace (juce::juce_wchar c) { return c == ' '; }

// Word widths measured once per font: a conversation repeats its words, and a
// streamed reply or a relayout at a new width measures the same words again.
struct WordWidths
{
    struct Hash
    {
        size_t operator() (const juce::String& s) const noexcept { return (size_t) s.hash(); }
    };
    using Table = std::unordered_map<juce::String, float, Hash>;

    // The table of one font (its face, style, height and kerning).
    static Table& of (const juce::Font& font)
    {
        // The tables sit behind unique_ptr so that their addresses hold while the vector grows. A
        // clear destroys them, so the reference a caller gets is good only until its next call
        // here; the wrapper fetches it afresh for each run.
        static std::vector<std::pair<juce::Font, std::unique_ptr<Table>>> fonts;
        for (auto& f : fonts)
            if (f.first == font)
                return *f.second;
        if (fonts.size() > 64)
            fonts.clear();
        fonts.emplace_back (font, std::make_unique<Table>());
        return *fonts.back().second;
    }

    static float measure (Table& table, const juce::Font& font, const juce::String& word)
    {
        if (auto it = table.find (word); it != table.end())
            return it->second;
        if (table.size() > 100000)
            table.clear();
        const float w = theme::textWidth (font, word);
        table.emplace (word, w);
        return w;
    }
};

// The code points of a text, for scanning by index in constant time.
std::vector<juce::juce_wchar> codePoints (const juce::String& text)
{
    std::vector<juce::juce_wchar> out;
    out.reserve ((size_t) text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        out.push_back (p.getAndAdvance());
    return out;
}

// Takes the half-open range from..to. The vector has no terminating zero, so the length goes along
// with the pointer.
juce::String slice (const std::vector<juce::juce_wchar>& cps, size_t from, size_t to)
{
    if (to <= from)
        return {};
    return juce::String (juce::CharPointer_UTF32 (reinterpret_cast<const juce::CharPointer_UTF32::CharType*> (cps.data() + from)), to - from);
}

// Rows from a list of lines, one font and one row height, a colour per line.
void rowList (Entry& e, const juce::StringArray& lines, const juce::Font& font, float rowHeight,
              const std::vector<juce::Colour>& colours, float startY)
{
    float y = startY;
    for (int i = 0; i < lines.size(); ++i)
    {
        Row row;
        row.y = y;
        row.height = rowHeight;
        // Taken before the line is added, so it is the index of the row's first character in
        // plainText: the lines "ab" and "c" give offsets 0 and 3, the newline counting as one.
        row.charOffset = e.plainText.length();
        const auto& line = lines[i];
        if (line.isNotEmpty())
        {
            Run run;
            run.text = line;
            run.font = font;
            run.colour = colours[(size_t) i];
            run.width = theme::textWidth (font, line);
            e.textWidth = std::max (e.textWidth, run.width);
            row.runs.push_back (std::move (run));
        }
        e.rows.push_back (std::move (row));
        e.plainText << line;
        if (i < lines.size() - 1)
            e.plainText << "\n";
        y += rowHeight;
    }
    e.textHeight = y - startY;
}

// The part of a text that is laid out; the rest is counted.
juce::String laidOutPart (Entry& e, const juce::String& text)
{
    e.cutCharacters = std::max (0, text.length() - ChatModel::layoutLimit);
    return e.cutCharacters > 0 ? text.substring (0, ChatModel::layoutLimit) : text;
}

// The dim row under a long entry's laid-out part.
void addCutRow (Entry& e)
{
    // Has to run after wrapText, which overwrites rows, plainText and textHeight, and before
    // ruleL, which reads the new height. wrapText has cached its own copy by then, so this row
    // isn't in the cached result.
    if (e.cutCharacters <= 0)
        return;
    const auto font = theme::uiFont (11);
    Row row;
    row.y = e.textHeight;
    row.height = font.getHeight() + 3.2f;
    e.plainText << "\n";
    row.charOffset = e.plainText.length();
    Run run;
    run.text = "... " + juce::String (e.cutCharacters) + " more characters (Copy message copies all)";
    run.font = font;
    run.colour = theme::textFaint;
    run.width = theme::textWidth (font, run.text);
    e.plainText << run.text;
    e.textWidth = std::max (e.textWidth, run.width);
    row.runs.push_back (std::move (run));
    e.rows.push_back (std::move (row));
    e.textHeight += row.height;
}

// Text up to 248 high gets 24 added. Taller text gets a fixed 250 until it is expanded, then its
// height plus 42: 300 gives 250 or 342.
float ruleL (const Entry& e)
{
    if (e.textHeight > 248)
        return e.expanded ? e.textHeight + 42 : 250;
    return e.textHeight + 24;
}
} // namespace

juce::Font ChatModel::entryFont (int styleFlags, float height) { return theme::fontOf (std::max (9.0f, height), styleFlags); }

// Splits text at matched backticks and double asterisks and appends the pieces to out. In "a **b**
// c" the opening pair is at 2 and the closing one at 5, which gives "a ", a bold "b" and " c". A
// mark without its partner stays as plain text, and what stands between two marks isn't searched
// for others.
void ChatModel::inlineRuns (std::vector<MdRun>& out, const juce::String& text, const juce::Font& base, juce::Colour colour)
{
    auto emit = [&out] (const juce::String& t, const juce::Font& f, juce::Colour c)
    {
        if (t.isNotEmpty())
            out.push_back ({ t, f, c });
    };
    // The bold and code fonts of a base font, made once.
    struct Derived
    {
        juce::Font base, bold, code;
    };
    static std::vector<Derived> derived;
    const Derived* fonts = nullptr;
    for (auto& d : derived)
        if (d.base == base)
            fonts = &d;
    // The pointer is taken after push_back, which may move the elements, and nothing below changes
    // the vector, so bold and code stay valid for the rest of the call. A 12.5 base gives 12.5
    // bold and 10.5 code.
    if (fonts == nullptr)
    {
        auto b = base.withHeight (std::max (9.0f, base.getHeight()));
        b.setBold (true);
        if (derived.size() > 32)
            derived.clear();
        derived.push_back ({ base, b, theme::monoOf (std::max (7.0f, base.getHeight() - 2), juce::Font::bold) });
        fonts = &derived.back();
    }
    const auto& bold = fonts->bold;
    const auto& code = fonts->code;

    const auto cps = codePoints (text);
    const size_t n = cps.size();
    // Returns n when nothing is found, so callers test j < n. With pair set, the character has to
    // stand twice in a row.
    auto find = [&cps, n] (size_t from, juce::juce_wchar c, bool pair) -> size_t
    {
        for (size_t k = from; k < n; ++k)
            if (cps[k] == c && (! pair || (k + 1 < n && cps[k + 1] == c)))
                return k;
        return n;
    };

    size_t pending = 0; // the plain text not yet emitted starts here
    for (size_t i = 0; i < n;)
    {
        if (cps[i] == '`')
        {
            if (const size_t j = find (i + 1, '`', false); j < n)
            {
                emit (slice (cps, pending, i), base, colour);
                emit (slice (cps, i + 1, j), code, theme::violet);
                i = pending = j + 1;
                continue;
            }
        }
        else if (cps[i] == '*' && i + 1 < n && cps[i + 1] == '*')
        {
            if (const size_t j = find (i + 2, '*', true); j < n)
            {
                emit (slice (cps, pending, i), base, colour);
                emit (slice (cps, i + 2, j), bold, colour.brighter (0.22f));
                i = pending = j + 2;
                continue;
            }
        }
        ++i;
    }
    emit (slice (cps, pending, n), base, colour);
}

// The first matching test wins: heading, bullet, number, and only then table. Headings are tested
// on the untrimmed line, so an indented # isn't one, while bullets and numbers may be indented.
std::vector<ChatModel::MdRun> ChatModel::markdownRuns (const juce::String& line, juce::Colour colour)
{
    static const auto heading = theme::uiFontBold (12.5f), item = theme::uiFont (12), number = theme::uiFontBold (12),
                      paragraph = theme::uiFont (12.5f), table = theme::monoFontPlain (9.5f);
    std::vector<MdRun> out;
    const auto t = line.trimStart();
    // Two or more pipes make a table row, which goes out whole as one run in the table font, its
    // marks left as typed.
    int pipes = 0;
    for (auto p = line.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p == '|')
            ++pipes;

    if (line.startsWith ("# ") || line.startsWith ("## ") || line.startsWith ("### "))
        inlineRuns (out, line.fromFirstOccurrenceOf (" ", false, false).trim(), heading, colour.brighter (0.18f));
    else if (t.startsWith ("- ") || t.startsWith ("* "))
        inlineRuns (out, juce::String::charToString ((juce::juce_wchar) 0x2022) + " " + t.substring (2), item,
                    colour.withMultipliedAlpha (0.92f));
    else if (t.length() > 2 && juce::CharacterFunctions::isDigit (t[0])
             && (t[1] == '.' || (juce::CharacterFunctions::isDigit (t[1]) && t[2] == '.')))
    {
        // One or two digits may stand before the dot: "12. Mix" gives the run "12. " in the accent
        // colour and "Mix" as inline text.
        const int dot = t.indexOfChar ('.');
        out.push_back ({ t.substring (0, dot + 1) + " ", number, theme::accent.withAlpha (0.9f) });
        inlineRuns (out, t.substring (dot + 1).trimStart(), item, colour);
    }
    else if (pipes < 2)
        inlineRuns (out, line, paragraph, colour);
    else
        out.push_back ({ line, table, colour.withMultipliedAlpha (0.78f) });
    return out;
}

static void wrapTextNow (ChatModel::Entry&, const juce::String& source, juce::Colour colour, bool plain, float wrapWidth);

namespace
{
// Wrapping is a function of the text, its colour, the markdown flag and the
// width alone; a relayout at an unchanged width (a trim, a fold, a toggle)
// takes the rows it made before.
struct WrapKey
{
    // Whatever wrapTextNow reads has to be in this key, or a cached result would be served for a
    // different input. The fonts needn't be, since plain and the text decide them.
    juce::String text;
    juce::uint32 colour;
    bool plain;
    float width;
    bool operator== (const WrapKey& o) const
    {
        return colour == o.colour && plain == o.plain && width == o.width && text == o.text;
    }
};

struct WrapKeyHash
{
    size_t operator() (const WrapKey& k) const noexcept
    {
        return (size_t) k.text.hash() ^ ((size_t) k.colour * 31u) ^ (size_t) std::hash<float>() (k.width) ^ (k.plain ? 0x9e37u : 0u);
    }
};

// The four results wrapTextNow writes to an entry; a fifth would have to be stored here and copied
// back on a hit.
struct Wrapped
{
    std::vector<ChatModel::Row> rows;
    juce::String plainText;
    float textWidth = 0, textHeight = 0;
};

std::unordered_map<WrapKey, Wrapped, WrapKeyHash>& wrapCache()
{
    static std::unordered_map<WrapKey, Wrapped, WrapKeyHash> cache;
    return cache;
}
} // namespace

void ChatModel::Entry::wrapText (const juce::String& source, juce::Colour colour, bool plain, float wrapWidth)
{
    // Clamped before the key is built, so all narrower widths share one cached result.
    wrapWidth = std::max (24.0f, wrapWidth);
    auto& cache = wrapCache();
    WrapKey key { source, colour.getARGB(), plain, wrapWidth };
    if (const auto it = cache.find (key); it != cache.end())
    {
        rows = it->second.rows;
        plainText = it->second.plainText;
        textWidth = it->second.textWidth;
        textHeight = it->second.textHeight;
        return;
    }
    wrapTextNow (*this, source, colour, plain, wrapWidth);
    // Clearing here can't disturb the lookup above, whose iterator is gone. The stored rows are a
    // copy, so the entry may change its own afterwards, as addCutRow does.
    if (cache.size() > 2000)
        cache.clear();
    cache.emplace (std::move (key), Wrapped { rows, plainText, textWidth, textHeight });
}

// Greedy wrapping: each source line becomes runs, each run is cut into words, and a row closes
// when the next word would pass wrapWidth. Rows index into plainText by charOffset, so every
// character added there has to be counted in plainLength too. An empty source gives no rows and a
// height of 0.
static void wrapTextNow (ChatModel::Entry& e, const juce::String& source, juce::Colour colour, bool plain, float wrapWidth)
{
    auto& rows = e.rows;
    auto& plainText = e.plainText;
    auto& textWidth = e.textWidth;
    auto& textHeight = e.textHeight;
    rows.clear();
    plainText.clear();
    textWidth = textHeight = 0;
    const float baseSize = plain ? 12.0f : 12.5f;

    juce::StringArray lines;
    lines.addLines (source);
    float y = 0;
    int plainLength = 0; // plainText.length(), kept here (counting a long text's characters costs)
    for (int li = 0; li < lines.size(); ++li)
    {
        const auto& line = lines[li];
        const auto runs = plain ? std::vector<ChatModel::MdRun> { { line, theme::uiFont (12), colour } } : ChatModel::markdownRuns (line, colour);

        Row row;
        float x = 0;
        auto startRow = [&]
        {
            row = {};
            row.y = y;
            row.height = baseSize + 3.2f;
            row.charOffset = plainLength;
            x = 0;
        };
        // A wrap inside a line adds no newline: "ab cd" broken after the space gives offsets 0 and
        // 3 over an unbroken plainText. startRow resets the moved-from row, and its x of 0 tells
        // the word loop that the row is empty.
        auto finishRow = [&]
        {
            for (auto& r : row.runs)
            {
                plainText << r.text;
                plainLength += r.text.length();
            }
            textWidth = std::max (textWidth, x);
            y += row.height;
            rows.push_back (std::move (row));
            startRow();
        };
        const ChatModel::MdRun* lastMd = nullptr; // the markdown run the row's last run came from
        // Joins a piece to the row's last run when both come from the same markdown run or share
        // font and colour, which keeps runs few. The empty check has to come first, since lastMd
        // may still point at a run from the row before.
        auto place = [&] (const juce::String& piece, float w, const ChatModel::MdRun& md)
        {
            if (! row.runs.empty()
                && (lastMd == &md || (row.runs.back().colour == md.colour && row.runs.back().font == md.font)))
            {
                row.runs.back().text << piece;
                row.runs.back().width += w;
            }
            else
                row.runs.push_back ({ piece, md.font, md.colour, x, w });
            lastMd = &md;
            x += w;
            row.height = std::max (row.height, md.font.getHeight() + 3.2f);
        };

        startRow();
        for (auto& md : runs)
        {
            auto& widths = WordWidths::of (md.font);
            for (auto p = md.text.getCharPointer(); ! p.isEmpty();)
            {
                // A word takes its trailing spaces along; spaces at the start of a run form a word
                // of their own. Either way the pass consumes at least one character, so the loop
                // ends.
                const auto wordStart = p;
                while (! p.isEmpty() && ! isSpace (*p))
                    ++p;
                while (! p.isEmpty() && isSpace (*p))
                    ++p;
                auto word = juce::String (wordStart, p);

                float w = WordWidths::measure (widths, md.font, word);
                // Without the x > 0 test, a word too wide for any row would first leave an empty
                // row behind.
                if (x > 0 && x + w > wrapWidth)
                    finishRow();
                // A word wider than a whole row is cut at its longest prefix that fits, found by
                // bisection. mid rounds up because lo = mid would otherwise stall at lo 1, hi 2.
                // lo starts at 1, so each pass takes a character even if that one is too wide
                // alone. The pieces are measured directly and so don't fill the word table.
                while (w > wrapWidth && word.length() > 1)
                {
                    int lo = 1, hi = word.length() - 1;
                    while (lo < hi)
                    {
                        const int mid = (lo + hi + 1) / 2;
                        if (theme::textWidth (md.font, word.substring (0, mid)) <= wrapWidth)
                            lo = mid;
                        else
                            hi = mid - 1;
                    }
                    const auto head = word.substring (0, lo);
                    place (head, theme::textWidth (md.font, head), md);
                    finishRow();
                    word = word.substring (lo);
                    w = theme::textWidth (md.font, word);
                }
                place (word, w, md);
            }
        }
        // Runs even when nothing was placed, so a blank line still gets a row of its own.
        finishRow();
        // Counted before the next line's startRow reads plainLength, so that line's first row
        // starts after the newline.
        if (li < lines.size() - 1)
        {
            plainText << "\n";
            ++plainLength;
        }
    }
    textHeight = y;
}

// Rebuilds what is derived from the entry's content and W, and sets height, which the model sums
// into totalHeight. A hidden entry gets height 0 and no rows.
void ChatModel::Entry::layout (int W)
{
    rows.clear();
    plainText.clear();
    textWidth = textHeight = 0;
    cutCharacters = 0;
    if (hidden)
    {
        height = 0;
        return;
    }

    const float messageWrap = (float) (W - 20) * 0.87f - 26;
    switch (type)
    {
        // Each CR or LF becomes one space, so the text stays on one row and the fixed height
        // holds.
        case toolLine:
            rowList (*this, { laidOutPart (*this, text.replaceCharacters ("\r\n", "  ")) }, theme::monoFontPlain (10.5f), 17,
                     { theme::textDim }, 1);
            textHeight = 17;
            height = 25;
            return;
        case actChip:
            height = 28;
            return;
        case statusLine:
        {
            const bool verdict = text.startsWith ("you ACCEPTED") || text.startsWith ("you REJECTED");
            rowList (*this, { laidOutPart (*this, text.replaceCharacters ("\r\n", "  ")) },
                     verdict ? theme::uiFontBold (9) : theme::uiFont (9.5f), 15, { theme::textDim }, 0);
            height = 15;
            return;
        }
        case errorLine:
            wrapText (laidOutPart (*this, text), theme::orange.brighter (0.1f), false, messageWrap);
            addCutRow (*this);
            height = ruleL (*this);
            return;
        case takeCard:
            wrapText (laidOutPart (*this, text), theme::text, true, (float) W - 48);
            addCutRow (*this);
            // The optional parts add to the height, so a change of items or levels needs a
            // relayout: text 30 high with items and no levels gives 142.
            height = textHeight + 90 + (items.isEmpty() ? 0 : 22) + (levels.empty() ? 0 : 30);
            return;
        case earsCard:
            height = 66;
            return;
        case hearsCard:
        {
            juce::StringArray lines;
            lines.addLines (laidOutPart (*this, text));
            int longest = 48;
            for (auto& l : lines)
                longest = std::max (longest, l.length());
            // The size at which the longest line fits, taking a character to be 0.6 of it wide.
            // With W 608, a line of 100 characters gives 560 / 60 = 9.3, while 48 or fewer give
            // 19.4, cut to 15.
            const float s = juce::jlimit (8.5f, 15.0f, (float) (W - 48) / ((float) longest * 0.6f));
            std::vector<juce::Colour> colours;
            for (int j = 0; j < lines.size(); ++j)
            {
                if (j == 0)
                    colours.push_back (theme::textFaint);
                else
                {
                    // t goes from 0 on the second line to 1 on the last, and the hue with it from
                    // 0.03 to 0.58. The test for three lines keeps the divisor above 0.
                    const float t = lines.size() >= 3 ? (float) (j - 1) / (float) (lines.size() - 2) : 0.0f;
                    colours.push_back (juce::Colour::fromHSV (0.58f - 0.55f * (1 - t), 0.55f, 0.95f, 0.9f));
                }
            }
            rowList (*this, lines, theme::monoFontPlain (s), s + 2.5f, colours, 0);
            height = (float) lines.size() * (s + 2.5f) + 34;
            return;
        }
        case reportCard:
        {
            juce::StringArray lines;
            lines.addLines (laidOutPart (*this, text));
            // Drops a leading bracketed part: "[mix] PASS" becomes "PASS". When no "] " is found
            // the line turns blank but keeps its row.
            if (lines.size() > 0 && lines[0].startsWith ("[") && lines[0].contains ("]"))
                lines.set (0, lines[0].contains ("] ") ? lines[0].fromFirstOccurrenceOf ("] ", false, false) : juce::String());
            std::vector<juce::Colour> colours;
            // PASS and CLEAN are tested first, so a line that also holds FAIL is green. Each line
            // gets a colour, as rowList needs.
            for (auto& l : lines)
                colours.push_back (l.contains ("PASS") || l.contains ("CLEAN") ? theme::green.withAlpha (0.9f)
                                   : l.contains ("FAIL") || l.contains ("[X1]") ? theme::orange
                                                                                : theme::textDim);
            rowList (*this, lines, theme::monoFontPlain (10), 13, colours, 0);
            height = (float) lines.size() * 13 + 32;
            return;
        }
        case cardEntry:
            height = (float) cardHeight + 16;
            return;
        case blindRound:
            // Four items make one row of 26: 12 items give 3 * 26 + 38 = 116.
            height = (float) (items.size() / 4) * 26 + 38;
            return;
        case ledgerEntry:
            plainText = text;
            textHeight = 14;
            textWidth = (float) W;
            height = isLedger() ? 26 : 24;
            return;
        case producerLine:
            if (compact)
            {
                // CR LF pairs are replaced first, so that a pair leaves one space and not two.
                auto one = laidOutPart (*this, text).replace ("\r\n", " ").replaceCharacters ("\r\n", "  ");
                rowList (*this, { one }, entryFont (juce::Font::italic, 9.5f), 13, { theme::lilac.withAlpha (0.55f) }, 1.5f);
                textHeight = 13;
                height = 24;
                return;
            }
            [[fallthrough]];
        default: // user lines, producer lines and any later kind
            wrapText (laidOutPart (*this, text), theme::text, false, messageWrap);
            addCutRow (*this);
            height = ruleL (*this);
            return;
    }
}
