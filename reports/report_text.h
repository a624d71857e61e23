// The base of the report writers that fill the Info Viewer: a writer produces lines, each with a
// line style, and the builder renders them into the viewer's text or, in tree mode, into the
// items of a check-box tree. It also writes the listing of boundary coordinates that ends the
// analysis information report.
#pragma once

#include <QString>

class CEntity;
class CEntityManager;
class CLumiscopeDoc;
class CReportDocument;
class CUnitSystem;

// Line styles.
enum : int {
    kReportStyleContinued = 1, // 10 pt, continues the paragraph
    kReportStylePlain = 2,
    kReportStyleTitle = 3, // 18 pt bold italic
    kReportStyleHeading = 4, // 12 pt bold underlined
    kReportStyleSubHeading = 5, // 10 pt underlined
    kReportStyleBold = 6,
    kReportStyleSmall = 7, // 8 pt, indented lines only
};

// Coordinate listing modes ("coordinates in infoviewer").
enum : int { kListAllCoordinates = 0, kListVisibleCoordinates = 1, kListNoCoordinates = 2 };

// What a writer needs of an Info Viewer: its text and the path of its document.
class CReportViewer
{
public:
    virtual ~CReportViewer() = default;
    virtual CReportDocument &GetReport() = 0;
    virtual QString GetDocumentPath() const = 0;
};

// What tree mode needs of a check-box tree. Items are numbered by the tree; -1 is the top level.
class CReportTree
{
public:
    virtual ~CReportTree() = default;
    // Adds the item as the last child of the parent and returns its number.
    virtual int InsertItem(const QString &text, int parent, bool checked) = 0;
    virtual void EnsureVisible(int item) = 0;
};

class CReportText
{
public:
    // Marks the end of a multi-line text written without indent.
    static constexpr int kNoIndent = 32767;

    CReportText() = default;
    virtual ~CReportText() = default;
    CReportText(const CReportText &) = delete;
    CReportText &operator=(const CReportText &) = delete;

    // Whether the entity's coordinates belong in the coordinate listing; none do in the base.
    virtual bool AcceptsEntity(const CEntity &entity) const { return false; }

    void WriteLine(const QString &text, int style, bool checked = false);
    void AddLine(QString text, int style, bool checked = false) { WriteLine(text, style, checked); }
    // Needs a viewer: tree mode writes nothing.
    void WriteIndentedLine(const QString &text, int style, int indent);
    void WriteLinesIndented(const QString &text, int style, int indent);
    void AddLineUnbounded(const QString &text, int style, bool checked = false);
    void WriteCoordinateListing();

    void SetEntityManager(CEntityManager *manager) { m_entities = manager; }
    void SetViewer(CReportViewer *viewer) { m_viewer = viewer; }
    void SetTreeControl(CReportTree *tree) { m_tree = tree; }
    void SetDocument(CLumiscopeDoc *document) { m_document = document; }
    void SetRequestingView(const void *view) { m_requestingView = view; }
    void SetUnitSystem(const CUnitSystem *units) { m_units = units; }
    void SetNumberFormat(const QString &format) { m_numberFormat = format; }
    void SetCoordinateListMode(int mode) { m_listMode = mode; }
    void SetSummaryOnly(bool on) { m_summaryOnly = on; }
    bool IsSummaryOnly() const { return m_summaryOnly; }
    void SetTreeMode(bool on) { m_treeMode = on; }
    bool IsTreeMode() const { return m_treeMode; }

protected:
    void WriteTreeItem(const QString &text, int style, bool checked);
    void WriteTextLines(const QString &text, int style, int indent, bool checked);

    bool m_summaryOnly = false;
    bool m_treeMode = false;
    CEntityManager *m_entities = nullptr;
    CReportViewer *m_viewer = nullptr;
    CReportTree *m_tree = nullptr;
    CLumiscopeDoc *m_document = nullptr;
    const void *m_requestingView = nullptr;
    const CUnitSystem *m_units = nullptr;
    int m_sectionItem = -1;
    int m_subsectionItem = -1;
    QString m_numberFormat = QStringLiteral("%g");
    int m_listMode = kListAllCoordinates;
};

// Appends the text to the target, after a line feed when the target is not empty.
void AppendLineToText(QString &target, const QString &text);

// Reads (store false) or writes the "coordinates in infoviewer" value under the key; a missing
// key or value reads as 0 (All).
void InfoViewerCoordinatesSetting(const QString &key, bool store, int &value);
