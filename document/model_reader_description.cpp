// The "model description" block and the text mesh ("nodes" and "elements").
#include "document/model_text_reader.h"

#include "framework/files/windows_1252.h"
#include "framework/settings/unit_system.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// A plain decimal of one to nine digits at p (no sign, no blank): its value, and p past it;
// -1 for anything else.
int ReadPlainDigits(const char *&p, const char *end)
{
    // With eight or more bytes left, the word test below finds a run of one to seven digits. When
    // all eight bytes are digits, flags stays zero and the byte loop below reads the run instead,
    // so that it can see a ninth digit or reject a tenth.
    if (end - p >= 8) {
        // Eight bytes at once: a byte is a digit when its high half is 3 and its low half at most
        // 9. A byte that carries when 6 is added is no digit, and its carry reaches only bytes
        // after it: the lowest flag is the first byte that is no digit.
        std::uint64_t bytes = 0;
        std::memcpy(&bytes, p, sizeof bytes);
        const std::uint64_t high = 0xF0F0F0F0F0F0F0F0u, threes = 0x3030303030303030u;
        const std::uint64_t flags
            = ((bytes & high) ^ threes) | (((bytes + 0x0606060606060606u) & high) ^ threes);
        if (flags != 0) {
            // The zero bits below the lowest flag count the leading digit bytes. For "12,34567"
            // the first flagged byte is the comma, so count is 2. A leading non-digit gives count
            // 0, which means no number.
            const int count = std::countr_zero(flags) / 8;
            if (count == 0)
                return -1;
            // The digits at the end of the word with '0's before them, then pairs, quadruples
            // and the whole, each one multiply.
            std::uint64_t digits
                = ((bytes << (8 * (8 - count))) | (threes >> (8 * count))) - threes;
            // Each byte is combined with its neighbour into a two-digit value. The next step then
            // joins those into four-digit and then eight-digit values.
            digits = digits * 10 + (digits >> 8);
            digits = (((digits & 0x000000FF000000FFu) * 0x000F424000000064u)
                      + (((digits >> 16) & 0x000000FF000000FFu) * 0x0000271000000001u))
                >> 32;
            // p only advances on success. On a -1 return the caller's pointer is left where it
            // was.
            p += count;
            return int(digits & 0xFFFFFFFFu);
        }
    }
    const char *start = p;
    // At most nine digits: one digit test and one bound test a digit.
    const char *limit = end - p > 9 ? p + 9 : end;
    int value = 0;
    unsigned digit = 0;
    // The unsigned subtraction turns any byte below '0' into a large value, so one comparison
    // against 10 rejects both sides. The limit of nine digits keeps value within 999,999,999, so
    // it cannot overflow int.
    while (p != limit && (digit = unsigned(*p) - unsigned('0')) < 10u) {
        value = value * 10 + int(digit);
        ++p;
    }
    // The call fails when no digit was read, or when nine digits were read and another digit
    // follows. For example, "1234567890" fails instead of being cut to its first nine digits.
    if (p == start || (p != end && unsigned(*p) - unsigned('0') < 10u))
        return -1;
    return value;
}

// The node list "[n,n,...,n]" in the form the writers give it (exactly the count of plain
// numbers, no blanks, no signs): what ScanValues with the matching "[%d,...,%d]" gives for it,
// with a fraction of its work. False for any other text, which then goes to ScanValues.
template<int Count> bool ReadPlainNodeList(QByteArrayView text, int (&out)[Count])
{
    const char *p = text.data();
    const char *end = p + text.size();
    // The text must begin with '['. Anything else, such as a leading blank, falls back to
    // ScanValues in the caller.
    if (p == end || *p != '[')
        return false;
    ++p;
    // Results go into a local array and are copied to out only when the whole list matches. On
    // false, out keeps whatever it held before.
    int values[Count];
    for (int i = 0; i < Count; ++i) {
        values[i] = ReadPlainDigits(p, end);
        // Each number must be followed by a comma, except the last, which must be followed by ']'.
        // With Count 3, "[12,7,30]" gives {12,7,30}, while "[12, 7,30]" fails at the blank.
        if (values[i] < 0 || p == end || *p != (i + 1 < Count ? ',' : ']'))
            return false;
        ++p;
    }
    std::copy(values, values + Count, out);
    return true;
}

// "rock" and a plain number: the material ScanValues(text, "rock%d") gives; false for any other
// text.
bool ReadPlainRockMaterial(QByteArrayView text, int &material)
{
    if (!text.startsWith("rock"))
        return false;
    // Parsing starts just past the four letters of "rock". "rock12" gives 12, and "rock" with no
    // digits gives -1, so the call returns false.
    const char *p = text.data() + 4;
    const int value = ReadPlainDigits(p, text.data() + text.size());
    if (value < 0)
        return false;
    material = value;
    return true;
}

// A number too large (or too small) for a double, which a %lg scan would read as infinite.
bool IsOutOfRangeNumber(QByteArrayView text)
{
    text = TrimView(text);
    // A leading '+' is removed because std::from_chars does not accept a plus sign. "+1e999" is
    // then seen as out of range like "1e999".
    if (text.startsWith('+'))
        text = text.sliced(1);
    double value = 0;
    // Only result_out_of_range counts. Text that is not a number at all gives invalid_argument and
    // returns false.
    return std::from_chars(text.data(), text.data() + text.size(), value).ec
        == std::errc::result_out_of_range;
}

// The order of this list matters. The 1-based key returned by FindOneOfKeywords indexes it, and
// each case of the switch in ReadModelDescription relies on that position. For example, key 6 is
// "maxiter".
const char *const kDescriptionKeys[] = {"title",
                                        "analysis",
                                        "method",
                                        "strain",
                                        "displacement",
                                        "maxiter",
                                        "tolerance",
                                        "precision",
                                        "solvertype",
                                        "option",
                                        "stages",
                                        "units",
                                        "mesh",
                                        "RFCunits",
                                        "strength_reduction_analysis",
                                        "auto_SRF",
                                        "change_in_SRF",
                                        "initial_SRF",
                                        "final_SRF",
                                        "brittleFailure",
                                        "maxiter_SRF",
                                        "tolerance_SRF",
                                        "delta_FS",
                                        "auto_liner_removal",
                                        "accelerate_SRF",
                                        "userdefined_SRF",
                                        "convergencetype_SRF",
                                        "convergence_criterion"};
constexpr int kDescriptionKeyCount = sizeof(kDescriptionKeys) / sizeof(kDescriptionKeys[0]);

QString AfterColon(const QByteArray &line)
{
    const qsizetype colon = line.indexOf(':');
    // When the line has no colon, indexOf gives -1 and sliced(0) keeps the whole line.
    return DecodeWindows1252(TrimBytes(QByteArrayView(line).sliced(colon + 1)));
}

bool ValueStartsWith(const QByteArray &name, const QByteArray &line, QByteArrayView prefix,
                     bool anyCase, bool &result)
{
    QByteArray value;
    // When the name is missing, the call returns false without touching result, so callers keep
    // the member's current value.
    if (!GetNamedValue(name, line, value))
        return false;
    result = anyCase ? StartsWithNoCase(value, prefix) : value.startsWith(prefix);
    return true;
}

} // namespace

bool CModelTextReader::ReadModelDescription()
{
    QByteArray line;
    // The search for the block keyword must succeed before any description key is read.
    // Afterwards, line holds each line that FindOneOfKeywords finds.
    if (!m_source.FindKeyword("model description", line))
        return Fail(QStringLiteral("the \"model description\" block is missing"));
    bool stagesGiven = false;
    for (;;) {
        const int key = m_source.FindOneOfKeywords(kDescriptionKeys, kDescriptionKeyCount, line,
                                                   "material types");
        // A key of 0 fails with a message naming the "material types" line. A negative key ends
        // the block normally, and a positive key selects a case below.
        if (key == 0)
            return Fail(
                QStringLiteral("the \"material types\" line that ends the model description is "
                               "missing"));
        if (key < 0)
            break;
        // The key is rebuilt with its colon from the same table entry. For example, key 6 gives
        // "maxiter:", the name the Get helpers look for.
        const QByteArray name = QByteArray(kDescriptionKeys[key - 1]) + ':';
        bool flag = false;
        int number = 0;
        double real = 0.0;
        switch (key) {
        case 1: { // title
            const qsizetype open = line.indexOf('"');
            // The title is the text between the first two double quotes. Without a closing quote
            // the title is left unchanged. An empty pair "" gives close = open + 1, which still
            // sets an empty title.
            const qsizetype close = open >= 0 ? line.indexOf('"', open + 1) : -1;
            if (close > open)
                m_title
                    = DecodeWindows1252(QByteArrayView(line).sliced(open + 1, close - open - 1));
            break;
        }
        case 2:
            m_analysisText = AfterColon(line);
            break;
        case 3:
            if (ValueStartsWith(name, line, "explici", false, flag))
                m_explicitMethod = flag;
            break;
        case 4:
            if (ValueStartsWith(name, line, "large", false, flag))
                m_largeStrain = flag;
            break;
        case 5:
            if (ValueStartsWith(name, line, "large", false, flag))
                m_largeDisplacement = flag;
            break;
        case 6:
            if (GetNamedInt(name, line, number))
                m_maxIterations = number;
            break;
        case 7:
            if (GetNamedDouble(name, line, real))
                m_tolerance = real;
            break;
        case 8:
            // Only a nonzero value sets precision. A zero leaves the earlier setting as it was.
            if (GetNamedInt(name, line, number) && number != 0)
                m_precision = true;
            break;
        case 9: {
            QByteArray value;
            if (GetNamedValue(name, line, value)) {
                // Only the first five letters are checked, in the order shown. Any other value
                // leaves m_solverType unchanged.
                if (value.startsWith("gauss"))
                    m_solverType = 2;
                else if (value.startsWith("jacob"))
                    m_solverType = 1;
                else if (value.startsWith("conju"))
                    m_solverType = 0;
            }
            break;
        }
        case 10: {
            const int type = AnalysisTypeFromOptionLine(line);
            if (type >= 0)
                m_analysisType = type;
            break;
        }
        case 11:
            if (GetNamedInt(name, line, number)) {
                // A stage count outside 1 to kMaxStages fails the whole read. The stage tables
                // sized at the end depend on m_numStages.
                if (number < 1 || number > kMaxStages)
                    return Fail(
                        QStringLiteral("the model has %1 stages; a model has 1 to %2 stages")
                            .arg(number)
                            .arg(kMaxStages));
                m_numStages = number;
                stagesGiven = true;
            }
            break;
        case 12:
            if (ValueStartsWith(name, line, "imper", false, flag))
                m_imperial = flag;
            break;
        case 13:
            // "no" is matched in any case, so "No" or "NONE" both mark the mesh as absent. Any
            // other value marks it present.
            if (ValueStartsWith(name, line, "no", true, flag))
                m_meshPresent = !flag;
            break;
        case 14: {
            QString units = AfterColon(line);
            // The psi and ksi names are stored as their psf and ksf counterparts. All other names
            // are kept as read.
            if (units == QLatin1String("Imperial psi"))
                units = QStringLiteral("Imperial psf");
            else if (units == QLatin1String("Imperial ksi"))
                units = QStringLiteral("Imperial ksf");
            m_unitSystemName = units;
            break;
        }
        case 15:
            if (ValueStartsWith(name, line, "ON", true, flag))
                m_srf.on = flag;
            break;
        case 16:
            if (ValueStartsWith(name, line, "ON", true, flag))
                m_srf.automatic = flag;
            break;
        case 17:
            if (GetNamedDouble(name, line, real))
                m_srf.change = real;
            break;
        case 18:
            if (GetNamedDouble(name, line, real))
                m_srf.initial = real;
            break;
        case 19:
            if (GetNamedDouble(name, line, real))
                m_srf.final = real;
            break;
        case 20:
            if (ValueStartsWith(name, line, "1", false, flag))
                m_srf.brittleFailure = flag;
            break;
        case 21:
            if (GetNamedInt(name, line, number))
                m_srf.maxIterations = number;
            break;
        case 22:
            if (GetNamedDouble(name, line, real))
                m_srf.tolerance = real;
            break;
        case 23:
            if (GetNamedDouble(name, line, real))
                m_srf.deltaFS = real;
            break;
        case 24:
            // This key is passed straight to the mesh, not kept in the reader. Any nonzero integer
            // turns the setting on.
            if (GetNamedInt(name, line, number))
                m_mesh->SetAutoLinerRemoval(number != 0);
            break;
        case 25:
            if (GetNamedInt(name, line, number))
                m_srf.accelerate = number;
            break;
        case 26:
            if (GetNamedInt(name, line, number))
                m_srf.userDefined = number;
            break;
        case 27:
            if (GetNamedInt(name, line, number))
                m_srf.convergenceType = number;
            break;
        case 28:
            if (GetNamedInt(name, line, number))
                m_convergenceCriterion = number;
            break;
        }
    }
    Q_UNUSED(stagesGiven);
    // "Metric MPa" is used when no RFCunits line set a unit name.
    if (m_units) {
        QString name = m_unitSystemName.isEmpty() ? QStringLiteral("Metric MPa") : m_unitSystemName;
        m_units->ExchangeName(false, name);
    }
    // The stage tables are sized only after the loop, once m_numStages has its final value.
    SizeStageTables();
    return true;
}

bool CModelTextReader::ReadTextMesh()
{
    QByteArray keywordLine;
    if (!m_source.FindKeyword("nodes", keywordLine))
        return Fail(QStringLiteral("the \"nodes\" list of the mesh is missing"));
    bool layerRepeated = false;
    int nodeLines = 0;
    // The nodes of a plane model are collected first and added in one go, so that the mesh
    // makes room for all of them at once instead of moving its nodes as it grows.
    const bool collect = m_analysisType != AnalysisSolid;
    std::vector<std::array<double, 2>> collected;
    QByteArrayView line;
    for (;;) {
        // When the file ends, the nodes collected so far are still added before the failure is
        // reported, so the mesh holds every node that was read.
        if (!m_source.ReadLine(line)) {
            if (!collected.empty())
                m_mesh->ReserveNodes(static_cast<int>(collected.size()));
            for (const auto &[x, y] : collected)
                m_mesh->AddNode(x, y);
            return Fail(QStringLiteral("the file ends inside the node list"));
        }
        double x = 0.0, y = 0.0;
        // The fixed written form is tried first. When it does not match, the line is searched for
        // "x:" and "y:", and a line without both ends the node list.
        if (!ReadWrittenNodeLine(line, x, y)) {
            QByteArrayView xText, yText;
            if (!GetNamedViews("x:", "y:", line, xText, yText))
                break;
            // A node whose coordinates are numbers but not finite ones ("inf", "nan", 1e999) is
            // refused: no mesh, extent or picture can be made with it.
            const bool read = ScanDouble(xText, x) && ScanDouble(yText, y);
            if (!read || !std::isfinite(x) || !std::isfinite(y)) {
                // Text that is not a number ends the list. A number out of range, such as "1e999",
                // or a value like "inf" fails the read instead. Each coordinate is cut to 40
                // characters in the message.
                if (!read && !IsOutOfRangeNumber(xText) && !IsOutOfRangeNumber(yText))
                    break;
                return Fail(
                    QStringLiteral("the node coordinates x: %1 y: %2 are not finite numbers")
                        .arg(
                            QString::fromLatin1(xText.first(std::min<qsizetype>(40, xText.size()))),
                            QString::fromLatin1(
                                yText.first(std::min<qsizetype>(40, yText.size())))));
            }
        }
        // Progress is reported on every 201st node line.
        if (++nodeLines % 201 == 0)
            ReportProgress();
        if (collect) {
            collected.push_back({x, y});
            continue;
        }
        // Once a position repeats, later solid node lines are still read, so the list is consumed,
        // but none are added.
        if (layerRepeated)
            continue;
        // The search for a repeated position starts only once the mesh holds more than four nodes.
        if (m_mesh->GetNumNodes() > 4 && m_mesh->FindNodeAt(x, y, 4) >= 0) {
            layerRepeated = true;
            continue;
        }
        m_mesh->AddNode(x, y);
    }
    if (!collected.empty())
        m_mesh->ReserveNodes(static_cast<int>(collected.size()));
    for (const auto &[x, y] : collected)
        m_mesh->AddNode(x, y);
    // m_lastNode is the highest valid node index. CheckNode and the bound in AddMeshElement's
    // failure message rely on it.
    m_lastNode = m_mesh->GetNumNodes() - 1;
    // The line that ended the list is pushed back so that the search for "elements" sees it.
    m_source.PushBack(line);
    if (!m_source.FindKeyword("elements", keywordLine))
        return Fail(QStringLiteral("the \"elements\" list of the mesh is missing"));
    return ReadMeshElements();
}

bool CModelTextReader::ReadMeshElements()
{
    QByteArrayView line;
    QByteArray type;
    int lines = 0;
    m_elementCount = 0;
    for (;;) {
        if (!m_source.ReadLine(line))
            return Fail(QStringLiteral("the file ends inside the element list"));
        // Views into the line, all three from one pass: no copy per element.
        static const QByteArrayView names[3] = {"nodes:", "type:", "material:"};
        QByteArrayView values[3];
        // The written form gives all three values at once, which the mask 7 records. Otherwise
        // GetNamedViewSet reports which of the names it found.
        const unsigned found = ReadWrittenElementLine(line, values[1], values[2], values[0])
            ? 7u
            : GetNamedViewSet(names, line, values);
        // A line without "nodes:" ends the element list and is not pushed back.
        if (!(found & 1u))
            return true;
        const QByteArrayView nodes = values[0];
        // A line without a type reuses the previous line's type. The type bytes are copied only
        // when they change, so a run of one type costs one copy.
        if ((found & 2u) && type != values[1])
            type = values[1].toByteArray();
        // Material 1 is used when the line has no "material:" value.
        int material = 1;
        if (found & 4u) {
            const QByteArrayView value = values[2];
            // The "elasticSSR_" prefix is checked first. Only then are the fast "rock" reader and
            // the general scan tried.
            if (value.startsWith("elasticSSR_"))
                ScanValues(value, "elasticSSR_rock%d", {&material});
            else if (!ReadPlainRockMaterial(value, material))
                ScanValues(value, "rock%d", {&material});
        }
        // Solid models report no progress here. Plane models report on every 101st element line.
        if (m_analysisType != AnalysisSolid && ++lines % 101 == 0)
            ReportProgress();
        if (!AddMeshElement(type, material, nodes, line))
            return false;
    }
}

bool CModelTextReader::AddMeshElement(const QByteArray &type, int material,
                                      QByteArrayView nodesText, QByteArrayView line)
{
    int n[8] = {};
    int count = 0;
    bool triangle = false;
    // Plane types give the node count directly. The solid types below take only some of the
    // numbers in each list.
    if (m_analysisType != AnalysisSolid) {
        if (type == "cst_element") {
            int r[3];
            if (ReadPlainNodeList(nodesText, r)) {
                std::copy(r, r + 3, n);
                count = 3;
            } else {
                count = ScanValues(nodesText, "[%d,%d,%d]", {&n[0], &n[1], &n[2]}) == 3 ? 3 : 0;
            }
            triangle = true;
        } else if (type == "lst_element") {
            int r[6];
            if (ReadPlainNodeList(nodesText, r)
                || ScanValues(nodesText, "[%d,%d,%d,%d,%d,%d]",
                              {&r[0], &r[1], &r[2], &r[3], &r[4], &r[5]})
                    == 6) {
                // Corners are put first and midside nodes after them. For example,
                // "[10,11,12,13,14,15]" becomes 10,12,14,11,13,15. The second half of n is later
                // marked as midside nodes.
                const int order[6] = {0, 2, 4, 1, 3, 5};
                for (int i = 0; i < 6; ++i)
                    n[i] = r[order[i]];
                count = 6;
            }
        } else if (type == "lsq_element") {
            count
                = ScanValues(nodesText, "[%d,%d,%d,%d]", {&n[0], &n[1], &n[2], &n[3]}) == 4 ? 4 : 0;
        } else if (type == "qsq_element") {
            int r[8];
            if (ScanValues(nodesText, "[%d,%d,%d,%d,%d,%d,%d,%d]",
                           {&r[0], &r[1], &r[2], &r[3], &r[4], &r[5], &r[6], &r[7]})
                == 8) {
                // As with the six-node triangle, corners come first and midside nodes after. For
                // example, [a,b,c,d,e,f,g,h] becomes a,c,e,g,b,d,f,h.
                const int order[8] = {0, 2, 4, 6, 1, 3, 5, 7};
                for (int i = 0; i < 8; ++i)
                    n[i] = r[order[i]];
                count = 8;
            }
        } else {
            // An unknown plane type still takes an element number, so later warnings keep the
            // file's numbering.
            ++m_elementCount;
            Warn(QStringLiteral("element %1 has the unknown type \"%2\" and was left out")
                     .arg(m_elementCount)
                     .arg(QString::fromLatin1(type)));
            return true;
        }
    } else {
        int number = 0;
        // The first integer on the solid line is kept as the last element number read.
        if (ScanInt(line, number))
            m_lastElement = number;
        if (type == "element_6c") {
            // Here %*d skips a number. element_6c keeps the first three of six numbers, and
            // element_6q keeps numbers 1 to 3 and 7 to 9 of twelve.
            count = ScanValues(nodesText, "[%d,%d,%d,%*d,%*d,%*d]", {&n[0], &n[1], &n[2]}) == 3 ? 3
                                                                                                : 0;
            triangle = true;
        } else if (type == "element_6q") {
            count = ScanValues(nodesText, "[%d,%d,%d,%*d,%*d,%*d,%d,%d,%d,%*d,%*d,%*d]",
                               {&n[0], &n[1], &n[2], &n[3], &n[4], &n[5]})
                    == 6
                ? 6
                : 0;
        } else if (type == "element_8c") {
            // element_8c keeps the first four of eight numbers, and element_8q keeps numbers 1 to
            // 4 and 9 to 12 of twenty.
            count = ScanValues(nodesText, "[%d,%d,%d,%d,%*d,%*d,%*d,%*d]",
                               {&n[0], &n[1], &n[2], &n[3]})
                    == 4
                ? 4
                : 0;
        } else if (type == "element_8q") {
            count = ScanValues(
                        nodesText,
                        "[%d,%d,%d,%d,%*d,%*d,%*d,%*d,%d,%d,%d,%d,%*d,%*d,%*d,%*d,%*d,%*d,%*d,%*d]",
                        {&n[0], &n[1], &n[2], &n[3], &n[4], &n[5], &n[6], &n[7]})
                    == 8
                ? 8
                : 0;
        } else {
            Warn(QStringLiteral("a solid element has the unknown type \"%1\" and was left out")
                     .arg(QString::fromLatin1(type)));
            return true;
        }
    }
    // A count of 0 covers both a failed scan and a list whose numbers do not match the type.
    if (count == 0)
        return Fail(QStringLiteral("the element's node list does not match its type"));
    // After a solid element crossed the first node layer, later element lines are still parsed, so
    // their syntax is checked, but none are added.
    if (m_stopAddingElements)
        return true;
    for (int i = 0; i < count; ++i) {
        if (CheckNode(n[i]))
            continue;
        if (m_analysisType == AnalysisSolid) {
            // Faces beyond the first node layer end the plane mesh.
            m_stopAddingElements = true;
            Warn(QStringLiteral("a solid element refers to node %1 beyond the first node layer; "
                                "no further elements are added")
                     .arg(n[i]));
            return true;
        }
        // For plane models an invalid node stops the whole read.
        return Fail(QStringLiteral("the element refers to node %1; the mesh has nodes 4 to %2")
                        .arg(n[i])
                        .arg(m_lastNode));
    }
    // The first element that is added decides whether the mesh counts as quadratic.
    if (m_elementCount == 0)
        m_quadratic = IsQuadraticNodeCount(count);
    // The element is counted before the material check, so the failure message and later warnings
    // number elements from 1.
    ++m_elementCount;
    if (material < 0 || material > kReaderMaxMaterials)
        return Fail(QStringLiteral("the element has material %1; a model has materials 1 to %2")
                        .arg(material)
                        .arg(kReaderMaxMaterials));
    IModelReaderMesh::AddResult added = IModelReaderMesh::AddResult::Added;
    switch (count) {
    case 3:
        added = m_mesh->AddTriangle3(n[0], n[1], n[2], material, true);
        break;
    case 6:
        added = m_mesh->AddTriangle6(n[0], n[1], n[2], n[3], n[4], n[5], material);
        break;
    case 4:
        added = m_mesh->AddQuad4(n[0], n[1], n[2], n[3], material);
        break;
    case 8:
        added = m_mesh->AddQuad8(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], material);
        break;
    }
    // The midside nodes are marked whatever AddResult the mesh returned. With 6 nodes these are
    // n[3] to n[5], and with 8 nodes n[4] to n[7].
    if (count == 6 || count == 8) {
        for (int i = count / 2; i < count; ++i)
            m_mesh->MarkMidsideNode(n[i]);
    }
    // A dropped element has already been counted, so only a warning is given and reading goes on.
    if (added == IModelReaderMesh::AddResult::DroppedByAreaCheck) {
        Warn(QStringLiteral("element %1 is clockwise or has no area and was left out; the "
                            "elements after it are numbered one lower than in the result files")
                 .arg(m_elementCount));
    } else if (added == IModelReaderMesh::AddResult::Refused) {
        return Fail(QStringLiteral("the mesh refused element %1").arg(m_elementCount));
    }
    Q_UNUSED(triangle);
    return true;
}
