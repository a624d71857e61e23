// The DXF export of the polylines of a selection set (a drawing tool or a result line) to a file
// or to the clipboard, and the import of clipboard polylines as polyline drawing tools.
#pragma once

#include "reports/dxf_file.h"

class CEntityManager;
class CLumiscopeDoc;
class CLumiscopeView;
class CViewTransform;

namespace dxf {
inline const QString kExchangeFormat = QStringLiteral("Quillmoore DXF Exchange");
inline const QString kCircularFormat = QStringLiteral("Quillmoore Circular Tarno");
} // namespace dxf

class CDxfExporter : public CDxfFile
{
public:
    // The selection set must be 24, 25 or 26 (25 by every caller).
    CDxfExporter(CViewTransform *viewport, CEntityManager *manager, int selectionSet);
    // Writes the DXF; false when nothing was written (cancelled, no manager, or the file could
    // not be written: then GetError says why).
    bool Run();
    void SetPathName(const QString &path) { m_pathName = path; }
    // Where the file dialog starts.
    void SetInitialFolder(const QString &folder) { m_initialFolder = folder; }
    QString GetPathName() const { return m_pathName; }
    QString GetError() const { return m_error; }

private:
    bool WriteDrawing();

    CViewTransform *m_viewport;
    CEntityManager *m_manager;
    int m_selectionSet;
    QString m_pathName;
    QString m_initialFolder;
    QString m_error;
};

class CDxfImporter : public CDxfFile
{
public:
    CDxfImporter(CLumiscopeDoc *document, CEntityManager *manager, CLumiscopeView *view);
    void SetFormatName(const QString &name) { m_formatName = name; }
    // At most this many polylines are pasted at once.
    static constexpr int kMaxPolylines = 10000;
    // The most line segments (an arc or a circle counts its chords) a paste reads.
    static constexpr size_t kMaxSegments = 1000000;
    // Every chain of the text becomes a PolyLine tool of the view; false when none did (then
    // GetError says why).
    bool Import() override;
    QString GetError() const { return m_error; }
    int GetImportedCount() const { return m_imported; }

private:
    CLumiscopeDoc *m_document;
    CEntityManager *m_manager;
    CLumiscopeView *m_view;
    QString m_formatName = dxf::kExchangeFormat;
    int m_imported = 0;
    QString m_error;
};

// The view's commands: the polyline tool (44366, 44367) or the result line (44364, 44365) under
// the context menu to the clipboard or to a file, and Paste (44421).
namespace dxf {
bool CanPaste(CLumiscopeView &view);
void ExportSelection(CLumiscopeView &view, bool toClipboard);
void ExportResultLine(CLumiscopeView &view, bool toClipboard);
void Paste(CLumiscopeView &view);
} // namespace dxf
