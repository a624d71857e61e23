#pragma once

// Writes a document's drawing tools into its keyed text file and reads them back, and turns a
// tool's type name into a new tool. The layer sees the tools through QBX_ToolContainer (entity
// list 0 of the document's entity manager) and creates them through a maker that the drawing-tools
// subsystem supplies, so that the framework knows no tool class.
//
// Section layout:
//     Drawing Tools Start:
//       number of tools: 2
//       Drawing Tool 1 start:
//         item_type: "Arrow"
//         ...
//       Drawing Tool 1 end:
//       ...
//     Drawing Tools End:

#include "framework/files/section_entity.h"
#include "framework/files/section_file.h"

#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// The drawing tools of a document, in list order.
class QBX_ToolContainer
{
public:
    virtual ~QBX_ToolContainer() = default;
    virtual std::vector<QBX_SectionEntity *> GetTools() = 0;
    // Takes a tool that has read itself; views are not notified.
    virtual void AddTool(std::unique_ptr<QBX_SectionEntity> tool) = 0;
};

class QBX_ToolsLayer : public QBX_SectionHandler
{
public:
    // Tool type names in the order the factory tries them; the maker gets the index.
    static constexpr std::array<const char *, 15> kToolTypeNames
        = {"Measure",  "Arrow",   "Text Box", "Rectangle",        "Circle",
           "Line",     "Axes",    "Bitmap",   "Dimension Length", "Dimension Angle",
           "PolyLine", "PolyGon", "Pencil",   "Water Level",      "Contour Label"};
    static constexpr const char *kStartMarker = "Drawing Tools Start";
    static constexpr const char *kEndMarker = "Drawing Tools End";
    static constexpr const char *kToolCountName = "number of tools";
    static constexpr const char *kToolPattern = "Drawing Tool %d";
    static constexpr const char *kTypeName = "item_type";

    // Creates a new tool of the type at that index of kToolTypeNames, or null.
    using ToolMaker = std::function<std::unique_ptr<QBX_SectionEntity>(int typeIndex)>;

    QBX_ToolsLayer() = default;
    ~QBX_ToolsLayer() override;

    void SetEntityManager(QBX_ToolContainer *tools) { m_tools = tools; }
    void SetToolMaker(ToolMaker maker) { m_maker = std::move(maker); }
    // Registers the drawing-tools section with the file (tag -1), served by this layer.
    void RegisterSection(QBX_SectionFile &file, bool reading);

    // False when no tool container is set. Reading: a missing tool sub-section or an unknown type
    // is skipped and a tool that fails to read itself is dropped; a missing required value raises
    // the section error. Writing: stops with false at the first tool that fails to write.
    bool ExchangeSection(bool reading, QBX_FileSection &section, QString &errorText) override;
    virtual void GetToolTypeNames(QStringList &names);
    // With names: appends the type names and returns null. Otherwise reads the section's
    // "item_type" (required) and creates a tool of the type of that name (any letter case), or
    // returns null for an unknown name.
    virtual std::unique_ptr<QBX_SectionEntity> CreateTool(QBX_FileSection *section,
                                                          QStringList *names);

private:
    QBX_ToolContainer *m_tools = nullptr;
    ToolMaker m_maker;
};
