/*
 * LookOf maps each line style to a size and look, and the writers send lines to the viewer's
 * report document or, in tree mode, to tree items nested under the latest heading and sub-heading.
 * Multi-line texts are split at line feeds, and each piece goes through the single-line writers.
 * The coordinate listing walks the entity manager and writes its heading, and each entity's
 * sub-heading, just before the first labelled vertex, so entities with no labelled vertex leave no
 * trace. InfoViewerCoordinatesSetting keeps the listing mode in the registry.
 */
#include "reports/report_text.h"

#include "framework/settings/number_format.h"
#include "framework/settings/registry_key.h"
#include "geometry/entities/entity.h"
#include "geometry/manager/entity_manager.h"
#include "reports/report_document.h"

#include <algorithm>

namespace {

struct LineLook
{
    int pointSize;
    bool newParagraph;
    bool bold, italic, underline;
};

// How a style shows as a line and as an indented line; pointSize 0 shows nothing.
LineLook LookOf(int style, bool indented)
{
    switch (style) {
    case kReportStyleContinued:
        // As a plain line, continued text joins the last paragraph; as an indented line it still
        // opens its own paragraph, because AppendIndentedLine always starts one.
        return {10, indented, false, false, false};
    case kReportStylePlain:
        return {10, true, false, false, false};
    case kReportStyleTitle:
        return {18, true, true, true, false};
    case kReportStyleHeading:
        return {12, true, true, false, true};
    case kReportStyleSubHeading:
        return {10, true, false, false, true};
    case kReportStyleBold:
        return {10, true, true, false, false};
    case kReportStyleSmall:
        // Small text shows only as an indented line; as a plain line its size 0 makes WriteLine
        // drop it, just as for any unknown style.
        return {indented ? 8 : 0, true, false, false, false};
    default:
        return {0, false, false, false, false};
    }
}

} // namespace

void AppendLineToText(QString &target, const QString &text)
{
    if (!target.isEmpty())
        target += QLatin1Char('\n');
    target += text;
}

void CReportText::WriteLine(const QString &text, int style, bool checked)
{
    // Tree mode is checked before the viewer, so lines reach the tree even when no viewer is set.
    if (m_treeMode) {
        WriteTreeItem(text, style, checked);
        return;
    }
    if (!m_viewer)
        return;
    const LineLook look = LookOf(style, false);
    if (look.pointSize > 0)
        m_viewer->GetReport().AppendLine(text, look.pointSize, look.newParagraph, look.bold,
                                         look.italic, look.underline);
}

void CReportText::WriteIndentedLine(const QString &text, int style, int indent)
{
    if (!m_viewer)
        return;
    const LineLook look = LookOf(style, true);
    if (look.pointSize > 0)
        m_viewer->GetReport().AppendIndentedLine(text, look.pointSize, indent, look.bold,
                                                 look.italic, look.underline);
}

void CReportText::WriteLinesIndented(const QString &text, int style, int indent)
{
    WriteTextLines(text, style, indent, false);
}

void CReportText::AddLineUnbounded(const QString &text, int style, bool checked)
{
    WriteTextLines(text, style, kNoIndent, checked);
}

void CReportText::WriteTextLines(const QString &text, int style, int indent, bool checked)
{
    if (text.isEmpty())
        return;
    QString framed = text;
    // A leading and a trailing line feed are added so that every line sits between two: "a\nb"
    // becomes "\na\nb\n" and gives "a" and "b".
    if (!framed.startsWith(QLatin1Char('\n')))
        framed.prepend(QLatin1Char('\n'));
    // A text of a single line feed is one empty line.
    if (!framed.endsWith(QLatin1Char('\n')) || framed.size() == 1)
        framed.append(QLatin1Char('\n'));
    qsizetype start = 1;
    while (start < framed.size()) {
        const qsizetype end = framed.indexOf(QLatin1Char('\n'), start);
        const QString piece = framed.mid(start, end - start);
        // kNoIndent goes to WriteLine, so AddLineUnbounded also reaches the tree in tree mode,
        // while lines that are indented need a viewer.
        if (indent == kNoIndent)
            WriteLine(piece, style, checked);
        else
            WriteIndentedLine(piece, style, indent);
        start = end + 1;
    }
}

void CReportText::WriteTreeItem(const QString &text, int style, bool checked)
{
    if (text.isEmpty() || !m_tree)
        return;
    int item = -1;
    switch (style) {
    case kReportStyleHeading:
        // A heading becomes a top-level item that is never checked, and it clears the sub-section,
        // so later plain lines hang under the heading until the next sub-heading.
        m_sectionItem = m_tree->InsertItem(text, -1, false);
        m_subsectionItem = -1;
        return;
    case kReportStyleSubHeading:
        item = m_tree->InsertItem(text, m_sectionItem, checked);
        m_subsectionItem = item;
        break;
    case kReportStylePlain:
        item = m_tree->InsertItem(text, m_subsectionItem >= 0 ? m_subsectionItem : m_sectionItem,
                                  checked);
        break;
    default:
        // Every other style adds nothing to the tree.
        return;
    }
    if (checked && item >= 0)
        m_tree->EnsureVisible(item);
}

void CReportText::WriteCoordinateListing()
{
    // Without an entity manager, or in the mode with no coordinates, nothing is written.
    if (!m_entities || m_listMode == kListNoCoordinates)
        return;
    bool headed = false;
    CVertexAttributeRecord record;
    for (int i = 0; i < m_entities->GetEntityCount(); ++i) {
        const CEntity *entity = m_entities->GetEntity(i);
        if (!entity)
            continue;
        if (!entity->IsVisible() || !entity->IsSelectable() || !AcceptsEntity(*entity))
            continue;
        // In All mode every accepted entity is listed; in Visible mode only those showing vertex
        // coordinates are; any other mode value lists none.
        if (m_listMode != kListAllCoordinates
            && !(m_listMode == kListVisibleCoordinates && entity->GetShowVertexCoordinates()))
            continue;
        if (!entity->FillAttributeRecord(record))
            continue;
        bool named = false;
        // Only vertices present in both lists, and flagged for labels, are written.
        const int count = std::min(int(record.points.size()), int(record.labelFlags.size()));
        for (int v = 0; v < count; ++v) {
            if (!record.labelFlags[std::size_t(v)])
                continue;
            if (!headed) {
                WriteLine(QString(), kReportStylePlain);
                WriteLine(m_listMode == kListVisibleCoordinates
                              ? QStringLiteral("List of Visible Coordinates")
                              : QStringLiteral("List of All Coordinates"),
                          kReportStyleHeading);
                headed = true;
            }
            if (!named) {
                WriteLine(QString(), kReportStylePlain);
                WriteLine(entity->GetTypeName(false), kReportStyleSubHeading);
                named = true;
            }
            QString line;
            // Vertex numbers start at 0, so a line reads like "0,    1.5<tab>2".
            if (entity->GetShowVertexNumbers())
                line = QStringLiteral("%1, ").arg(v);
            const CGeoPoint &point = record.points[std::size_t(v)];
            line += QStringLiteral("   ") + FormatDouble(m_numberFormat, point.x)
                + QLatin1Char('\t') + FormatDouble(m_numberFormat, point.y);
            WriteLine(line, kReportStylePlain);
        }
    }
}

void InfoViewerCoordinatesSetting(const QString &key, bool store, int &value)
{
    // The value is set to All before the key is opened, so a failed open still leaves 0.
    if (!store)
        value = kListAllCoordinates;
    CRegistryKey registry;
    if (!registry.Open(key, store))
        return;
    const QString name = QStringLiteral("coordinates in infoviewer");
    if (store)
        registry.WriteInt(name, value);
    else
        value = registry.ReadInt(name, kListAllCoordinates);
}
