// CLumiscopeView: the side files of a model (the drawing-tools file and the lines file: save,
// export, import, delete) and the file of the current quantity at every node.
#include "views/results_view.h"

#include "document/lumiscope_doc.h"
#include "document/mouse_modes.h"
#include "framework/app/command_ui.h"
#include "framework/app/message_box.h"
#include "framework/files/text_file.h"
#include "framework/settings/number_format.h"
#include "mesh/mesh_generator_cursor.h"
#include "platform/file_access.h"
#include "results/result_line.h"
#include "results/results_mesh.h"
#include "views/results_view_host.h"

#include <QFile>
using namespace resultsview;

namespace {

// The command ids this view owns: OnSideFileCommand carries them out and UpdateSideFileCommand
// sets their state, and any id neither here nor in kDynamicTexts falls to the default of both and
// returns false.
enum SideFileCommand : int {
    kSaveToolsAndLines = 44302,
    kDeleteToolsFile = 44304,
    kDeleteLinesFile = 44420,
    kExportTools = 44162,
    kImportTools = 44163,
    kExportLines = 44418,
    kImportLines = 44419,
    kValueAtAllNodes = 44318,
    kReadQueryFile = 44035,
};

// Each filter alternates a description and its pattern, split by bars and closed by two bars, and
// reaches the host's file dialog as CFileQuestion::filter.
const QString kLinesFilter = QStringLiteral("Vexelo Lines File(*.klf)|*.klf|All Files (*.*)|*.*||");
const QString kCsvFilter
    = QStringLiteral("Comma Separated Values (*.csv)|*.csv|All Files (*.*)|*.*||");
// The unset marker of a node without a value: text, which no spreadsheet reads as a number.
const QString kNoValue = QStringLiteral("NoValue");

// The dynamic-text commands: the template each gives the next text box.
struct DynamicText
{
    // The command id that FindDynamicText matches.
    int id;
    // Latin-1 template text, handed to SetPendingToolText as the text of the next box placed.
    const char *text;
};

// Both handlers look ids up here before their switch, so an id in this table wins over a
// SideFileCommand of the same value.
constexpr DynamicText kDynamicTexts[] = {
    {44404, " (<<x>>, <<y>>) "},
    {44405, " (<<x,3>>, <<y,3>>) "},
    {44402, "<<data tips min>>"},
    {44403, "<<data tips max>>"},
    {44446, "<<excavation stage>>"},
    {44406, "<<material name>>"},
    {44407, "<<elastic properties>>"},
    {44409, "<<hydraulic properties>>"},
    {44408, "<<strength parameters>>"},
    {44410, "modulus: <<modulus>>"},
    {44411, "peak cohesion: <<cohesion peak>>"},
    {44413, "residual cohesion: <<cohesion residual>>"},
    {44412, "peak friction angle: <<friction angle peak>>"},
    {44414, "residual friction angle: <<friction angle residual>>"},
};

// Linear search of the short table: the first entry with the id, or nullptr, which is how both
// handlers tell a dynamic-text command from the others.
const DynamicText *FindDynamicText(int id)
{
    for (const DynamicText &text : kDynamicTexts)
        if (text.id == id)
            return &text;
    return nullptr;
}

// Compared with the document's mouse mode so that a second dynamic-text command does not start the
// mode again.
constexpr int kTextBoxMode = 5029;

bool FileExists(const QString &path)
{
    // An empty path counts as no file without asking the platform, so a delete command stays
    // disabled while there is no side file path.
    return !path.isEmpty() && platform::StatFile(path).exists;
}

} // namespace

// Writes header lines starting with '*' and then one line per node: x, y and the value
// GetValueAtPoint gives there. It returns false silently without a document or mesh, and after a
// message when the file cannot be opened or committed.
bool CLumiscopeView::WriteNodalValues(const QString &path)
{
    CResultsMesh *mesh = GetResultsMesh();
    if (!m_pDoc || !mesh)
        return false;
    CMeshWaitCursor wait;
    CTextFile file;
    if (!file.OpenWrite(path)) {
        QBX_MessageBox(QStringLiteral("Unable to write the nodal values to\n") + path);
        return false;
    }
    QString first, second, units;
    // The quantity named by m_nDataType and m_nUserDataIndex; its two name lines and units go out
    // as one line joined by spaces.
    m_pDoc->GetDataNameLines(m_nDataType, m_nUserDataIndex, first, second, units);
    file.WriteLine(u"* File Version");
    file.WriteLine(u"1");
    file.WriteLine(u"* File");
    // The model the user opened (its path less the extension, the dot kept), not the copy the
    // program reads from its temporary folder.
    file.WriteLine(QStringView(GetExportFilePath(QString())));
    file.WriteLine(u"* Data");
    file.WriteLine(QStringView(first + QLatin1Char(' ') + second + QLatin1Char(' ') + units));
    file.WriteLine(u"* Nodal Values");
    file.WriteLine(u"* x-coordinate,y-coordinate,value");
    // Node indices start at 4, so the mesh's first four nodes are never written; nodes whose
    // coordinates GetNodeXY cannot give are left out too.
    for (int node = 4; node < mesh->GetNumNodes(); ++node) {
        double x = 0, y = 0;
        if (!mesh->GetNodeXY(node, x, y, 0))
            continue;
        const double value = GetValueAtPoint(x, y);
        // DBL_MAX marks a point without a value; that line keeps the trailing comma and ends in
        // kNoValue, so each line has three fields. Example: a node at (1.5, 2) with no value gives
        // "1.5,2,NoValue"; %.12g keeps up to twelve significant digits.
        const QString line = value == DBL_MAX ? FormatInCLocale("%.12g,%.12g,", x, y) + kNoValue
                                              : FormatInCLocale("%.12g,%.12g,%.12g", x, y, value);
        file.WriteLine(QStringView(line));
    }
    // The file counts as written only once Commit succeeds; a failure here gets the same message
    // as a failed open.
    if (!file.Commit()) {
        QBX_MessageBox(QStringLiteral("Unable to write the nodal values to\n") + path);
        return false;
    }
    return true;
}

// Returns true for every id it recognises, even when it does nothing for want of a document, mesh
// or host; false only for ids it does not know, so that another handler can take them.
bool CLumiscopeView::OnSideFileCommand(int id)
{
    CResultsMesh *mesh = GetResultsMesh();
    if (const DynamicText *text = FindDynamicText(id)) {
        if (!m_pDoc)
            return true;
        // A text box placed with a field keeps the mode for more boxes; starting the mode
        // again would switch it off and drop the field just chosen, so the new field simply
        // replaces the old one.
        const bool placing = m_pDoc->GetMouseMode() == kTextBoxMode;
        if (!placing)
            StartToolMode(kTextBoxMode, -1);
        m_pDoc->SetPendingToolText(QString::fromLatin1(text->text));
        return true;
    }
    switch (id) {
    case kSaveToolsAndLines:
        SaveToolsAndLines();
        return true;
    case kDeleteToolsFile:
    case kDeleteLinesFile: {
        // Both delete commands share this path; only Yes removes the file, and the result of
        // QFile::remove is not checked.
        const QString path = id == kDeleteToolsFile ? GetToolsFilePath() : GetLinesFilePath();
        const QString question = id == kDeleteToolsFile
            ? QStringLiteral("Are you sure? (this will permanently\ndelete the tools file you "
                             "have saved)")
            : QStringLiteral("Are you sure? (this will permanently\ndelete the lines file you "
                             "have saved)");
        if (QBX_MessageBox(question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
            == QMessageBox::Yes)
            QFile::remove(path);
        return true;
    }
    case kExportTools:
        if (!m_pDoc)
            return true;
        m_pDoc->SetMouseMode(mousemode::kNone);
        // The tools are marked unmodified only when the transfer reports success.
        if (m_pDoc->TransferToolsFile(this, true, false))
            SetToolsModified(false, true);
        return true;
    case kImportTools:
        if (!m_pDoc)
            return true;
        m_pDoc->SetMouseMode(mousemode::kNone);
        m_pDoc->ImportToolsFileWithDialog(this);
        m_pDoc->SetPendingQuerySelectable(false);
        RefreshQueryEntities();
        RefreshDynamicText(true);
        m_pDoc->UpdateAllViews(nullptr, 0);
        return true;
    case kExportLines:
    case kImportLines: {
        if (!mesh || !m_pHost)
            return true;
        CFileQuestion question;
        // One dialog serves both: it opens for import and saves for export, starting at the
        // model's lines file path.
        question.open = id == kImportLines;
        question.defaultExtension = QStringLiteral("klf");
        question.fileName = GetLinesFilePath();
        question.filter = kLinesFilter;
        // A cancelled dialog or an empty choice does nothing, and only the first chosen file is
        // used.
        if (!m_pHost->RunFileDialog(this, question) || question.chosen.isEmpty())
            return true;
        QString message;
        if (id == kExportLines) {
            if (!mesh->WriteLinesFile(question.chosen.front(), &message) && !message.isEmpty())
                QBX_MessageBox(message);
            return true;
        }
        // Counting the lines before and after shows whether the import added any, even when it
        // also reported an error.
        const std::size_t before = mesh->GetResultLines().size();
        if (!mesh->ReadLinesFile(question.chosen.front(), &message) && !message.isEmpty())
            QBX_MessageBox(message);
        // The lines taken in are not in the model's own lines file yet.
        if (mesh->GetResultLines().size() > before)
            SetLinesModified();
        if (m_pDoc)
            m_pDoc->UpdateAllViews(nullptr, 0);
        // The scene is dropped and repainted so that the imported lines are drawn.
        InvalidateScene();
        Invalidate(true);
        return true;
    }
    case kValueAtAllNodes: {
        if (!mesh || !m_pHost)
            return true;
        CFileQuestion question;
        question.open = false;
        question.defaultExtension = QStringLiteral("csv");
        question.fileName = GetExportFilePath(QStringLiteral("csv"));
        question.filter = kCsvFilter;
        if (m_pHost->RunFileDialog(this, question) && !question.chosen.isEmpty())
            WriteNodalValues(question.chosen.front());
        return true;
    }
    case kReadQueryFile:
        ReadQueryFiles(m_pDoc && m_pDoc->GetMouseMode() == mousemode::kGraphQueries);
        FocusCommandBox();
        return true;
    default:
        return false;
    }
}

bool CLumiscopeView::UpdateSideFileCommand(QBX_CommandUI &command)
{
    const CResultsMesh *mesh = GetResultsMesh();
    // No tool mode active; most of the commands below need it before they are enabled.
    const bool idle = m_pDoc && m_pDoc->GetMouseMode() == mousemode::kNone;
    const bool lines = mesh && mesh->HasResultLines(CResultLine::UserDrawnKinds);
    // Dynamic-text commands return true without a call to Enable, so their state is left as it
    // was.
    if (FindDynamicText(command.id))
        return true;
    switch (command.id) {
    case kSaveToolsAndLines:
        // Also once the last tools were deleted, so that the old file goes with them.
        command.Enable(idle && (m_bToolsModified || lines || HasToolsToSave()));
        return true;
    case kDeleteToolsFile:
        command.Enable(FileExists(GetToolsFilePath()));
        return true;
    case kDeleteLinesFile:
        command.Enable(FileExists(GetLinesFilePath()));
        return true;
    case kExportTools:
        command.Enable(idle && HasDrawingTools());
        return true;
    case kExportLines:
        command.Enable(idle && lines);
        return true;
    case kImportLines:
        command.Enable(idle && mesh);
        return true;
    case kImportTools:
    // Also claimed without a call to Enable, so these two keep whatever state they already had.
    case kValueAtAllNodes:
        return true;
    case kReadQueryFile: {
        // Without a document the mode counts as kNone, so reading query files stays enabled.
        const int mode = m_pDoc ? m_pDoc->GetMouseMode() : mousemode::kNone;
        command.Enable(mode == mousemode::kNone || mode == mousemode::kGraphQueries);
        return true;
    }
    default:
        return false;
    }
}
