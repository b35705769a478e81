#pragma once

// Axis layout. An axis is described by eight integers, always in this order:
//   MinValue, MinScale   start = MinValue × 10^MinScale
//   NumTicks             major intervals (decades on a logarithmic axis)
//   TickIncr, TickScale  step = TickIncr × 10^TickScale
//   MinorTicks           minor intervals per major interval
//   NumDigits, DecPlaces width and decimals of the tick labels
// Outputs a routine does not set keep the values the caller passed in. No state; any thread.

void ScaleLinearAxis(int& MinValue, int& MinScale, int& NumTicks, double Min, double Max, int& TickIncr,
    int& TickScale, int& MinorTicks, int& NumDigits, int& DecPlaces);

// Widens a near-constant range, then ScaleLinearAxis (note the order of the outputs).
void AutoScaleLinearAxis(bool FromZero, int& MinValue, int& MinScale, double Min, double Max, int& NumTicks,
    int& TickIncr, int& TickScale, int& MinorTicks, int& NumDigits, int& DecPlaces);

// Linear axis from zero up to Max + Min/2.
void ScaleAxisFromZero(int& MinValue, int& MinScale, int& NumTicks, double Min, double Max, int& TickIncr,
    int& TickScale, int& MinorTicks, int& NumDigits, int& DecPlaces);

// Linear axis for ranges that may be negative or cross zero, with range guards.
void ScaleSignedAxis(int& MinValue, int& MinScale, int& NumTicks, double Min, double Max, int& TickIncr,
    int& TickScale, int& MinorTicks, int& NumDigits, int& DecPlaces);

// Signed axis with range widening instead of guards.
void AutoScaleSignedAxis(int& MinValue, int& MinScale, int& NumTicks, double Min, double Max, int& TickIncr,
    int& TickScale, int& MinorTicks, int& NumDigits, int& DecPlaces);

// AutoScaleSignedAxis with the four-interval retry for long labels.
void AutoScaleSignedAxisRefined(int& MinValue, int& MinScale, int& NumTicks, double Min, double Max,
    int& TickIncr, int& TickScale, int& MinorTicks, int& NumDigits, int& DecPlaces);

// Logarithmic axis by decades from 10^MinScale; positive Min and Max only.
void ScaleLogAxis(int& MinValue, int& MinScale, int& NumTicks, double Min, double Max, int& TickIncr,
    int& TickScale, int& MinorTicks, int& NumDigits, int& DecPlaces);

// ScaleLogAxis that drops the lowest decade when the data start well inside the next one.
void ScaleLogAxisTrimmed(int& MinValue, int& MinScale, int& NumTicks, double Min, double Max, int& TickIncr,
    int& TickScale, int& MinorTicks, int& NumDigits, int& DecPlaces);

// CV axis with one of 18 fixed tops; Min is ignored, Max is the CV top in per cent.
void CVAxisScale(int& MinValue, int& MinScale, int& NumTicks, double Min, double Max, int& TickIncr,
    int& TickScale, int& MinorTicks, int& NumDigits, int& DecPlaces);

// Frequency axis from zero for counts 1..100000; the step is TickIncr itself.
void ScaleCountAxis(int MaxCount, int& NumTicks, int& TickIncr, int& MinorTicks);

// Minor intervals for an X axis and for a Y axis.
int MinorTickCount(int Mantissa, int NumTicks);
int MinorTickCountY(int Mantissa, int NumTicks);

// Width and decimals of the label 10^e in fixed notation.
void DecadeLabelFormat(int Exponent, int& Width, int& Decimals);

// Font size to set on a canvas for axis texts zoomed by ZoomPercent on a screen of
// PixelsPerInch (negative, a height in pixels).
int ScaledFontHeight(int Size, int ZoomPercent, int PixelsPerInch);

namespace qel {

// The eight integers of one axis, for callers that keep them together.
struct AxisDescription {
    int MinValue = 0;
    int MinScale = 0;
    int NumTicks = 0;
    int TickIncr = 0;
    int TickScale = 0;
    int MinorTicks = 0;
    int NumDigits = 0;
    int DecPlaces = 0;

    friend bool operator==(const AxisDescription&, const AxisDescription&) = default;
};

// Axis start, step and top as numbers.
double AxisStart(const AxisDescription& A);
double AxisStep(const AxisDescription& A);
double AxisTop(const AxisDescription& A);

} // namespace qel
