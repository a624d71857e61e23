/*
 * Reads single facts from a model file's text without loading the model: the stage count, the
 * element kind, the analysis options, the groundwater method and the sizes of the mesh lists. Each
 * reader passes a visitor to a line walker, and the visitor returns false to end the pass early.
 * forEachLine reports how the pass went in a LineScan, which missingLineReason turns into the text
 * a caller shows when the wanted line never came. forEachLineQuickly skips that bookkeeping for
 * long scans, and ReadModelFileLayout gathers two facts in one quick pass, falling back on the
 * slow readers only to explain a failure.
 */
#include "model_header.h"

#include "framework/files/text_file.h"

#include <charconv>
#include <cstring>
#include <functional>

namespace {

// How a pass over the lines went, for the reason a caller gives when it found nothing.
struct LineScan
{
    bool read = false; // opened and read without an error
    QString error; // why not
    qint64 lines = 0; // lines handed out
    // Set when the text ended at a 0x1A byte; when there are no lines, it picks which empty-file
    // reason is given.
    bool endOfFileByte = false;
    QString earlyEnd; // why the file ended before its last byte, if it did
};

// Calls visit for each line until it returns false.
LineScan forEachLine(const QString &path, const std::function<bool(QByteArrayView)> &visit)
{
    LineScan scan;
    CTextFile file;
    if (!file.OpenRead(path)) {
        scan.error = file.GetErrorString();
        return scan;
    }
    QByteArrayView line;
    while (file.ReadLine(line)) {
        if (!visit(line))
            break;
    }
    // read is set even when the visitor stopped the pass. It stays false when opening failed, and
    // the fields below are only filled after a successful open.
    scan.read = !file.HasReadError();
    if (!scan.read)
        scan.error = file.GetErrorString();
    // missingLineReason takes a value of 0 here to mean a file that handed out no lines.
    scan.lines = file.GetLineNumber();
    scan.endOfFileByte = file.EndedAtEndOfFileByte();
    scan.earlyEnd = file.DescribeEarlyEnd();
    return scan;
}

// Calls visit for each line, cut as CTextFile::ReadLine cuts it, until it returns false; the
// quick pass for the long scans, without line numbers or the reasons of forEachLine. False when
// the file could not be opened or read to where the visit stopped.
template<typename Visit> bool forEachLineQuickly(const QString &path, Visit &&visit)
{
    CTextFile file;
    if (!file.OpenRead(path))
        return false;
    QByteArrayView lines;
    // Each block is split at '\n'. A trailing piece without one is handed out as a line of its
    // own, and a '\r' is dropped only when it comes right before a '\n'.
    while (file.ReadLines(lines)) {
        const char *next = lines.data();
        const char *const end = next + lines.size();
        while (next < end) {
            const char *feed
                = static_cast<const char *>(std::memchr(next, '\n', size_t(end - next)));
            qsizetype length = (feed ? feed : end) - next;
            if (feed && length > 0 && next[length - 1] == '\r')
                --length;
            if (!visit(QByteArrayView(next, length)))
                return true;
            next = feed ? feed + 1 : end;
        }
    }
    return !file.HasReadError();
}

// Whether found(begin, colon) holds at one of the line's colons: a node or an element line holds
// only a few.
template<typename Found>
bool AnyColon(QByteArrayView line, Found &&found)
{
    const char *const begin = line.data();
    const char *const end = begin + line.size();
    // Only the colons are visited, found through memchr, so the cost follows the number of colons
    // and not the length of the line.
    for (const char *p = begin; p != end;) {
        const auto *colon = static_cast<const char *>(std::memchr(p, ':', std::size_t(end - p)));
        if (!colon)
            return false;
        if (found(begin, colon))
            return true;
        p = colon + 1;
    }
    return false;
}

// Whether the line holds "x:" and "y:" (and "nodes:"), found through its colons.
bool HoldsNodeNames(QByteArrayView line)
{
    bool x = false, y = false;
    // x and y carry over from one colon to the next: the line holds once some name ends in x and
    // some name ends in y, in either order, whatever comes before that last character.
    return AnyColon(line, [&](const char *begin, const char *colon) {
        // A colon at the very start of the line has no name before it.
        if (colon == begin)
            return false;
        x = x || colon[-1] == 'x';
        y = y || colon[-1] == 'y';
        return x && y;
    });
}

bool HoldsElementNodes(QByteArrayView line)
{
    return AnyColon(line, [](const char *begin, const char *colon) {
        // True when some colon comes right after the five bytes "nodes"; a colon fewer than five
        // bytes into the line cannot match.
        return colon - begin >= 5 && std::memcmp(colon - 5, "nodes", 5) == 0;
    });
}

void setReason(QString *why, const QString &reason)
{
    if (why)
        *why = reason;
}

// The reason for a pass that found no line it looked for.
QString missingLineReason(const LineScan &scan, const QString &what)
{
    // A read error wins over every other reason. A file with no lines is told apart by whether it
    // stopped at a 0x1A byte. Otherwise the caller's text is given, followed by the reason the
    // file ended early when there is one.
    if (!scan.read)
        return scan.error;
    if (scan.lines == 0)
        return scan.endOfFileByte ? QStringLiteral("The file holds no text before its 0x1A byte.")
                                  : QStringLiteral("The file is empty.");
    return scan.earlyEnd.isEmpty() ? what : what + QLatin1Char(' ') + scan.earlyEnd;
}

bool startsWithNoCase(QByteArrayView line, QByteArrayView keyword)
{
    // The size test comes first because first() needs a length no longer than the view.
    return line.size() >= keyword.size()
        && line.first(keyword.size()).compare(keyword, Qt::CaseInsensitive) == 0;
}

// The lines of the description block: after a first line "model description:" up to the first
// empty line. False when the file does not open with that block.
bool forEachDescriptionLine(const QString &path, const std::function<bool(QByteArrayView)> &visit)
{
    bool first = true;
    bool valid = false;
    const LineScan scan = forEachLine(path, [&](QByteArrayView line) {
        if (first) {
            first = false;
            // The pass ends at once when the opening line is not the block title, so valid alone
            // decides the result.
            valid = line.trimmed().compare("model description:", Qt::CaseInsensitive) == 0;
            return valid;
        }
        // A line of only blanks closes the block.
        if (line.trimmed().isEmpty())
            return false;
        return visit(line);
    });
    // True when the block opens, whether or not the visitor found its line.
    return scan.read && valid;
}

} // namespace

int AnalysisTypeFromOptionLine(QByteArrayView line)
{
    QByteArrayView text = line;
    // For example, "option: Plane Strain\r\n" loses its trailing "\r\n", ends with "strain" and
    // gives AnalysisPlaneStrain.
    while (!text.isEmpty()
           && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'
               || text.back() == '\n'))
        text.chop(1);
    const auto endsWith = [&](QByteArrayView word) {
        return text.size() >= word.size()
            && text.last(word.size()).compare(word, Qt::CaseInsensitive) == 0;
    };
    // Only the tail of the line is tested, in this order, so anything before the last word is
    // ignored.
    if (endsWith("axisymmetric"))
        return AnalysisAxisymmetric;
    if (endsWith("strain"))
        return AnalysisPlaneStrain;
    if (endsWith("stress"))
        return AnalysisPlaneStress;
    if (endsWith("solid3"))
        return AnalysisSolid;
    return -1;
}

int ElementLineNodeCount(QByteArrayView line)
{
    const qsizetype open = line.indexOf('[');
    // open > 0 rejects both a missing '[' and one at the first character. When either bracket is
    // missing, close ends at or below open and the count is 0.
    const qsizetype close = open > 0 ? line.indexOf(']', open) : -1;
    if (close <= open)
        return 0;
    // One more node than there are commas between the brackets: "3: nodes: [4, 9, 12]" has two
    // commas and gives 3.
    return int(line.sliced(open, close - open).count(',')) + 1;
}

bool ReadNumStages(const QString &modelPath, int &stages, QString *why)
{
    constexpr QByteArrayView keyword("stages:");
    bool found = false;
    bool valid = false;
    qint64 lineNumber = 0;
    QByteArrayView value;
    QByteArray shown;
    const LineScan scan = forEachLine(modelPath, [&](QByteArrayView raw) {
        ++lineNumber;
        const QByteArrayView line = raw.trimmed();
        // A "stages:" line with nothing after the keyword is passed over, and the search goes on.
        if (!startsWithNoCase(line, keyword) || line.size() <= keyword.size())
            return true;
        found = true;
        value = line.sliced(keyword.size()).trimmed();
        // At most 40 bytes of the value go into the message.
        shown = value.first(std::min<qsizetype>(value.size(), 40)).toByteArray();
        long count = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), count);
        // from_chars takes only the leading digits, so "12 stages" reads as 12. A value with no
        // leading digit, or one outside 1..kMaxStages, is refused.
        valid = error == std::errc() && end != value.data() && count >= 1 && count <= kMaxStages;
        if (valid)
            stages = int(count);
        // The first line carrying a value ends the pass, valid or not, so lineNumber is that
        // line's number.
        return false;
    });
    // A refused value names its line, and a missing line or a failed read takes the scan's reason;
    // why is left untouched on success.
    if (scan.read && found && !valid)
        setReason(why,
                  QStringLiteral("Line %1: the number of stages \"%2\" is not a whole number from "
                                 "1 to %3.")
                      .arg(lineNumber)
                      .arg(QString::fromLatin1(shown))
                      .arg(kMaxStages));
    else if (!found || !scan.read)
        setReason(why,
                  missingLineReason(scan,
                                    QStringLiteral("No line gives the number of stages "
                                                   "(\"stages:\").")));
    return scan.read && found && valid;
}

bool ReadNumElements(const QString &modelPath, int &nodesPerElement, bool &quadratic, QString *why)
{
    bool afterKeyword = false;
    bool found = false;
    const LineScan scan = forEachLine(modelPath, [&](QByteArrayView line) {
        if (afterKeyword) {
            afterKeyword = false;
            const int nodes = ElementLineNodeCount(line);
            // Only the line right after an "elements:" line is looked at. When its node count is
            // not a plane one, the search waits for the next "elements:" line.
            if (IsPlaneElementNodeCount(nodes)) {
                nodesPerElement = nodes;
                quadratic = IsQuadraticNodeCount(nodes);
                found = true;
                return false;
            }
        }
        // This test runs after the node count, so a line that follows the keyword and itself
        // starts with "elements:" arms the next line again.
        if (startsWithNoCase(line, "elements:"))
            afterKeyword = true;
        return true;
    });
    // The reason is set on a failed read too, since missingLineReason puts the read error first.
    if (!found)
        setReason(why,
                  missingLineReason(scan,
                                    QStringLiteral("No element line of 3, 4, 6 or 8 nodes "
                                                   "follows an \"elements:\" line.")));
    return found;
}

bool ReadModelFileLayout(const QString &modelPath, ModelFileLayout &layout, QString *why)
{
    // The element kind as ReadNumElements finds it and the groundwater method as
    // ReadGroundwaterSetup finds it, in one pass that looks at little more than a line's first
    // byte until one of the few lines it wants comes.
    ModelFileLayout found;
    bool afterKeyword = false;
    bool elementFound = false;
    bool inSetup = false;
    bool methodFound = false;
    forEachLineQuickly(modelPath, [&](QByteArrayView line) {
        if (!elementFound) {
            if (afterKeyword) {
                afterKeyword = false;
                const int nodes = ElementLineNodeCount(line);
                if (IsPlaneElementNodeCount(nodes)) {
                    found.nodesPerElement = nodes;
                    found.quadratic = IsQuadraticNodeCount(nodes);
                    elementFound = true;
                }
            }
            // OR-ing with 0x20 lowercases an ASCII letter, so only lines starting with e or E pay
            // for the full keyword test.
            if (!elementFound && !line.isEmpty() && (line.front() | 0x20) == 'e'
                && startsWithNoCase(line, "elements:"))
                afterKeyword = true;
        }
        if (!methodFound) {
            if (!inSetup) {
                // This title is matched exactly, with case and trailing blanks included, as
                // ReadGroundwaterSetup matches it; the size test is the cheap first check.
                inSetup = line.size() == 18 && line == QByteArrayView("groundwater setup:");
            } else if (const qsizetype at = line.indexOf("gw_type:"); at >= 0) {
                // The text after the 8 bytes of "gw_type:", once trimmed, must be "Finite Element
                // Analysis" without regard to case.
                found.finiteElementGroundwater = line.sliced(at + 8).trimmed().compare(
                                                     "Finite Element Analysis", Qt::CaseInsensitive)
                    == 0;
                methodFound = true;
            }
        }
        // The pass goes on until both facts are found; if the method line never comes,
        // finiteElementGroundwater stays false.
        return !(elementFound && methodFound);
    });
    if (!elementFound) {
        // Not found, or not read: the slow pass gives the reason, naming the line to blame.
        int nodes = 0;
        bool quadratic = false;
        if (!ReadNumElements(modelPath, nodes, quadratic, why))
            return false;
        found.nodesPerElement = nodes;
        found.quadratic = quadratic;
        // The slow pass sets the groundwater flag again, whatever the quick pass found.
        ReadGroundwaterSetup(modelPath, found.finiteElementGroundwater);
    }
    // layout is only written on success.
    layout = found;
    return true;
}

bool ReadAnalysisOptions(const QString &modelPath, bool &axisymmetric)
{
    axisymmetric = false;
    // The first "option:" line of the description block decides. The result tells only whether the
    // block was read, not whether such a line was there.
    return forEachDescriptionLine(modelPath, [&](QByteArrayView line) {
        if (!startsWithNoCase(line, "option:"))
            return true;
        axisymmetric = AnalysisTypeFromOptionLine(line) == AnalysisAxisymmetric;
        return false;
    });
}

bool ReadAnalysisHeader(const QString &modelPath, const QString &srfPath, bool &strengthReduction,
                        int &srfStages)
{
    constexpr QByteArrayView keyword("strength_reduction_analysis:");
    strengthReduction = false;
    srfStages = 0;
    const bool read = forEachDescriptionLine(modelPath, [&](QByteArrayView line) {
        if (!startsWithNoCase(line, keyword))
            return true;
        const QByteArray value = line.sliced(keyword.size()).toByteArray().toLower();
        // Once lowercased, the value must contain "on" and not "off": "On" switches the analysis
        // on, and "Off" does not.
        strengthReduction = !value.contains("off") && value.contains("on");
        return false;
    });
    // The srf file is only counted when the description block was read and switches the analysis
    // on.
    if (!read || !strengthReduction)
        return read;
    bool counting = false;
    // An srf file that cannot be opened leaves srfStages at 0, and the count stops at kMaxStages +
    // 1.
    forEachLine(srfPath, [&](QByteArrayView line) {
        // Only the '#' lines before the first other line are skipped; every later line counts, '#'
        // lines included.
        if (!counting && line.startsWith('#'))
            return true;
        counting = true;
        ++srfStages;
        return srfStages <= kMaxStages; // more than any table holds: the caller refuses it
    });
    // The srf pass is not checked, so true means only that the model's block was read.
    return true;
}

bool ReadGroundwaterSetup(const QString &modelPath, bool &finiteElement)
{
    finiteElement = false;
    bool inSetup = false;
    forEachLine(modelPath, [&](QByteArrayView line) {
        if (!inSetup) {
            // The title is matched exactly, without trimming or case folding.
            inSetup = line == QByteArrayView("groundwater setup:");
            return true;
        }
        const qsizetype at = line.indexOf("gw_type:");
        if (at < 0)
            return true;
        finiteElement
            = line.sliced(at + 8).trimmed().compare("Finite Element Analysis", Qt::CaseInsensitive)
            == 0;
        return false;
    });
    // Always true; a missing or unreadable setup leaves finiteElement false.
    return true;
}

bool ReadMeshCounts(const QString &modelPath, int &nodes, int &elements)
{
    enum class Where { Before, Nodes, BetweenLists, Elements, Done } where = Where::Before;
    int nodeLines = 0;
    int elementLines = 0;
    const bool read = forEachLineQuickly(modelPath, [&](QByteArrayView line) {
        // For example, "nodes:", three lines with x: and y:, then "elements:", two lines with
        // nodes: and any other line give 3 nodes and 2 elements.
        switch (where) {
        case Where::Before:
            // An "elements:" line that comes before any "nodes:" line is ignored.
            if (startsWithNoCase(line, "nodes:"))
                where = Where::Nodes;
            return true;
        case Where::Nodes:
            if (HoldsNodeNames(line)) {
                ++nodeLines;
                return true;
            }
            where = Where::BetweenLists;
            [[fallthrough]];
        case Where::BetweenLists:
            // The "elements:" line itself is not counted; counting starts on the line after it.
            if (startsWithNoCase(line, "elements:"))
                where = Where::Elements;
            return true;
        case Where::Elements:
            if (HoldsElementNodes(line)) {
                ++elementLines;
                return true;
            }
            where = Where::Done;
            return false;
        case Where::Done:
            break;
        }
        return false;
    });
    // A file that ends before its "elements:" line gives no counts, even when node lines were
    // counted.
    if (!read || where == Where::Before || where == Where::Nodes || where == Where::BetweenLists)
        return false;
    nodes = nodeLines;
    elements = elementLines;
    return true;
}
