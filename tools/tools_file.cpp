#include "tools/tools_file.h"

#include "framework/app/message_box.h"

#include <QFileDialog>

namespace {

// The tool blocks of the file are not written or read by this build; say so rather than leave
// an empty file that looks like a saved drawing.
bool reportUnavailable(const QString &path)
{
    QBX_MessageBox(QStringLiteral("Drawing tools cannot be saved to or read from\n%1\nin this "
                                  "version of the program.")
                       .arg(path));
    return false;
}

// "Name(*.ext)|*.ext|All Files (*.*)|*.*||" in the form of a Qt file dialog.
QString dialogFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        entries << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(';', ' ')
                + QLatin1Char(')');
    return entries.join(QStringLiteral(";;"));
}

} // namespace

CToolsFile::CToolsFile() = default;
CToolsFile::~CToolsFile() = default;

bool CToolsFile::Transfer(QWidget *window, CEntityManager *manager, bool write, bool silent)
{
    if (!manager)
        return false;
    QString path = proposedPath;
    if (write && !silent)
        path = QFileDialog::getSaveFileName(window, QString(), proposedPath, dialogFilter(filter));
    else if (!write)
        path = QFileDialog::getOpenFileName(window, QString(), proposedPath, dialogFilter(filter));
    if (path.isEmpty())
        return false;
    if (!write)
        return ReadFile(window, manager, path);
    return reportUnavailable(path);
}

bool CToolsFile::ReadFile(QWidget *, CEntityManager *manager, const QString &path)
{
    if (!manager || path.isEmpty())
        return false;
    return reportUnavailable(path);
}
