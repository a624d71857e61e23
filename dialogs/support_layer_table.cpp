/*
 * Builds the rows of the Select Support Layer dialog from the mesh's liner elements and the
 * model's composite and structural definitions, and writes a row's chosen layers back. Build first
 * gathers which items the mesh refers to. It then walks the model's lists in order, so rows follow
 * model order with composites first. Rows mark structural items by adding kStructuralBase to their
 * index, and Apply and FindRow undo that offset, so every caller must keep the same encoding.
 */
#include "dialogs/support_layer_table.h"

#include "mesh/mesh_support.h"
#include "model/model_record.h"

#include <set>

const QString CSupportLayerTable::kNotApplicable = QStringLiteral("not applicable");

namespace {

// Composite liners own the liner elements numbered from here.
constexpr int kFirstCompositeOwner = 21;

// The name of the record at index, or an empty string when the index is out of range, so a layer
// whose property is missing still gets an entry.
template<typename Record> QString NameOf(const std::vector<Record> &records, int index)
{
    return index >= 0 && index < int(records.size()) ? records[size_t(index)].GetName() : QString();
}

} // namespace

std::vector<CSupportLayerRow> CSupportLayerTable::Build(const CModelRecord &model,
                                                        const CMeshSupport &support)
{
    // One pass over the liner elements finds the items the mesh uses.
    std::set<int> composites, structurals;
    for (int e = 0; e < support.GetNumLinerElements(); ++e) {
        const CBeamElement &element = support.GetBeamElement(e);
        // Structural elements record their interface index directly. Other elements count only on
        // layer 1, shifted down by kFirstCompositeOwner, so compositeNumber 23 marks composite 2.
        // The sets drop duplicates, giving one row per item however many elements use it.
        if (element.structural)
            structurals.insert(element.compositeNumber);
        else if (element.layer == 1)
            composites.insert(element.compositeNumber - kFirstCompositeOwner);
    }
    const CModelProperties &properties = model.GetModelProperties();
    std::vector<CSupportLayerRow> rows;
    for (int i = 0; i < int(properties.compositeProperties.size()); ++i) {
        // A composite that no liner element refers to gets no row.
        if (!composites.count(i))
            continue;
        const CCompositeLiner &composite = properties.compositeProperties[size_t(i)];
        CSupportLayerRow row;
        row.item = i;
        row.name = QStringLiteral("Composite: ") + composite.GetName();
        for (int layer = 0; layer < composite.GetNumLinerLayers(); ++layer)
            row.linerLayers << QStringLiteral("Layer %1: ").arg(layer + 1)
                    + NameOf(properties.linerProperties, composite.GetLinerProperty(layer));
        for (int layer = 0; layer < composite.GetNumJointLayers(); ++layer)
            row.jointLayers << QStringLiteral("Layer %1: ").arg(layer + 1)
                    + NameOf(properties.jointProperties, composite.GetJointMaterial(layer));
        row.selectedLiner = composite.GetSelectedLinerLayer();
        row.selectedJoint = composite.GetSelectedJointLayer();
        rows.push_back(row);
    }
    for (int i = 0; i < int(properties.structuralProperties.size()); ++i) {
        if (!structurals.count(i))
            continue;
        const CCompositeLiner &interface = properties.structuralProperties[size_t(i)];
        CSupportLayerRow row;
        // Offsetting the index keeps structural rows apart from composite rows in the single item
        // field: structural interface 3 becomes item 5003.
        row.item = i + kStructuralBase;
        row.name = QStringLiteral("Structural: ") + interface.GetName();
        for (int layer = 0; layer < interface.GetNumLinerLayers(); ++layer)
            row.linerLayers << NameOf(properties.linerProperties,
                                      interface.GetLinerProperty(layer));
        const QString sides[]
            = {QStringLiteral("positive side: "), QStringLiteral("negative side: ")};
        // Only the first two joint layers are listed, labelled as the positive and negative side;
        // any further layer is not shown.
        for (int layer = 0; layer < interface.GetNumJointLayers() && layer < 2; ++layer)
            row.jointLayers << sides[layer]
                    + NameOf(properties.jointProperties, interface.GetJointMaterial(layer));
        row.selectedLiner = interface.GetSelectedLinerLayer();
        row.selectedJoint = interface.GetSelectedJointLayer();
        rows.push_back(row);
    }
    return rows;
}

void CSupportLayerTable::Apply(CModelRecord &model, const CSupportLayerRow &row)
{
    CModelProperties &properties = model.GetModelProperties();
    // Decodes the item: 5003 is structural index 3, and 7 is composite 7.
    const bool structural = row.item >= kStructuralBase;
    std::vector<CCompositeLiner> &items
        = structural ? properties.structuralProperties : properties.compositeProperties;
    const int index = structural ? row.item - kStructuralBase : row.item;
    if (index < 0 || index >= int(items.size()))
        return;
    CCompositeLiner &item = items[size_t(index)];
    if (row.selectedLiner >= 0)
        item.SelectLinerLayer(row.selectedLiner);
    if (row.selectedJoint >= 0)
        item.SelectJointLayer(row.selectedJoint);
}

int CSupportLayerTable::FindRow(const std::vector<CSupportLayerRow> &rows, int index,
                                bool structural)
{
    // A negative index finds no row. Otherwise the index is encoded like row.item before the
    // linear search.
    if (index < 0)
        return -1;
    const int item = structural ? index + kStructuralBase : index;
    for (size_t row = 0; row < rows.size(); ++row)
        if (rows[row].item == item)
            return int(row);
    return -1;
}

QString CSupportLayerTable::RightClickText(const CModelRecord &model, int index, bool structural)
{
    const CModelProperties &properties = model.GetModelProperties();
    // Each list is bounds-checked on its own, so an index valid only for the other kind still
    // gives an empty note.
    if (structural) {
        if (index < 0 || index >= int(properties.structuralProperties.size()))
            return {};
        return QStringLiteral(" ( you right-clicked on structural interface: ")
            + properties.structuralProperties[size_t(index)].GetName() + QStringLiteral(" )");
    }
    if (index < 0 || index >= int(properties.compositeProperties.size()))
        return {};
    return QStringLiteral(" ( you right-clicked on composite: ")
        + properties.compositeProperties[size_t(index)].GetName() + QStringLiteral(" )");
}
