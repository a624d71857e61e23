#pragma once

// Shows the application's wait cursor for the lifetime of the object, on every way out of the
// scope. Without a GUI application (tests, tools) it does nothing.

#include <QCursor>
#include <QGuiApplication>

class CMeshWaitCursor
{
public:
    CMeshWaitCursor()
        : m_shown(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_shown)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~CMeshWaitCursor()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    CMeshWaitCursor(const CMeshWaitCursor &) = delete;
    CMeshWaitCursor &operator=(const CMeshWaitCursor &) = delete;

private:
    bool m_shown = false;
};
