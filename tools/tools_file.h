// The drawing-tools file of a results view: every drawing tool of a document in one text file
// (extension "vxt") next to the model. The document fills in what the file needs to know (kinds,
// settings key, units, dialog filter, the proposed path, how progress is shown) and runs a write
// or a read.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class CEntityManager;
class CTextFile;
class IProgressMonitor;
class QWidget;

class CToolsFile
{
public:
    static constexpr int kVersion = 7;

    // Shows the progress of a write or a read ("Saving Tools File..." with a Cancel, or "Reading
    // Tools File..." without one); null where nothing shows it.
    using ProgressMaker
        = std::function<std::unique_ptr<IProgressMonitor>(const QString &text, bool cancellable)>;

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
    ProgressMaker beginProgress;

    // Writes the tools (silently to the proposed path, else through a Save As dialog) or reads
    // a file chosen in an Open dialog. False when the file object is not set up, the dialog was
    // cancelled, or nothing could be written or read.
    bool Transfer(QWidget *window, CEntityManager *manager, bool write, bool silent);
    // Reads the tools of the file into the entity manager, owned by the window's view, with the
    // progress shown (the file is read whole: it cannot be stopped). A file that does not open is
    // passed over without a message.
    bool ReadFile(QWidget *window, CEntityManager *manager, const QString &path);
    // Writes every drawing tool of the manager to the path, with the progress shown. False when
    // the file could not be written (a message names the file and the reason) or the user
    // stopped the write (nothing more is said); the old file then stays as it was.
    bool WriteFile(CEntityManager *manager, const QString &path);

private:
    enum class Outcome { Written, Failed, Stopped };
    Outcome write(CTextFile &file, CEntityManager &manager, IProgressMonitor *progress);
    bool read(CTextFile &file, CEntityManager &manager, QWidget *window,
              IProgressMonitor *progress);
    std::unique_ptr<IProgressMonitor> progress(const QString &text, bool cancellable) const;
    // Puts the written file in place, the progress shown meanwhile; false when it could not be.
    static bool Commit(CTextFile &file, IProgressMonitor *progress);
};
