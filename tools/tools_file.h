// The drawing-tools file of a results view: every drawing tool and material query of a document
// in one text file (extension "vxt") next to the model. The document fills in what the file needs
// to know (kinds, settings key, units, dialog filter) and runs a write or a read.
#pragma once

#include <QString>

class CEntityManager;
class QWidget;

class CToolsFile
{
public:
    CToolsFile();
    virtual ~CToolsFile();

    QString filter;
    QString defaultExtension;
    QString settingsKey;
    int toolKind = -1;
    int queryKind = -1;
    bool metricUnits = true;
    // The file a silent write goes to, and the name the Save As dialog proposes.
    QString proposedPath;

    // Writes (silently to the proposed path, else through a Save As dialog) or reads (through an
    // Open dialog) the document's tools. False when nothing was written or read.
    bool Transfer(QWidget *window, CEntityManager *manager, bool write, bool silent);
    // Reads the tools of the file into the entity manager.
    bool ReadFile(QWidget *window, CEntityManager *manager, const QString &path);
};
