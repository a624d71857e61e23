// DXF text (the ASCII drawing exchange format, in a small subset) to and from polylines. The
// writer makes a complete minimal drawing: a header with the extents, a fixed tables section and
// one 2-D POLYLINE per polyline. The reader takes LINE, POLYLINE (VERTEX, SEQEND), LWPOLYLINE,
// ARC, CIRCLE and POINT wherever they stand, breaks them into straight segments (arcs and bulges
// into 16 chords) and joins the segments end to end into chains.
#pragma once

#include "geometry/algorithms/geo_point.h"

#include <QString>

#include <cstdint>
#include <vector>

class QIODevice;

// The lines of one DXF object: written to a text file (with CR LF) or to a text held in memory
// (with LF), and read from the text.
class CDxfLineSource
{
public:
    void SetTextMode(bool on) { m_textMode = on; }
    bool IsTextMode() const { return m_textMode; }
    void AttachFile(QIODevice *file) { m_file = file; }
    // Appends text that ends in a line feed; false when the file did not take it.
    bool Append(const QString &text);
    // The next line without its line end (a carriage return before the line feed is dropped);
    // false when nothing is left.
    bool ReadLine(QString &line);
    void PutBack(const QString &line);
    const QString &GetText() const { return m_text; }
    void SetText(const QString &text);

private:
    bool m_textMode = false;
    QIODevice *m_file = nullptr;
    QString m_text;
    qsizetype m_position = -1; // the last line feed consumed
    bool m_havePutBack = false;
    QString m_putBack;
    bool m_fileFailed = false;
};

struct CDxfChain
{
    CGeoPointArray points;
    QString layer;
    bool closed = false;
};

class CDxfFile
{
public:
    static constexpr int kChordsPerArc = 16;
    static constexpr double kToleranceFactor = 1e-8;
    // A coordinate whose group is missing reads as this.
    static constexpr double kMissing = -1e30;

    virtual ~CDxfFile();
    // Reads the polylines into drawing objects; the base reads nothing.
    virtual bool Import() { return false; }

    void SetToClipboard(bool on) { m_source.SetTextMode(on); }
    CDxfLineSource &GetSource() { return m_source; }
    // Fills the text with the clipboard's text in the named format; true when it is not empty.
    bool LoadClipboardText(const QString &formatName);

    // --- writing
    bool WriteHeader(double xmin, double ymin, double xmax, double ymax);
    bool WriteTables();
    bool BeginEntities();
    // Writes nothing for fewer than two points. The colour is 0x00BBGGRR.
    bool WritePolyline(const CGeoPointArray &points, uint32_t colour, const QString &layer);
    bool WriteEnd();
    // The colour index of the nearest colour of the index table. Index 0 (BYBLOCK) is never
    // given: black and the darkest greys take 7, the drawing's foreground colour.
    static int ColourIndex(uint32_t colour);
    // Red, green and blue of an index 0 to 255 as 0x00BBGGRR.
    static uint32_t IndexColour(int index);

    // --- reading
    // On the first call reads the whole text and joins its segments; each call gives the next
    // chain (in the order of their first segments) until none is left.
    bool NextPolyline(bool first, CDxfChain &chain);
    // Reading stops, and gives no chain, once the text holds more segments than this (0: no
    // limit), so that a text far beyond what a reader takes is refused before it is all read.
    void SetMaxSegments(size_t count) { m_maxSegments = count; }
    bool PassedSegmentLimit() const { return m_passedSegmentLimit; }

protected:
    CDxfLineSource m_source;

private:
    struct Segment
    {
        CGeoPoint start;
        CGeoPoint end;
        QString layer;
    };
    bool Line(const QString &code, const QString &value);
    // The segments of the whole text, in reading order.
    std::vector<Segment> ReadSegments();
    std::vector<CDxfChain> JoinSegments(const std::vector<Segment> &segments) const;

    std::vector<CDxfChain> m_chains;
    size_t m_nextChain = 0;
    size_t m_maxSegments = 0;
    bool m_passedSegmentLimit = false;
};
