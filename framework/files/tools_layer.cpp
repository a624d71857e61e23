/*
 * Serves the drawing-tools section of a keyed text file. On reading it takes the tool count, opens
 * one numbered sub-section per tool, turns the tool's type name into a new tool through the maker,
 * lets the tool read itself and only then hands it to the container. On writing it stores the
 * container's tool count and lets each tool write itself into its own numbered sub-section.
 * CreateTool doubles as the list of type names when it is given a names list.
 */
#include "framework/files/tools_layer.h"

QBX_ToolsLayer::~QBX_ToolsLayer() = default;

void QBX_ToolsLayer::RegisterSection(QBX_SectionFile &file, bool reading)
{
    file.RegisterSection(reading, kStartMarker, kEndMarker, this, -1);
}

void QBX_ToolsLayer::GetToolTypeNames(QStringList &names)
{
    // With a names list CreateTool only appends names, so this list and the factory both come from
    // kToolTypeNames.
    CreateTool(nullptr, &names);
}

std::unique_ptr<QBX_SectionEntity> QBX_ToolsLayer::CreateTool(QBX_FileSection *section,
                                                              QStringList *names)
{
    if (names) {
        for (const char *name : kToolTypeNames)
            names->append(QString::fromLatin1(name));
        return nullptr;
    }
    if (!section)
        return nullptr;
    QString type;
    section->ExchangeString(kTypeName, type, true);
    // The index found is the maker's type index: "arrow" matches entry 1 and calls m_maker(1);
    // with no maker set the tool is null and the sub-section is skipped.
    for (int i = 0; i < static_cast<int>(kToolTypeNames.size()); ++i) {
        if (type.compare(QLatin1String(kToolTypeNames[i]), Qt::CaseInsensitive) == 0)
            return m_maker ? m_maker(i) : nullptr;
    }
    return nullptr;
}

bool QBX_ToolsLayer::ExchangeSection(bool reading, QBX_FileSection &section, QString &errorText)
{
    if (!m_tools)
        return false;

    if (reading) {
        int count = 0;
        section.ExchangeInt(kToolCountName, count, true);
        // Each tool takes lines of its own: a larger count is damage, not data.
        if (count > section.GetLineCount())
            section.RaiseError(kToolCountName, true, QBX_VALUE_INTEGER);
        // Sub-sections are numbered from 1: a count of 2 opens "Drawing Tool 1" and "Drawing Tool
        // 2".
        for (int k = 1; k <= count; ++k) {
            QBX_FileSubSection sub(section, kToolPattern, k);
            if (!sub.Open())
                continue;
            if (std::unique_ptr<QBX_SectionEntity> tool = CreateTool(&sub, nullptr)) {
                // Mode 1 reads; a tool that fails is destroyed when it leaves scope, so the
                // container only receives tools that read themselves.
                if (tool->LoadFromSection(1, sub, &errorText))
                    m_tools->AddTool(std::move(tool));
            }
            sub.Close();
        }
        return true;
    }

    const std::vector<QBX_SectionEntity *> tools = m_tools->GetTools();
    int count = static_cast<int>(tools.size());
    section.ExchangeInt(kToolCountName, count, true);
    for (int k = 1; k <= count; ++k) {
        QBX_FileSubSection sub(section, kToolPattern, k);
        sub.Open();
        // Mode 0 writes; k - 1 maps the 1-based sub-section number to the list index.
        if (!tools[k - 1]->LoadFromSection(0, sub, &errorText))
            return false;
        sub.Close();
    }
    return true;
}
