// What the results document asks of the application: settings keys by id, the windows it opens
// on itself and the main frame's read-outs. The application installs one for its lifetime.
#pragma once

#include "document/lumiscope_doc.h"

class CLumiscopeApp;

class CDocumentShell : public CLumiscopeDoc::Shell
{
public:
    explicit CDocumentShell(CLumiscopeApp &app)
        : m_app(app)
    {
    }

    QString BuildSettingsKey(int settingsId) const override;
    // Opens a chart window, an Info Viewer or a 3-D mesh window on the document.
    bool OpenWindow(CLumiscopeDoc &document, int windowKind) override;
    bool RunGraphDataDialog(CLumiscopeDoc &document, CGraphDataRequest &request) override;
    bool RunSelectionList(const QString &title, const QString &prompt,
                          std::vector<std::pair<QString, bool>> &items) override;
    // There is no Select Support Layer dialog: the request answers false (cancelled).
    bool RunSelectSupportLayerDialog(CLumiscopeDoc &document, int liner, int element) override;
    // Ends the option panels and blanks the cursor read-out.
    void LastResultsDocumentClosed() override;
    void FocusCommandBox() override;
    // The main frame's "use_cached_buffer" preference.
    bool UseCachedBuffer() const override;
    // Closes the Slice Data panel.
    void SliceQueryModeLeft() override;
    // Shows the File Error dialog.
    int AskFileError(const QString &message) override;
    // The progress bar over the status bar, with its Cancel button.
    std::unique_ptr<IProgressMonitor> BeginProgress(const QString &text, bool cancellable) override;

private:
    CLumiscopeApp &m_app;
};
