/*
 * Reads and writes a whole keyed text file through a table of registered sections. m_sections and
 * m_handlers are parallel vectors, so entry i of one belongs to entry i of the other, and
 * ExchangeEntry passes each entry to its handler or to the virtual ExchangeSection. A read or
 * write builds the table through RegisterSections unless it is already registered. Every outcome
 * clears the registered flag, so each read or write starts from a fresh table. File-layer errors
 * and caught exceptions all end as false, with a message in m_errorText.
 */
#include "framework/files/section_file.h"

#include "framework/files/text_file.h"
#include "framework/files/value_line.h"
#include "framework/files/windows_1252.h"

#include <new>

namespace {

// Used whenever a read fails without a more precise message, including every failure before the
// header is accepted.
const QString kGeneralReadError
    = QStringLiteral("Error reading file. The file maybe corrupt or in use by another application");

// The program's version as the file header records it: major, a point, then the remaining
// version numbers' digits run together ("6.0.0" gives "6.00").
QString ProgramVersionText()
{
    const QStringList parts = QStringLiteral(LUMISCOPE_VERSION).split(QLatin1Char('.'));
    QString text = parts.value(0, QStringLiteral("0")) + QLatin1Char('.');
    for (qsizetype i = 1; i < parts.size(); ++i)
        text += parts[i];
    return text;
}

} // namespace

QBX_SectionFile::QBX_SectionFile()
{
    SetVersion(ProgramVersionText());
}

QBX_SectionFile::~QBX_SectionFile() = default;

void QBX_SectionFile::SetVersion(const QString &text)
{
    // Like atof: leading white space skipped, the number at the start, 0 when there is none.
    const QByteArray bytes = text.trimmed().toLatin1();
    double value = 0.0;
    m_version = sectiontext::ParseDoublePrefix(bytes, value) > 0 ? value : 0.0;
}

void QBX_SectionFile::ResetSections(bool reading)
{
    // Both vectors are cleared together to keep their indices aligned; handlers are only
    // referenced, so clearing them deletes nothing.
    m_sections.clear();
    m_handlers.clear();
    RegisterSections(reading);
    m_registered = true;
}

void QBX_SectionFile::RegisterSection(bool reading, QByteArrayView startMarker,
                                      QByteArrayView endMarker, QBX_SectionHandler *handler,
                                      int tag)
{
    auto section = std::make_unique<QBX_FileSection>(reading, startMarker, endMarker);
    section->SetTag(tag);
    m_sections.push_back(std::move(section));
    // Pushed in the same step as the section, so m_handlers[i] is the handler of m_sections[i].
    m_handlers.push_back(handler);
}

bool QBX_SectionFile::ExchangeHeader(bool, QBX_FileSection &)
{
    return false;
}

bool QBX_SectionFile::ExchangeSection(bool, QBX_FileSection &, QString &)
{
    return false;
}

void QBX_SectionFile::RegisterSections(bool) { }

bool QBX_SectionFile::ExchangeEntry(int index, bool reading)
{
    QBX_FileSection &section = *m_sections[index];
    if (QBX_SectionHandler *handler = m_handlers[index])
        return handler->ExchangeSection(reading, section, m_errorText);
    return ExchangeSection(reading, section, m_errorText);
}

bool QBX_SectionFile::Fail()
{
    // Dropping the registration makes the next read or write call RegisterSections again with its
    // own reading flag.
    m_registered = false;
    return false;
}

bool QBX_SectionFile::WriteSections(const QString &path)
{
    m_errorText.clear();
    CTextFile file;
    if (!file.OpenWrite(path)) {
        m_errorText
            = QStringLiteral("Windows returned the following error while trying to save "
                             "file:\n\n%1\n\nSystem Error Code:  %2\n")
                  .arg(file.GetErrorString().left(4095), QString::number(file.GetSystemError()));
        return Fail();
    }
    // A table set up by an explicit ResetSections call is used as it stands; otherwise it is built
    // here for writing.
    if (!m_registered)
        ResetSections(false);
    try {
        // The header goes first and has no end marker. The sections follow in registration order,
        // and each is filled by its handler before it writes itself.
        QBX_FileSection header(false, kHeaderMarker, "");
        ExchangeHeader(false, header);
        header.ReadOrWrite(file);
        for (int i = 0; i < GetSectionCount(); ++i) {
            ExchangeEntry(i, false);
            m_sections[i]->ReadOrWrite(file);
        }
    } catch (const QBX_FileSectionException &error) {
        m_errorText = error.FormatMessage(false, false);
        return Fail();
    } catch (const std::bad_alloc &) {
        m_errorText = QStringLiteral("Out of memory while writing the file.");
        return Fail();
    }
    if (!file.Commit()) {
        m_errorText
            = QStringLiteral("Windows returned the following error while trying to save "
                             "file:\n\n%1\n\nSystem Error Code:  %2\n")
                  .arg(file.GetErrorString().left(4095), QString::number(file.GetSystemError()));
        return Fail();
    }
    m_registered = false;
    return true;
}

bool QBX_SectionFile::ReadSections(const QString &path)
{
    // Preset so that a false from ReadBody that sets no message of its own still reports a read
    // failure.
    m_errorText = kGeneralReadError;
    CTextFile file;
    if (!file.OpenRead(path)) {
        m_errorText = QStringLiteral("Could not open file for reading");
        return Fail();
    }
    if (!m_registered)
        ResetSections(true);
    bool ok = false;
    try {
        ok = ReadBody(file);
    } catch (const QBX_FileSectionException &error) {
        m_errorText = error.FormatMessage(true, false);
        ok = false;
    } catch (const std::bad_alloc &) {
        m_errorText = kGeneralReadError;
        ok = false;
    }
    // A read error reported by the file overrides even a parse that succeeded.
    if (ok && file.HasReadError()) {
        m_errorText = kGeneralReadError;
        ok = false;
    }
    // The file is closed on every path after a successful open, before the result is reported.
    file.Close();
    if (!ok)
        return Fail();
    m_errorText.clear();
    m_registered = false;
    return true;
}

bool QBX_SectionFile::ReadBody(CTextFile &file)
{
    QByteArrayView line;
    // Blank lines before the header are skipped. If the lines run out first, or the first
    // non-blank line is not the header marker, the read fails with the preset general message.
    do {
        if (!file.ReadLine(line))
            return false;
    } while (line.isEmpty());

    if (!MatchesMarker(line, kHeaderMarker))
        return false;
    QBX_FileSection header(true, kHeaderMarker, "");
    header.ReadOrWrite(file);
    if (!ExchangeHeader(true, header))
        return false;

    // From here on, an empty m_errorText lets a failing handler supply its own message, which the
    // fallback below keeps.
    m_errorText.clear();
    for (auto &section : m_sections)
        section->ResetReadCount();

    // Lines that start no registered section are skipped one by one, so unknown content between
    // sections is passed over.
    while (file.ReadLine(line)) {
        if (line.isEmpty())
            continue;
        // The line is copied: reading a section moves on in the file.
        const QByteArray startLine = line.toByteArray();
        for (int i = 0; i < GetSectionCount(); ++i) {
            QBX_FileSection &section = *m_sections[i];
            if (!section.MatchesStart(startLine))
                continue;
            // With repeating off, a later occurrence of a section that was already read is ignored
            // rather than read over the first.
            if (!m_repeatSections && section.GetReadCount() > 0)
                continue;
            section.ReadOrWrite(file);
            if (!ExchangeEntry(i, true)) {
                if (m_errorText.isEmpty())
                    m_errorText = QStringLiteral("Data could not be read from file section "
                                                 "'%1'.\nFile reading canceled")
                                      .arg(DecodeWindows1252(startLine));
                return false;
            }
            section.CountRead();
        }
    }
    return true;
}
