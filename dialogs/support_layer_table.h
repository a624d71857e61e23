// What the Select Support Layer dialog lists: one row per composite liner the mesh uses, then one
// per structural interface it uses, each with the liner layers and joint layers to choose from
// and the ones chosen now; and the choices written back into the model's definitions.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class CModelRecord;
class CMeshSupport;

struct CSupportLayerRow
{
    // The composite liner's index, or the structural interface's index + kStructuralBase.
    int item = -1;
    QString name; // "Composite: ..." or "Structural: ..."
    QStringList linerLayers;
    QStringList jointLayers; // empty: the item has no joint layer
    int selectedLiner = -1;
    int selectedJoint = -1;
};

class CSupportLayerTable
{
public:
    static constexpr int kStructuralBase = 5000;
    static const QString kNotApplicable;

    // The rows of the items the mesh uses, in the model's order.
    static std::vector<CSupportLayerRow> Build(const CModelRecord &model,
                                               const CMeshSupport &support);
    // Writes a row's choices (-1 leaves a layer as it is); a row whose item no longer exists is
    // passed over.
    static void Apply(CModelRecord &model, const CSupportLayerRow &row);
    // The row of the item (composite index, or structural index with structural set); -1 when
    // the table has none.
    static int FindRow(const std::vector<CSupportLayerRow> &rows, int index, bool structural);
    // The note naming the right-clicked item; empty for none.
    static QString RightClickText(const CModelRecord &model, int index, bool structural);
};
