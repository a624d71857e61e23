// Helpers of the keyed text tests: sections read from text exactly as a reader reads them.
#pragma once

#include "framework/files/file_section.h"
#include "framework/files/text_file.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>
#include <ostream>

// Shows QString values in failure messages as text.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace sectiontest {

inline void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Reads the body of section "T" from the text (the lines after the start line, up to "T end").
inline QBX_FileSection ReadSection(const QString &path, const QByteArray &body)
{
    WriteBytes(path, "T start:\r\n" + body + "T end:\r\n\r\n");
    CTextFile file;
    EXPECT_TRUE(file.OpenRead(path));
    QByteArrayView start;
    EXPECT_TRUE(file.ReadLine(start));
    QBX_FileSection section(true, "T");
    section.ReadOrWrite(file);
    return section;
}

// The lines of a section joined with LF, to compare in one expectation.
inline QByteArray Lines(const QBX_FileSection &section)
{
    QByteArray text;
    for (int i = 0; i < section.GetLineCount(); ++i)
        text += section.GetLine(i).toByteArray() + '\n';
    return text;
}

} // namespace sectiontest
