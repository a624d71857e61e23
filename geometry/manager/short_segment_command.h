// The typed command "ShorterThan <length>": lists the segments of the selected polylines that
// are shorter than the length, so that tiny segments in boundaries can be found. The text is
// handed to the caller's message output (the shell shows it in a message box).
#pragma once

#include <QString>

#include <functional>

class CEntityManager;
class CPolyLine;

using CMessageOutput = std::function<void(const QString &text)>;

// The length that stands for "none given".
constexpr double kNoShortSegmentLength = -100.0;

// Takes the command line when it starts with "ShorterThan" (any case): false for any other text
// and for a length that does not read as a number; else lists and answers true.
bool ShorterThanCommand(CEntityManager &manager, const QString &text, const CMessageOutput &output);
// Shows the usage text without a length or without selected entities, else the listing of the
// selected polylines (or that every segment is longer).
void ListShortSegments(CEntityManager &manager, double length, const CMessageOutput &output);
// Appends the polyline's segments (the closing one when closed) strictly shorter than the
// length; the heading goes first while the text is still empty.
void AppendShortSegments(QString &text, const CPolyLine &polyline, double length);
