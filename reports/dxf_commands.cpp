/*
 * Connects the view's DXF commands to an exporter and an importer. Export takes the entity
 * manager's extents and the points of every part of each entity in a selection set, and writes
 * them either as text that goes to the clipboard or through a save file whose path may come from a
 * dialog. Import reads every chain from clipboard text in one of two formats before any PolyLine
 * tool is made, then sorts the entities and updates the views. Errors are kept in m_error and
 * shown only by the command functions, so a cancelled dialog, which leaves the error empty, shows
 * nothing.
 */
#include "reports/dxf_commands.h"

#include "document/lumiscope_doc.h"
#include "framework/app/app.h"
#include "framework/app/message_box.h"
#include "framework/files/file_names.h"
#include "framework/settings/settings_keys.h"
#include "framework/view/view_transform.h"
#include "geometry/entities/entity.h"
#include "geometry/manager/entity_manager.h"
#include "mesh/mesh_generator_cursor.h"
#include "platform/save_file.h"
#include "results/results_mesh.h"
#include "tools/tool_kinds.h"
#include "views/results_view.h"
#include "widgets/file_dialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QRectF>

namespace {

constexpr int kSelectionSet = 25;
constexpr int kNoMouseMode = 5010;

} // namespace

// Any set other than 24, 25 or 26 falls back to 25; 0 gives 25.
CDxfExporter::CDxfExporter(CViewTransform *viewport, CEntityManager *manager, int selectionSet)
    : m_viewport(viewport)
    , m_manager(manager)
    , m_selectionSet(selectionSet >= 24 && selectionSet <= 26 ? selectionSet : kSelectionSet)
{
}

bool CDxfExporter::WriteDrawing()
{
    QRectF world;
    m_manager->GetExtents(world);
    const double xmin = world.left(), xmax = world.right();
    // Top and bottom are ordered explicitly, so the extents hold whichever way round the rectangle
    // is.
    const double ymin = std::min(world.top(), world.bottom());
    const double ymax = std::max(world.top(), world.bottom());
    // The extents grow by 1% of the width and height on each side: x from 0 to 200 is written as
    // -2 to 202.
    const double dx = (xmax - xmin) * 0.01, dy = (ymax - ymin) * 0.01;
    bool ok = WriteHeader(xmin - dx, ymin - dy, xmax + dx, ymax + dy) && WriteTables()
        && BeginEntities();
    // The loop stops at the first failed write; parts whose points cannot be got are skipped.
    for (CEntity *entity = m_manager->GetFirstSelected(m_selectionSet); ok && entity;
         entity = m_manager->GetNextSelected(m_selectionSet)) {
        for (int part = 0; ok && part < entity->GetNumParts(); ++part) {
            CGeoPointArray points;
            if (entity->GetPartPoints(m_viewport, part, points))
                ok = WritePolyline(points, entity->GetDrawColor(m_viewport),
                                   entity->GetLayerName(part));
        }
    }
    return ok && WriteEnd();
}

bool CDxfExporter::Run()
{
    m_error.clear();
    // With no manager the result is false with an empty error, so nothing is shown.
    if (!m_manager)
        return false;
    // The text is emptied first, so only this drawing goes to the clipboard, always in the
    // exchange format.
    if (GetSource().IsTextMode()) {
        GetSource().SetText(QString());
        if (!WriteDrawing())
            return false;
        return CEntityManager::WriteClipboardText(GetSource().GetText(), dxf::kExchangeFormat);
    }
    // A path set beforehand skips the dialog.
    if (m_pathName.isEmpty()) {
        CKSFileDialog dialog(false, QStringLiteral("dxf"), QStringLiteral("*.dxf"),
                             CKSFileDialog::kHideReadOnly | CKSFileDialog::kOverwritePrompt,
                             QStringLiteral("DXF Files (*.dxf)|*.dxf|All Files (*.*)|*.*||"),
                             QBX_App::GetMainWindow());
        if (!m_initialFolder.isEmpty())
            dialog.SetInitialFolder(m_initialFolder);
        // Cancelling returns false with no error, so the caller shows no message.
        if (dialog.DoModal() != CKSFileDialog::IDOK || dialog.GetPathName().isEmpty())
            return false;
        m_pathName = dialog.GetPathName();
    }
    const QFileInfo info(m_pathName);
    platform::SaveFile file(m_pathName);
    // An existing path that is not a file, such as a folder, is refused before anything is
    // written.
    if ((info.exists() && !info.isFile()) || !file.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("Unable to create ") + m_pathName;
        return false;
    }
    // The source writes to the file only while attached; it is detached before commit so it keeps
    // no pointer to this local file.
    GetSource().AttachFile(&file);
    const bool written = WriteDrawing();
    GetSource().AttachFile(nullptr);
    // A failed line and a failed commit both give the write error.
    if (!written || !file.commit()) {
        m_error = QStringLiteral("Unable to write ") + m_pathName;
        return false;
    }
    return true;
}

CDxfImporter::CDxfImporter(CLumiscopeDoc *document, CEntityManager *manager, CLumiscopeView *view)
    : m_document(document)
    , m_manager(manager)
    , m_view(view)
{
}

bool CDxfImporter::Import()
{
    m_imported = 0;
    m_error.clear();
    if (!m_manager)
        return false;
    // The circular format drops the first point of every chain before the length test.
    const bool circular = m_formatName == dxf::kCircularFormat;
    const QString settingsKey
        = settingskeys::SettingsKeyFor(settingskeys::kEditTools, settingskeys::ProgramRootKey());
    // The chains of two points or more, all read before any tool is made, so that text that is
    // refused adds nothing.
    std::vector<CDxfChain> chains;
    CDxfChain chain;
    // Set before the first NextPolyline, which does all the reading.
    SetMaxSegments(kMaxSegments);
    for (bool first = true; NextPolyline(first, chain); first = false) {
        if (circular && !chain.points.empty())
            chain.points.erase(chain.points.begin());
        if (chain.points.size() < 2)
            continue;
        // 10000 chains are accepted; one more refuses the whole paste.
        if (int(chains.size()) == kMaxPolylines) {
            m_error = QStringLiteral("The clipboard holds more than %1 polylines.\nNothing was "
                                     "pasted.")
                          .arg(kMaxPolylines);
            return false;
        }
        chains.push_back(std::move(chain));
    }
    // Tested before the empty check: past the limit the reading gives no segments at all, and this
    // message says why.
    if (PassedSegmentLimit()) {
        m_error = QStringLiteral("The clipboard holds more than %1 line segments.\nNothing was "
                                 "pasted.")
                      .arg(kMaxSegments);
        return false;
    }
    if (chains.empty()) {
        m_error = QStringLiteral("The clipboard holds no polylines that can be pasted.");
        return false;
    }
    // Each chain becomes a PolyLine tool owned by the view, its vertices the x and y of the
    // chain's points, then given the edit tools' settings key and that key's defaults.
    for (const CDxfChain &read : chains) {
        auto tool = std::make_unique<CMeasure_PolyLine>();
        tool->SetOwner(m_view);
        tool->RemoveAllVertices();
        for (const CGeoPoint &p : read.points) {
            CPolyVertex vertex;
            vertex.x = p.x;
            vertex.y = p.y;
            tool->AppendVertex(vertex);
        }
        tool->SetSettingsKey(settingsKey);
        tool->LoadDefaults();
        m_manager->AddEntity(std::move(tool), false);
        ++m_imported;
    }
    m_manager->SortEntities(72);
    if (m_document)
        m_document->UpdateAllViews(nullptr, 0);
    return true;
}

namespace dxf {

bool CanPaste(CLumiscopeView &view)
{
    CLumiscopeDoc *document = view.GetLumiscopeDoc();
    // Paste is offered only in mouse mode 5010 and only when the clipboard holds text in either
    // format.
    if (!document || document->GetMouseMode() != kNoMouseMode)
        return false;
    return !CEntityManager::ReadClipboardText(kExchangeFormat).isEmpty()
        || !CEntityManager::ReadClipboardText(kCircularFormat).isEmpty();
}

void ExportSelection(CLumiscopeView &view, bool toClipboard)
{
    CLumiscopeDoc *document = view.GetLumiscopeDoc();
    if (!document)
        return;
    CEntityManager &manager = document->GetEntityManagerObject();
    // With nothing selected nothing happens and no dialog opens.
    if (manager.CountSelected(kSelectionSet) == 0)
        return;
    CDxfExporter exporter(&view.GetTransform(), &manager, kSelectionSet);
    exporter.SetToClipboard(toClipboard);
    exporter.SetInitialFolder(GetExportFolder(document));
    // An empty error means a cancel and shows nothing.
    if (!exporter.Run() && !exporter.GetError().isEmpty())
        QBX_MessageBox(exporter.GetError());
}

void ExportResultLine(CLumiscopeView &view, bool toClipboard)
{
    CLumiscopeDoc *document = view.GetLumiscopeDoc();
    CResultsMesh *mesh = view.GetResultsMesh();
    if (!document || !mesh)
        return;
    CEntityManager &manager = document->GetEntityManagerObject();
    bool prepared = false;
    {
        // The wait cursor lasts only while the selection set is reduced to the mesh and its
        // polyline is built, and is gone before Run can open the file dialog.
        CMeshWaitCursor wait;
        manager.ClearSelectionSet(kSelectionSet);
        manager.SetInSelectionSet(mesh, kSelectionSet, true);
        prepared = mesh->BuildPickedPolylineFromPicks();
    }
    if (!prepared)
        return;
    CDxfExporter exporter(&view.GetTransform(), &manager, kSelectionSet);
    exporter.SetToClipboard(toClipboard);
    exporter.SetInitialFolder(GetExportFolder(document));
    if (!exporter.Run() && !exporter.GetError().isEmpty())
        QBX_MessageBox(exporter.GetError());
    // The picked polyline is cleared whatever Run returned.
    mesh->ClearPickedPolyline();
}

void Paste(CLumiscopeView &view)
{
    CLumiscopeDoc *document = view.GetLumiscopeDoc();
    if (!document)
        return;
    CMeshWaitCursor wait;
    CDxfImporter importer(document, &document->GetEntityManagerObject(), &view);
    importer.SetToClipboard(true);
    // The exchange format is tried first; only the first format with clipboard text is imported,
    // whether or not that succeeds.
    for (const QString &format : {kExchangeFormat, kCircularFormat}) {
        if (!importer.LoadClipboardText(format))
            continue;
        importer.SetFormatName(format);
        // The view's tools are marked modified only after a paste that made tools.
        if (importer.Import())
            view.SetToolsModified(true, true);
        else if (!importer.GetError().isEmpty())
            QBX_MessageBox(importer.GetError());
        return;
    }
}

} // namespace dxf
