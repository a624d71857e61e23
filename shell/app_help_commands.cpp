// The application's Help-menu commands (help topics, tutorials, the maker's web pages, About,
// Technical Support) and Page Setup.
#include "shell/lumiscope_app.h"

#include "dialogs/page_setup_dlg.h"
#include "framework/app/message_box.h"
#include "framework/app/module_dialogs.h"
#include "reports/print_layouts.h"
#include "shell/main_frame.h"
#include "shell/version_texts.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QIcon>
#include <QUrl>

namespace {

// The first year passed to NoticeText for the About box notice.
constexpr int kNoticeFirstYear = 2006;

} // namespace

// Returns the print layouts without handing over ownership.
QBX_PrintJob *CLumiscopeApp::GetPrintJob()
{
    return m_printLayouts.get();
}

// Maps the three web-page commands to their addresses; any other id gets an empty string.
QString CLumiscopeApp::WebPageAddress(int commandId)
{
    switch (commandId) {
    case kOrderingInformation:
        return QStringLiteral("https://www.quillmoore.com/ordering");
    case kFreeUpdates:
        return QStringLiteral("https://www.quillmoore.com/downloads");
    case kHomePage:
        return QStringLiteral("https://www.quillmoore.com/");
    default:
        return {};
    }
}

// Returns true for each command it handles and false for any other id, so the caller can route
// that id elsewhere.
bool CLumiscopeApp::OnHelpCommand(int id)
{
    // The frame may be null; help and command-box focus are then skipped, but the command still
    // counts as handled.
    auto *frame = qobject_cast<CMainFrame *>(m_mainFrame.data());
    switch (id) {
    case kHelpTopics:
    case kHelp:
    case kContextHelp:
        if (frame)
            frame->WinHelp(0, QBX_MainFrame::kHelpFinder);
        return true;
    case kTutorials: {
        const QString page
            = GetProgramDataFolder() + QStringLiteral("WebHelp/Tutorials/Vexelo_Tutorials.htm");
        // A missing tutorial page and a failed open get separate messages.
        if (!QFileInfo(page).isFile())
            QBX_MessageBox(QStringLiteral("No tutorials are installed: the page\n\n") + page
                           + QStringLiteral("\n\nwas not found."));
        else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(page)))
            QBX_MessageBox(QStringLiteral("No program is associated with .htm files.\n\nA web "
                                          "browser capable of opening .htm files is required to "
                                          "view the tutorials."));
        return true;
    }
    case kOrderingInformation:
    case kFreeUpdates:
    case kHomePage:
        // The result of openUrl is not checked here.
        QDesktopServices::openUrl(QUrl(WebPageAddress(id)));
        return true;
    case kAbout:
        CDoModal::about_dialog(QStringLiteral("About Lumiscope"), VersionText(true, false),
                               BuildDateTimeText(),
                               NoticeText(kNoticeFirstYear, QStringLiteral("Quillmoore")),
                               QIcon(QStringLiteral(":/icons/lumiscope.svg")));
        if (frame)
            frame->FocusCommandBox();
        return true;
    case kTechnicalSupport:
        CDoModal::tech_support_dialog(QStringLiteral("Lumiscope"), GetVersionedProgramName(true),
                                      VersionText(true, false));
        return true;
    case kPageSetup:
        OnFilePageSetup();
        return true;
    default:
        return false;
    }
}

void CLumiscopeApp::OnFilePageSetup()
{
    // Dereferences m_printLayouts, so it must exist before Page Setup runs.
    QBX_PrintLayouts &layouts = *m_printLayouts;
    // When no preview is shown, the current layout is selected again before the dialog opens.
    if (!layouts.IsPreviewShown())
        layouts.SelectLayout(layouts.GetCurrentLayoutIndex(), true);
    CPageSetupDlg dialog(layouts, m_mainFrame);
    CDoModal::Run(dialog);
}
