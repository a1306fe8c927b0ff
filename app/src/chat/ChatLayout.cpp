// Entry layout: the markdown reader, the word wrapper and each kind's rows
// and height. Text is measured here once; painting draws what is stored.
#include "chat/ChatModel.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"

namespace
{
using Entry = ChatModel::Entry;
using Row = ChatModel::Row;
using Run = ChatModel::Run;

bool isSpace (juce::juce_wchar c) { return c == ' '; }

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

float ruleL (const Entry& e)
{
    if (e.textHeight > 248)
        return e.expanded ? e.textHeight + 42 : 250;
    return e.textHeight + 24;
}
} // namespace

juce::Font ChatModel::entryFont (int styleFlags, float height) { return theme::fontOf (std::max (9.0f, height), styleFlags); }

void ChatModel::inlineRuns (std::vector<MdRun>& out, const juce::String& text, const juce::Font& base, juce::Colour colour)
{
    juce::String pending;
    auto emit = [&out] (const juce::String& t, const juce::Font& f, juce::Colour c)
    {
        if (t.isNotEmpty())
            out.push_back ({ t, f, c });
    };
    auto bold = base.withHeight (std::max (9.0f, base.getHeight()));
    bold.setBold (true);
    const auto code = theme::monoOf (std::max (7.0f, base.getHeight() - 2), juce::Font::bold);

    const int n = text.length();
    for (int i = 0; i < n;)
    {
        const auto c = text[i];
        if (c == '`')
        {
            const int j = text.indexOfChar (i + 1, '`');
            if (j >= 0)
            {
                emit (pending, base, colour);
                pending.clear();
                emit (text.substring (i + 1, j), code, theme::violet);
                i = j + 1;
                continue;
            }
        }
        else if (c == '*' && i + 1 < n && text[i + 1] == '*')
        {
            const int j = text.indexOf (i + 2, "**");
            if (j >= 0)
            {
                emit (pending, base, colour);
                pending.clear();
                emit (text.substring (i + 2, j), bold, colour.brighter (0.22f));
                i = j + 2;
                continue;
            }
        }
        pending << juce::String::charToString (c);
        ++i;
    }
    emit (pending, base, colour);
}

std::vector<ChatModel::MdRun> ChatModel::markdownRuns (const juce::String& line, juce::Colour colour)
{
    std::vector<MdRun> out;
    const auto t = line.trimStart();
    int pipes = 0;
    for (auto p = line.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p == '|')
            ++pipes;

    if (line.startsWith ("# ") || line.startsWith ("## ") || line.startsWith ("### "))
        inlineRuns (out, line.fromFirstOccurrenceOf (" ", false, false).trim(), theme::uiFontBold (12.5f), colour.brighter (0.18f));
    else if (t.startsWith ("- ") || t.startsWith ("* "))
        inlineRuns (out, juce::String::charToString ((juce::juce_wchar) 0x2022) + " " + t.substring (2), theme::uiFont (12),
                    colour.withMultipliedAlpha (0.92f));
    else if (t.length() > 2 && juce::CharacterFunctions::isDigit (t[0])
             && (t[1] == '.' || (juce::CharacterFunctions::isDigit (t[1]) && t[2] == '.')))
    {
        const int dot = t.indexOfChar ('.');
        out.push_back ({ t.substring (0, dot + 1) + " ", theme::uiFontBold (12), theme::accent.withAlpha (0.9f) });
        inlineRuns (out, t.substring (dot + 1).trimStart(), theme::uiFont (12), colour);
    }
    else if (pipes < 2)
        inlineRuns (out, line, theme::uiFont (12.5f), colour);
    else
        out.push_back ({ line, theme::monoFontPlain (9.5f), colour.withMultipliedAlpha (0.78f) });
    return out;
}

void ChatModel::Entry::wrapText (const juce::String& source, juce::Colour colour, bool plain, float wrapWidth)
{
    rows.clear();
    plainText.clear();
    textWidth = textHeight = 0;
    wrapWidth = std::max (24.0f, wrapWidth);
    const float baseSize = plain ? 12.0f : 12.5f;

    juce::StringArray lines;
    lines.addLines (source);
    float y = 0;
    for (int li = 0; li < lines.size(); ++li)
    {
        const auto& line = lines[li];
        const auto runs = plain ? std::vector<MdRun> { { line, theme::uiFont (12), colour } } : markdownRuns (line, colour);

        Row row;
        float x = 0;
        auto startRow = [&]
        {
            row = {};
            row.y = y;
            row.height = baseSize + 3.2f;
            row.charOffset = plainText.length();
            x = 0;
        };
        auto finishRow = [&]
        {
            for (auto& r : row.runs)
                plainText << r.text;
            textWidth = std::max (textWidth, x);
            y += row.height;
            rows.push_back (std::move (row));
            startRow();
        };
        auto place = [&] (const juce::String& piece, float w, const MdRun& md)
        {
            if (! row.runs.empty() && row.runs.back().font == md.font && row.runs.back().colour == md.colour)
            {
                row.runs.back().text << piece;
                row.runs.back().width += w;
            }
            else
                row.runs.push_back ({ piece, md.font, md.colour, x, w });
            x += w;
            row.height = std::max (row.height, md.font.getHeight() + 3.2f);
        };

        startRow();
        for (auto& md : runs)
        {
            const int n = md.text.length();
            for (int i = 0; i < n;)
            {
                int j = i;
                while (j < n && ! isSpace (md.text[j]))
                    ++j;
                while (j < n && isSpace (md.text[j]))
                    ++j;
                auto word = md.text.substring (i, j);
                i = j;

                float w = theme::textWidth (md.font, word);
                if (x > 0 && x + w > wrapWidth)
                    finishRow();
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
        finishRow();
        if (li < lines.size() - 1)
            plainText << "\n";
    }
    textHeight = y;
}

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
            const float s = juce::jlimit (8.5f, 15.0f, (float) (W - 48) / ((float) longest * 0.6f));
            std::vector<juce::Colour> colours;
            for (int j = 0; j < lines.size(); ++j)
            {
                if (j == 0)
                    colours.push_back (theme::textFaint);
                else
                {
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
            if (lines.size() > 0 && lines[0].startsWith ("[") && lines[0].contains ("]"))
                lines.set (0, lines[0].contains ("] ") ? lines[0].fromFirstOccurrenceOf ("] ", false, false) : juce::String());
            std::vector<juce::Colour> colours;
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
