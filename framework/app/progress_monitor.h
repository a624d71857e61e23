// What a long read or computation tells the one who shows its progress, and the user's way to
// stop it. The layers that open no window take a monitor from their caller (the document asks
// its shell for one); the application shows it with CStatusBarProgress.
#pragma once

#include <QtGlobal>

class IProgressMonitor
{
public:
    virtual ~IProgressMonitor() = default;
    // The fraction of the work done, 0 to 1; false once the user has asked to stop.
    virtual bool Report(double fraction) = 0;
    virtual bool IsCancelled() const = 0;
};

// A part of a monitor's work: fractions 0 to 1 of the part are the span first..last of the whole.
class CProgressSpan : public IProgressMonitor
{
public:
    CProgressSpan(IProgressMonitor *whole, double first, double last)
        : m_whole(whole)
        , m_first(first)
        , m_last(last)
    {
    }
    bool Report(double fraction) override;
    bool IsCancelled() const override { return m_whole && m_whole->IsCancelled(); }

private:
    IProgressMonitor *m_whole;
    double m_first;
    double m_last;
};

// Reports how far into a file a reader is: the bytes of the lines it has taken against the
// file's size.
class CFileProgress
{
public:
    CFileProgress(IProgressMonitor *progress, qint64 fileSize)
        : m_progress(progress)
        , m_size(fileSize)
    {
    }
    // Counts a line of the length (with its line end); false once the user has asked to stop.
    bool Advance(qint64 lineLength);
    bool IsCancelled() const { return m_progress && m_progress->IsCancelled(); }

private:
    IProgressMonitor *m_progress;
    qint64 m_size;
    qint64 m_read = 0;
    qint64 m_lines = 0;
};
