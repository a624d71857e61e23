#pragma once

// A text file in the program's text mode: CR LF and LF both end a line, a 0x1A byte ends the
// file, lines are written with CR LF. Reading and writing are buffered; lines are handed out as
// byte views so that large sections are read without an allocation per line.

#include "platform/save_file.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringView>

#include <memory>

class CTextFile
{
public:
    CTextFile();
    // An unfinished write is discarded: the file on disk keeps its old contents.
    ~CTextFile();
    CTextFile(const CTextFile &) = delete;
    CTextFile &operator=(const CTextFile &) = delete;

    // Opens a regular file only (a pipe or a device is refused without blocking).
    bool OpenRead(const QString &path);
    // Reads from a device that is open for reading (for example a stream of an archive entry);
    // the device stays the caller's and must outlive the reading.
    bool OpenRead(QIODevice *device);
    // Writes go to a temporary file beside the target; Commit replaces the target with it.
    bool OpenWrite(const QString &path);
    bool IsOpen() const { return m_mode != Mode::Closed; }
    // The path given to the last OpenRead.
    QString GetFileName() const { return m_path; }
    bool IsReading() const { return m_mode == Mode::Read; }

    // Lines longer than this are refused as a read error: a file of one endless line (or a
    // sparse file of zeros) never takes more memory than this.
    static constexpr qsizetype kMaxLineLength = qsizetype(64) << 20;

    // The next line without its line end; the view stays valid until the next read. False at the
    // end of the file or after a read error (see HasReadError).
    bool ReadLine(QByteArrayView &line);
    bool ReadLine(QString &line);
    // The complete lines now buffered, line ends included, as one view (the file's last line may
    // lack its end); the view stays valid until the next read. For quick scans of large files:
    // lines read this way are not counted by GetLineNumber nor checked for bare carriage
    // returns. False at the end of the file or after a read error, as ReadLine.
    bool ReadLines(QByteArrayView &lines);
    bool HasReadError() const { return m_readError; }
    // Number of the last line handed out (1 for the first line of the file).
    qint64 GetLineNumber() const { return m_lineNumber; }
    // Every line before a 0x1A byte has been read: the reading ended there, not at the end of
    // the file.
    bool EndedAtEndOfFileByte() const { return m_endOfFileByte && m_atEnd && m_begin == m_end; }
    // A line handed out held a carriage return that ends no line: the file's lines end in CR
    // alone (or it holds stray CRs). Readers name it when such a file makes no sense to them.
    bool HasBareCarriageReturns() const { return m_bareCarriageReturns; }
    // A sentence for a reader that missed a line it needed: the file's lines end in CR alone, or
    // a 0x1A byte ended it (naming the line). Empty when neither explains it.
    QString DescribeEarlyEnd() const;

    void Write(QByteArrayView bytes);
    void WriteLine(QByteArrayView bytes);
    void WriteLine(QStringView text);
    // Flushes the data and puts the written file in place of the target. False when any write
    // failed or the file cannot be put in place; the target is then left as it was.
    bool Commit();
    // Closes a file being read; discards a write that was not committed.
    void Close();

    // Why the last open failed (the reason alone: the caller names the file) or why reading
    // stopped (naming the file and the line), and the system's error number (-1 when none).
    QString GetErrorString() const { return m_errorString; }
    int GetSystemError() const { return m_systemError; }

private:
    enum class Mode { Closed, Read, Write };

    // Starts reading from the source with an empty buffer.
    void StartReading(QIODevice *source);
    bool FillBuffer();
    bool FailLongLine();
    bool FlushOutput();
    void RecordFailure(const QString &message, int systemError);

    Mode m_mode = Mode::Closed;
    QString m_path;
    QFile m_in;
    QIODevice *m_source = nullptr; // m_in or the caller's device while reading
    std::unique_ptr<platform::SaveFile> m_out;
    QByteArray m_buffer;
    qsizetype m_begin = 0; // first unread byte of the buffer
    qsizetype m_end = 0; // end of the bytes read into the buffer
    bool m_atEnd = false;
    bool m_readError = false;
    qint64 m_lineNumber = 0;
    bool m_endOfFileByte = false;
    bool m_bareCarriageReturns = false;
    bool m_writeFailed = false;
    QString m_errorString;
    int m_systemError = -1;
};
