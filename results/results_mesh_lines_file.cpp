// CResultsMesh: the lines file, a text file in which the user's result lines (iso-lines, flow
// lines, yield lines, displacement flow lines) are kept beside the model. Comment lines begin
// with an asterisk; the reader skips them wherever it expects numbers or a kind keyword, and
// takes the text fields (user-data name, description, name lines) as they come.
#include "results/results_mesh.h"

#include "framework/files/text_file.h"
#include "framework/files/windows_1252.h"

#include <charconv>
#include <climits>
#include <memory>

namespace {

constexpr int kFileVersion = 2;
// A line read from a file applies to every quantity and is drawn two pixels wide.
constexpr int kAnyQuantity = 6010;
constexpr int kReadPenSize = 2;

const QString kVersionMessage
    = QStringLiteral("Unable to read file version or file version not supported\n"
                     "Expecting version 2\nFound version:\n");

struct KindKeyword
{
    int kind;
    const char *word;
};

constexpr KindKeyword kKindKeywords[] = {
    {CResultLine::IsoLine, "iso"},
    {CResultLine::FlowLine, "flow"},
    {CResultLine::YieldLine, "yield"},
    {CResultLine::WaterTableLine, "wtable"},
    {CResultLine::DisplacementFlowLine, "displ"},
};

int KindOfKeyword(QByteArrayView word)
{
    for (const KindKeyword &entry : kKindKeywords)
        if (word == QByteArrayView(entry.word))
            return entry.kind;
    // Any other word (capitals included) is read as a flow line.
    return CResultLine::FlowLine;
}

QByteArrayView KeywordOfKind(int kind)
{
    for (const KindKeyword &entry : kKindKeywords)
        if (entry.kind == kind)
            return QByteArrayView(entry.word);
    return QByteArrayView("flow");
}

// Reads numbers one after the other from a line as "%d" and "%lg" would: each skips the blanks
// before it, and the first that does not parse ends the line (it and the ones after it keep
// their defaults). Numbers are read independently of the user's locale.
class NumberScanner
{
public:
    explicit NumberScanner(QByteArrayView line)
        : m_p(line.data())
        , m_end(line.data() + line.size())
    {
    }

    bool Read(long long &value) { return Parse(value); }
    bool Read(int &value)
    {
        long long wide = 0;
        if (!Parse(wide) || wide < INT_MIN || wide > INT_MAX) {
            m_failed = true;
            return false;
        }
        value = int(wide);
        return true;
    }
    bool Read(double &value) { return Parse(value); }

private:
    template<typename T> bool Parse(T &value)
    {
        if (m_failed)
            return false;
        while (m_p < m_end
               && (*m_p == ' ' || *m_p == '\t' || *m_p == '\r' || *m_p == '\v' || *m_p == '\f'))
            ++m_p;
        const char *begin = m_p;
        if (begin < m_end && *begin == '+' && begin + 1 < m_end && begin[1] != '-')
            ++begin;
        T parsed {};
        const auto [next, error] = std::from_chars(begin, m_end, parsed);
        if (error != std::errc()) {
            m_failed = true;
            return false;
        }
        m_p = next;
        value = parsed;
        return true;
    }

    const char *m_p;
    const char *m_end;
    bool m_failed = false;
};

// The reading side of the file: data lines skip the comments, raw lines take what comes.
class LinesReader
{
public:
    explicit LinesReader(CTextFile &file)
        : m_file(file)
    {
    }

    // The next line that does not begin with an asterisk; false at the end of the file.
    bool NextDataLine(QByteArray &line)
    {
        QByteArrayView view;
        while (m_file.ReadLine(view)) {
            if (!view.startsWith('*')) {
                line = view.toByteArray();
                return true;
            }
        }
        return false;
    }
    bool NextRawLine(QString &line) { return m_file.ReadLine(line); }

    // A count or number at the start of the next data line (0 when none can be read).
    bool NextNumber(long long &value)
    {
        QByteArray line;
        if (!NextDataLine(line))
            return false;
        value = 0;
        NumberScanner(line).Read(value);
        return true;
    }

private:
    CTextFile &m_file;
};

void AppendDouble(QByteArray &out, double value)
{
    char buffer[64];
    const auto [end, error]
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 12);
    if (error == std::errc())
        out.append(buffer, end - buffer);
    else
        out.append('0');
}

// The one-line text fields cannot hold a line end: it would start the next item of the file.
QString OneLine(const QString &text)
{
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

} // namespace

QString CResultsMesh::LinesFileEndMessage()
{
    return QStringLiteral("Unexpected end of lines file\nUnable to read lines file");
}

bool CResultsMesh::ReadLinesFile(const QString &path, QString *message)
{
    if (message)
        message->clear();
    CTextFile file;
    if (!file.OpenRead(path))
        return false;
    return ReadLinesFile(file, message);
}

bool CResultsMesh::ReadLinesFile(CTextFile &file, QString *message)
{
    auto fail = [message](const QString &text) {
        if (message)
            *message = text;
        return false;
    };
    if (message)
        message->clear();
    LinesReader reader(file);
    QByteArray line;
    if (!reader.NextDataLine(line))
        return fail(LinesFileEndMessage());
    // A version line without a number counts as the current version.
    int version = kFileVersion;
    NumberScanner(line).Read(version);
    if (version != kFileVersion)
        return fail(kVersionMessage + DecodeWindows1252(line));
    long long lineCount = 0;
    if (!reader.NextNumber(lineCount))
        return fail(LinesFileEndMessage());

    // The counts are checked only against what the file holds: each item is read before it is
    // kept, so a count larger than the file ends at its end and allocates nothing beforehand.
    for (long long n = 0; n < lineCount; ++n) {
        if (!reader.NextDataLine(line))
            return fail(LinesFileEndMessage());
        const int kind = KindOfKeyword(line);
        QString userDataName, description;
        if (!reader.NextRawLine(userDataName) || !reader.NextRawLine(description))
            return fail(LinesFileEndMessage());

        if (!reader.NextDataLine(line))
            return fail(LinesFileEndMessage());
        int red = 0, green = 0, blue = 0;
        NumberScanner colours(line);
        colours.Read(red);
        colours.Read(green);
        colours.Read(blue);
        const std::uint32_t colour = std::uint32_t(red & 0xFF) | std::uint32_t(green & 0xFF) << 8
            | std::uint32_t(blue & 0xFF) << 16;

        if (!reader.NextDataLine(line))
            return fail(LinesFileEndMessage());
        double value = 0;
        NumberScanner(line).Read(value);

        long long nameLines = 0;
        if (!reader.NextNumber(nameLines))
            return fail(LinesFileEndMessage());
        QString name;
        for (long long i = 0; i < nameLines; ++i) {
            QString text;
            if (!reader.NextRawLine(text))
                return fail(LinesFileEndMessage());
            // A line end goes between lines only once some text came: a leading empty line
            // disappears.
            if (!name.isEmpty())
                name += QLatin1Char('\n');
            name += text;
        }

        auto result = std::make_unique<CResultLine>(name, value, kAnyQuantity, userDataName,
                                                    kReadPenSize, colour, description, kind);
        long long stage = 0;
        if (!reader.NextNumber(stage))
            return fail(LinesFileEndMessage());
        result->SetStage(stage >= INT_MIN && stage <= INT_MAX ? int(stage) : 0);

        long long arrows = 0;
        if (!reader.NextNumber(arrows))
            return fail(LinesFileEndMessage());
        for (long long i = 0; i < arrows; ++i) {
            if (!reader.NextDataLine(line))
                return fail(LinesFileEndMessage());
            double v[4] = {0, 0, 0, 0};
            NumberScanner numbers(line);
            for (double &number : v)
                numbers.Read(number);
            result->AddArrow(QPointF(v[0], v[1]), QPointF(v[2], v[3]));
        }

        long long records = 0;
        if (!reader.NextNumber(records))
            return fail(LinesFileEndMessage());
        for (long long r = 0; r < records; ++r) {
            long long points = 0;
            if (!reader.NextNumber(points))
                return fail(LinesFileEndMessage());
            // A record holds at most 7 points: a larger (or negative) count cannot be stored,
            // and the file is refused rather than read past the record.
            if (points < 0 || points > CContourPolygon::kMaxPoints)
                return fail(LinesFileEndMessage());
            CContourPolygon record {};
            record.m_count = std::int8_t(points);
            bool shown = false;
            for (int k = 0; k + 1 < points; ++k) {
                if (!reader.NextDataLine(line))
                    return fail(LinesFileEndMessage());
                int edgeShown = 0;
                double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                NumberScanner numbers(line);
                numbers.Read(edgeShown);
                numbers.Read(x0);
                numbers.Read(y0);
                numbers.Read(x1);
                numbers.Read(y1);
                if (edgeShown != 1) {
                    record.m_edge_flags[k] = 0;
                    continue;
                }
                shown = true;
                record.m_edge_flags[k] = 1;
                record.m_points[k][0] = x0;
                record.m_points[k][1] = y0;
                record.m_points[k + 1][0] = x1;
                record.m_points[k + 1][1] = y1;
            }
            // A record without a shown edge draws nothing: it is not kept, so that the memory
            // a file takes follows what it draws, not how many lines it has.
            if (shown)
                result->m_segments.push_back(record);
        }
        result->m_segments.shrink_to_fit();
        m_resultLines.push_back(std::move(result));
    }
    return true;
}

int CResultsMesh::WriteLinesFile(CTextFile &file) const
{
    int count = 0;
    for (const auto &line : m_resultLines)
        if (line->GetKind() != CResultLine::WaterTableLine)
            ++count;
    if (count == 0)
        return 0;

    file.WriteLine(QByteArrayView("*****************QUILLMOORE LINES FILE*****************"));
    file.WriteLine(QByteArrayView("* File Version"));
    file.WriteLine(QByteArrayView(QByteArray::number(kFileVersion)));
    file.WriteLine(QByteArrayView("* Num Lines"));
    file.WriteLine(QByteArrayView(QByteArray::number(count)));
    QByteArray text;
    for (const auto &line : m_resultLines) {
        if (line->GetKind() == CResultLine::WaterTableLine)
            continue;
        file.WriteLine(QByteArrayView("* Start of Line"));
        file.WriteLine(KeywordOfKind(line->GetKind()));
        file.WriteLine(QStringView(OneLine(line->GetUserDataName())));
        file.WriteLine(QStringView(OneLine(line->GetDescription())));
        file.WriteLine(QByteArrayView("* Color, R,G,B values (each 0->255)"));
        const std::uint32_t colour = line->GetColour();
        text = QByteArray::number(colour & 0xFF) + ' ' + QByteArray::number((colour >> 8) & 0xFF)
            + ' ' + QByteArray::number((colour >> 16) & 0xFF);
        file.WriteLine(QByteArrayView(text));
        file.WriteLine(QByteArrayView("* value "));
        text.clear();
        AppendDouble(text, line->GetValue());
        file.WriteLine(QByteArrayView(text));

        // The name is written with a line end after it: one line more than it has line ends.
        const QStringList nameLines
            = (line->GetName() + QLatin1Char('\n')).split(QLatin1Char('\n'));
        file.WriteLine(QByteArrayView("* Num Lines of Label then label"));
        file.WriteLine(QByteArrayView(QByteArray::number(nameLines.size() - 1)));
        for (qsizetype i = 0; i + 1 < nameLines.size(); ++i)
            file.WriteLine(QStringView(nameLines[i]));

        file.WriteLine(QByteArrayView("* Stage Number To Show"));
        file.WriteLine(QByteArrayView(QByteArray::number(line->GetStage())));
        file.WriteLine(QByteArrayView("* num arrow heads"));
        file.WriteLine(QByteArrayView(QByteArray::number(qsizetype(line->GetArrows().size()))));
        file.WriteLine(QByteArrayView("* left, top, right, bottom"));
        for (const auto &[start, end] : line->GetArrows()) {
            text.clear();
            AppendDouble(text, start.x());
            text.append(' ');
            AppendDouble(text, start.y());
            text.append(' ');
            AppendDouble(text, end.x());
            text.append(' ');
            AppendDouble(text, end.y());
            file.WriteLine(QByteArrayView(text));
        }

        file.WriteLine(QByteArrayView("* num segments"));
        file.WriteLine(QByteArrayView(QByteArray::number(qsizetype(line->m_segments.size()))));
        for (const CContourPolygon &record : line->m_segments) {
            const int points = record.SafeCount();
            file.WriteLine(QByteArrayView(QByteArray::number(points)));
            for (int k = 0; k + 1 < points; ++k) {
                if (!record.m_edge_flags[k]) {
                    file.WriteLine(QByteArrayView("0 0 0 0 0"));
                    continue;
                }
                text = "1 ";
                AppendDouble(text, record.m_points[k][0]);
                text.append(' ');
                AppendDouble(text, record.m_points[k][1]);
                text.append(' ');
                AppendDouble(text, record.m_points[k + 1][0]);
                text.append(' ');
                AppendDouble(text, record.m_points[k + 1][1]);
                file.WriteLine(QByteArrayView(text));
            }
        }
    }
    return count;
}

bool CResultsMesh::WriteLinesFile(const QString &path, QString *message) const
{
    if (message)
        message->clear();
    if (!HasResultLines(CResultLine::UserDrawnKinds))
        return true;
    CTextFile file;
    if (file.OpenWrite(path)) {
        WriteLinesFile(file);
        if (file.Commit())
            return true;
    }
    if (message) {
        *message = QStringLiteral("Unable to write the lines file\n") + path;
        if (!file.GetErrorString().isEmpty())
            *message += QLatin1Char('\n') + file.GetErrorString();
    }
    return false;
}
