// The help routine of the main frame: help contexts to pages of the help folder, opened in the
// user's browser, and the table of this program's dialog pages.
#include "shell/framework_main_frame.h"
#include "shell/lumiscope_app.h"
#include "shell/main_frame.h"

#include "framework/app/message_box.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <map>

// Empty when there is no application object; otherwise the folder comes from the application's
// product string 7, and every help page path is built on it.
QString QBX_MainFrame::GetHelpFolder() const
{
    QBX_App *app = QBX_GetApp();
    return app ? app->GetProductString(7) : QString();
}

// Fallback for a dialog id with no page: the user is shown the id, and the empty result makes
// WinHelp open the start page instead.
QString QBX_MainFrame::GetHelpTopic(int dialogId)
{
    QBX_MessageBox(QStringLiteral("Help Topic Missing for ID: %1\nPlease contact Quillmoore "
                                  "Technical Support with this information")
                       .arg(dialogId));
    return {};
}

// Only a context or finder command whose context is at or above kHelpContextBase looks up a page,
// with the dialog id taken as context minus that base; any other call opens the start page.
// Example: a context of kHelpContextBase + 10003 yields "vexelo_lumiscope\chart_properties.htm",
// opened as folder + "vexelo_lumiscope/chart_properties.htm".
void QBX_MainFrame::WinHelp(unsigned context, int command)
{
    QString page;
    if (context >= kHelpContextBase && (command == kHelpContext || command == kHelpFinder))
        page = GetHelpTopic(int(context - kHelpContextBase));
    // The table's entries use backslashes; they become forward slashes so the page joins the
    // folder as a local file path.
    page.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString folder = GetHelpFolder();
    const QString start = folder + GetHelpStartPage();
    const QString path = page.isEmpty() ? start : folder + page;
    if (!QFileInfo(path).isFile()) {
        QBX_MessageBox(QStringLiteral("Could not open help topic in default HTML browser:\n\n")
                       + path
                       + QStringLiteral("\n\nPlease contact Quillmoore Technical Support with this "
                                        "information"));
        // After the message, the start page is still offered, but only when it differs from the
        // missing path and exists itself.
        if (path != start && QFileInfo(start).isFile())
            QDesktopServices::openUrl(QUrl::fromLocalFile(start));
        return;
    }
    // The file exists here, so a false result means no program took the URL.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        QBX_MessageBox(QStringLiteral("No program is associated with .htm files.\n\nA web browser "
                                      "capable of opening .htm files is required to view Online "
                                      "Help."));
}

// Unlike the base class, the folder sits in the program data folder, which may be the install's
// share folder or one named by an environment variable.
QString CMainFrame::GetHelpFolder() const
{
    return CLumiscopeApp::GetProgramDataFolder() + QStringLiteral("WebHelp/");
}

namespace {

// Built once, on first use, and shared by HasHelpTopic and GetHelpTopic.
const std::map<int, const char *> &Topics()
{
    static const std::map<int, const char *> kTopics = {
        {0, ""},
        {10003, "vexelo_lumiscope\\chart_properties.htm"},
        {10005, "vexelo_lumiscope\\Contour_Options.htm"},
        {10007, "vexelo_lumiscope\\Water_Table.htm"},
        {10011, "vexelo_lumiscope\\Display_Options.htm"},
        {10013, "vexelo_lumiscope\\User_Data.htm"},
        {10014, "vexelo_lumiscope\\defining_user_data.htm"},
        {10015, "vexelo_lumiscope\\Stage_Settings.htm"},
        {10017, "vexelo_lumiscope\\add_material_query.htm"},
        {10018, "vexelo_lumiscope\\Ubiquitous_Joints.htm"},
        {10019, "vexelo_lumiscope\\Graph_Bolt_Data.htm"},
        {10021, "vexelo_lumiscope\\Text_Box.htm"},
        {10023, "vexelo_lumiscope\\Show_Values.htm"},
        {10025, "vexelo_lumiscope\\avi_movie_creation.htm"},
        {10029, "vexelo_lumiscope\\Move_Re_size_Format.htm"},
        {10036, "vexelo_lumiscope\\Countour_Format.htm"},
        {10039, "vexelo_lumiscope\\Scale_Picture.htm"},
        {10040, "vexelo_lumiscope\\Legend_Options.htm"},
        {10043, "vexelo_lumiscope\\Query_Boundary.htm"},
        {10045, "vexelo_lumiscope\\Add_Iso_Line.htm"},
        {10046, "vexelo_lumiscope\\Quick_Zoom.htm"},
        {10047, "vexelo_lumiscope\\Select_Support_Layer.htm"},
        {10049, "vexelo_lumiscope\\Show_Yield.htm"},
        {10051, "vexelo_lumiscope\\Ruler_Options.htm"},
        {10058, "vexelo_lumiscope\\Show_Coordinates.htm"},
        {10059, "vexelo_lumiscope\\Add_Flow_Line.htm"},
        {10060, "vexelo_lumiscope\\Add_Yield_Line.htm"},
        {10061, "vexelo_lumiscope\\Graphing_Queries.htm"},
        {10062, "vexelo_lumiscope\\Graph_Liner_Data.htm"},
        {10063, "vexelo_lumiscope\\Graph_Joint_Data.htm"},
        // F1 in Page Setup opens a page of its own rather than nothing.
        {10066, "vexelo_lumiscope\\Page_Setup.htm"},
    };
    return kTopics;
}

} // namespace

bool CMainFrame::HasHelpTopic(int dialogId)
{
    // Id 0 is in the table with an empty page, so it is excluded here: a dialog with it has no
    // page of its own.
    return dialogId != 0 && Topics().count(dialogId) != 0;
}

QString CMainFrame::GetHelpTopic(int dialogId)
{
    const auto found = Topics().find(dialogId);
    // An id missing from the table gets the base class's message; id 0 returns its empty page
    // silently, so the start page opens.
    if (found == Topics().end())
        return QBX_MainFrame::GetHelpTopic(dialogId);
    return QString::fromLatin1(found->second);
}
