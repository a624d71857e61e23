// The drawing-tools file of a results view: every drawing tool of a document in one text file
// (extension "vxt") next to the model. The document fills in what the file needs to know (kinds,
// settings key, units, dialog filter, the proposed path) and runs a write or a read.
#pragma once

#include <QString>

class CEntityManager;
class CTextFile;
class QWidget;

class CToolsFile
{
public:
    static constexpr int kVersion = 7;

    CToolsFile();
    virtual ~CToolsFile();

    QString filter;
    QString defaultExtension;
    QString settingsKey;
    int toolKind = -1;
    int queryKind = -1;
    bool metricUnits = true;
    // The file a silent write goes to, and the name the file dialogs propose.
    QString proposedPath;

    // Writes the tools (silently to the proposed path, else through a Save As dialog) or reads
    // a file chosen in an Open dialog. False when the file object is not set up, the dialog was
    // cancelled, or nothing could be written or read.
    bool Transfer(QWidget *window, CEntityManager *manager, bool write, bool silent);
    // Reads the tools of the file into the entity manager, owned by the window's view. A file
    // that does not open is passed over without a message.
    bool ReadFile(QWidget *window, CEntityManager *manager, const QString &path);
    // Writes every drawing tool of the manager to the path; false, with a message, when the
    // file cannot be written (the old file then stays as it was).
    bool WriteFile(CEntityManager *manager, const QString &path);

private:
    bool write(CTextFile &file, CEntityManager &manager);
    bool read(CTextFile &file, CEntityManager &manager, QWidget *window);
};
