#include "model_file_locator.h"

QString CModelFileLocator::ResolvePath(const QString &fileName, bool) const
{
    if (!m_container)
        return fileName;
    const qsizetype slash = std::max(fileName.lastIndexOf('\\'), fileName.lastIndexOf('/'));
    QString path;
    m_container->ExtractEntry(fileName.mid(slash + 1), path, true);
    return path;
}
