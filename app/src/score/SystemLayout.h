#pragma once
// The engraved score laid out as page geometry: the content column, every
// bar's width from its rhythm, the breaking of bars into systems (balanced
// when the last line would be short), each system's stretch, the staves a
// system shows and their heights, the x of every rhythmic column, and the
// hit boxes of heads and staff headers with the ties between events. Pure:
// a function of the engraved staves and the page's options. Everything that
// does not depend on the staff space (columns, their extra room, which bars
// hold notes) is measured once per engraving (ScoreMetrics) and reused by
// every try of a fit.
#include "score/ScoreRecords.h"
#include <juce_graphics/juce_graphics.h>

namespace mivodaw
{
struct BarMetrics
{
    std::vector<double> columns; // distinct start beats over all staves, ascending
    std::vector<double> factors; // extra room of each column, in staff spaces
    bool meter = false;          // some staff shows a time signature here
    double length = 4.0;         // the bar's length (the last staff that has it)
    double widthInSpaces = 0.0;  // minimal width / staff space
};

struct ScoreMetrics
{
    std::vector<BarMetrics> bars;
    std::vector<std::vector<std::uint8_t>> notesIn; // per staff, per bar: holds a sounding event
    std::vector<std::uint8_t> lyricBars;            // per bar: a lyric item falls into it
};
ScoreMetrics measureScore (const std::vector<ScoreStaff>& staves, int barCount, const std::vector<LyricItem>& lyrics);

// A bar's column step: (log2 (clamp (8 d, 1, 32)) x 1.05 + 2.1) spaces for d
// beats to the next column (2.1 a thirty-second, 5.25 a quarter, 7.35 a whole).
double columnSpaces (double beats);

struct LayoutInput
{
    const std::vector<ScoreStaff>& staves;
    int barCount = 0;
    int keyFifths = 0;
    bool hasMarks = false; // any chord, section or tempo mark
    int lyricStaff = -1;
    bool hasLyrics = false;
    float staffSpace = 5.0f;
    int viewWidth = 0, viewHeight = 0;
    bool printing = false, takeOnStand = false;
    bool geometryOnly = false; // systems and heights only: no hit boxes, ties or staff headers (a fit's tries)
};

struct MeasureLayout
{
    int system = -1;
    float x = 0, width = 0;
    std::vector<double> columnBeats;
    std::vector<float> columnX;
    float right = 0;
};

struct SystemLayout
{
    int firstBar = 0, barCount = 0;
    float y = 0, height = 0;
    std::vector<float> staffTops; // -1: the staff is not shown in this system
};

struct NoteHeadHit
{
    juce::Rectangle<float> box;
    int track = -1, note = -1;
    int staff = 0, bar = 0, voice = 0, event = 0, head = 0;
};

struct TieLink
{
    int staff = 0, voice = 0, fromBar = 0, fromEvent = 0, toBar = 0, toEvent = 0;
};

struct StaffHeader
{
    juce::Rectangle<float> box, mute, solo;
    int staff = 0, system = 0;
};

struct ScoreLayout
{
    float pageLeft = 0, pageWidth = 0, contentLeft = 58, lineWidth = 0;
    bool laidOut = false; // false without staves or bars: nothing below was computed
    std::vector<MeasureLayout> measures;
    std::vector<SystemLayout> systems;
    std::vector<NoteHeadHit> heads;
    std::vector<TieLink> ties;
    std::vector<StaffHeader> headers;
    double totalHeight = 0.0;
    double maxScroll = 0.0; // the largest scroll offset for the view's height
};

// The content column alone (what the chart uses too).
void layoutColumn (ScoreLayout&, int viewWidth, bool printing);

ScoreLayout layoutSystems (const LayoutInput&, const ScoreMetrics&);
} // namespace mivodaw
