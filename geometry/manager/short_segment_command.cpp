/*
 * Parses the typed "ShorterThan" command and reads its optional length. It then walks the user
 * selection set and collects every polyline segment shorter than that length into one text for the
 * message output. ShorterThanCommand parses and calls ListShortSegments, which falls back to a
 * usage text or calls AppendShortSegments for each selected polyline.
 */
#include "geometry/manager/short_segment_command.h"

#include "geometry/entities/entity_codes.h"
#include "geometry/entities/poly_line.h"
#include "geometry/manager/entity_manager.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

const QString kKeyword = QStringLiteral("ShorterThan");

// Reads a number at the start of the text the way a "%lg" scan does: leading white space is
// skipped and the number may be followed by anything. False when no number starts there, and
// for "nan", "inf" and a number beyond the range of a double: no segment is shorter or longer
// than those.
bool ReadLeadingNumber(const QString &text, double &value)
{
    const std::string bytes = text.toStdString();
    std::size_t pos = bytes.find_first_not_of(" \t\n\v\f\r");
    if (pos == std::string::npos)
        return false;
    // from_chars accepts a leading minus but not a plus, so the plus is stepped over here.
    if (bytes[pos] == '+')
        ++pos;
    const char *begin = bytes.data() + pos;
    const char *end = bytes.data() + bytes.size();
    // A number out of the double range sets an error code. "nan" and "inf" do parse, but they fail
    // the finiteness test.
    const auto [ptr, error] = std::from_chars(begin, end, value);
    return error == std::errc() && ptr != begin && std::isfinite(value);
}

} // namespace

bool ShorterThanCommand(CEntityManager &manager, const QString &text, const CMessageOutput &output)
{
    if (text.left(kKeyword.size()).compare(kKeyword, Qt::CaseInsensitive) != 0
        || text.size() < kKeyword.size())
        return false;
    double length = kNoShortSegmentLength;
    // The argument starts one character past the keyword, whatever that character is. "ShorterThan
    // 2.0" gives "2.0", while "ShorterThan" alone keeps the none-given length and so gets the
    // usage text.
    if (text.size() >= kKeyword.size() + 2) {
        const QString argument = text.mid(kKeyword.size() + 1);
        if (!argument.isEmpty() && !ReadLeadingNumber(argument, length))
            return false;
    }
    ListShortSegments(manager, length, output);
    return true;
}

void ListShortSegments(CEntityManager &manager, double length, const CMessageOutput &output)
{
    // A typed length of exactly -100 is also taken as none given.
    if (length == kNoShortSegmentLength || manager.CountSelected(SelectionSet::User) == 0) {
        if (output)
            output(QStringLiteral(
                "Usage:   \"ShorterThan 2.0\"\nwill show all segments shorter than 2.0 (metres "
                "or feet depending on current units)\non selected entities (TIP: use move "
                "entity to select the entities)"));
        return;
    }
    QString text;
    for (CEntity *entity = manager.GetFirstSelected(SelectionSet::User); entity;
         entity = manager.GetNextSelected(SelectionSet::User)) {
        // Only polylines have segments to list.
        if (const auto *polyline = dynamic_cast<const CPolyLine *>(entity))
            AppendShortSegments(text, *polyline, length);
    }
    if (text.isEmpty())
        text = QString::asprintf("All segments are longer than %g", length);
    if (output)
        output(text);
}

void AppendShortSegments(QString &text, const CPolyLine &polyline, double length)
{
    const int n = polyline.GetNumVertices();
    // Example: four vertices give four segments when closed, the last from vertex 3 back to vertex
    // 0 by the modulo, and three when open. No vertices give no segments.
    const int segments = polyline.IsClosed() ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
        const CPolyVertex &a = polyline.GetVertexRef(i);
        const CPolyVertex &b = polyline.GetVertexRef((i + 1) % n);
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double segmentLength = std::sqrt(dx * dx + dy * dy);
        // The negated test also skips every segment when the length is NaN.
        if (!(segmentLength < length))
            continue;
        if (text.isEmpty())
            text = QString::asprintf("List of segment(s) that are shorter than %g:", length);
        // Lengths of 0.02 and below use %g, so that 0.0004 prints as 0.0004 rather than 0.000.
        if (segmentLength > 0.02)
            text += QString::asprintf("\n%.3f from (%.3f %.3f) to (%.3f %.3f)", segmentLength, a.x,
                                      a.y, b.x, b.y);
        else
            text += QString::asprintf("\n%g from (%.3f %.3f) to (%.3f %.3f)", segmentLength, a.x,
                                      a.y, b.x, b.y);
    }
}
