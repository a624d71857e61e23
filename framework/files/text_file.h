#pragma once

// A text file in the program's text mode: CR LF and LF both end a line, a 0x1A byte ends the
// file, lines are written with CR LF. Reading and writing are buffered; lines are handed out as
// byte views so that large sections are read without an allocation per line.

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QSaveFile>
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

    bool OpenRead(const QString &path);
    // Reads from a device that is open for reading (for example a stream of an archive entry);
    // the device stays the caller's and must outlive the reading.
    bool OpenRead(QIODevice *device);
    // Writes go to a temporary file beside the target; Commit replaces the target with it.
    bool OpenWrite(const QString &path);
    bool IsOpen() const { return m_mode != Mode::Closed; }
    bool IsReading() const { return m_mode == Mode::Read; }

    // The next line without its line end; the view stays valid until the next read. False at the
    // end of the file or after a read error (see HasReadError).
    bool ReadLine(QByteArrayView &line);
    bool ReadLine(QString &line);
    bool HasReadError() const { return m_readError; }

    void Write(QByteArrayView bytes);
    void WriteLine(QByteArrayView bytes);
    void WriteLine(QStringView text);
    // Flushes the data and puts the written file in place of the target. False when any write
    // failed or the file cannot be put in place; the target is then left as it was.
    bool Commit();
    // Closes a file being read; discards a write that was not committed.
    void Close();

    // The system's message and error number of the last failure (-1 when there is none).
    QString GetErrorString() const { return m_errorString; }
    int GetSystemError() const { return m_systemError; }

private:
    enum class Mode { Closed, Read, Write };

    // Starts reading from the source with an empty buffer.
    void StartReading(QIODevice *source);
    bool FillBuffer();
    bool FlushOutput();
    void RecordFailure(const QString &message, int systemError);

    Mode m_mode = Mode::Closed;
    QFile m_in;
    QIODevice *m_source = nullptr; // m_in or the caller's device while reading
    std::unique_ptr<QSaveFile> m_out;
    QByteArray m_buffer;
    qsizetype m_begin = 0; // first unread byte of the buffer
    qsizetype m_end = 0; // end of the bytes read into the buffer
    bool m_atEnd = false;
    bool m_readError = false;
    bool m_writeFailed = false;
    QString m_errorString;
    int m_systemError = -1;
};
