/*
 * Builds the default property tables of a new model record. Fixed colour cycles are repeated to
 * fill each colour list, and every material and property gets a numbered name and the colour at
 * its own index. The static cycles are shared by all records, and the constructor only copies from
 * them.
 */
#include "model/model_properties.h"

namespace {

// Repeats the colours from the start until count entries exist. For example, six colours filling
// 20 bolts give bolt index 6 the first colour again.
std::vector<uint32_t> cycle(const std::vector<uint32_t> &colours, int count)
{
    std::vector<uint32_t> result;
    result.reserve(count);
    for (int i = 0; i < count; ++i)
        result.push_back(colours[i % colours.size()]);
    return result;
}

// Names are 1-based: index 0 with the stem "Material" gives "Material 1".
QString numbered(const char *stem, int index)
{
    return QStringLiteral("%1 %2").arg(QLatin1String(stem)).arg(index + 1);
}

} // namespace

const std::vector<uint32_t> &CModelProperties::DefaultMaterialColours()
{
    // Built once on the first call and returned by reference, so every record reads the same list.
    static const std::vector<uint32_t> colours
        = {0x02FAE6E6, 0x02C0DCC0, 0x02FFFFCC, 0x0233CCFF, 0x02CCCCFF, 0x02CCFF99, 0x029933FF,
           0x02CCCC32, 0x02FF6666, 0x0299FFFF, 0x028080FF, 0x02FFC0C0, 0x025CFF5C, 0x0285C0FF,
           0x0240A010, 0x0278C0C0, 0x025CE0FF, 0x022020FF, 0x02A0A0DC, 0x02004080};
    return colours;
}

const std::vector<uint32_t> &CModelProperties::DefaultBoltColours()
{
    static const std::vector<uint32_t> colours
        = {0x02FF0000, 0x02008000, 0x02808080, 0x02009DFF, 0x02FFFB00, 0x0200FFFF};
    return colours;
}

const std::vector<uint32_t> &CModelProperties::DefaultLinerColours()
{
    static const std::vector<uint32_t> colours
        = {0x02CCAC13, 0x02CA15AA, 0x02009DFF, 0x02674F91, 0x02538C60};
    return colours;
}

const std::vector<uint32_t> &CModelProperties::DefaultJointColours()
{
    static const std::vector<uint32_t> colours
        = {0x02009DFF, 0x02008080, 0x02C035AB, 0x0200FFFF, 0x02FFFB00};
    return colours;
}

const std::vector<uint32_t> &CModelProperties::DefaultStructuralColours()
{
    static const std::vector<uint32_t> colours
        = {0x00808000, 0x02009DFF, 0x0000FFFF, 0x00FF8080, 0x002068FF};
    return colours;
}

// The colour lists are filled in the initializer list so that the body can index them up to
// NumMaterials and NumOtherProperties. Composites take the bolt cycle.
CModelProperties::CModelProperties()
    : materialColours(cycle(DefaultMaterialColours(), NumMaterials))
    , jointColours(cycle(DefaultJointColours(), NumOtherProperties))
    , boltColours(cycle(DefaultBoltColours(), NumOtherProperties))
    , linerColours(cycle(DefaultLinerColours(), NumOtherProperties))
    , compositeColours(cycle(DefaultBoltColours(), NumOtherProperties))
    , structuralColours(cycle(DefaultStructuralColours(), NumOtherProperties))
{
    materials.resize(NumMaterials);
    for (int i = 0; i < NumMaterials; ++i) {
        materials[i].name = numbered("Material", i);
        materials[i].colour = materialColours[i];
    }
    jointProperties.resize(NumOtherProperties);
    linerProperties.resize(NumOtherProperties);
    boltProperties.resize(NumOtherProperties);
    compositeProperties.resize(NumOtherProperties);
    structuralProperties.resize(NumOtherProperties);
    for (int i = 0; i < NumOtherProperties; ++i) {
        jointProperties[i].name = numbered("Joint", i);
        jointProperties[i].colour = jointColours[i];
        linerProperties[i].name = numbered("Liner", i);
        linerProperties[i].colour = linerColours[i];
        boltProperties[i].name = numbered("Bolt", i);
        boltProperties[i].colour = boltColours[i];
        compositeProperties[i].SetName(numbered("Composite", i));
        compositeProperties[i].SetColour(compositeColours[i]);
        structuralProperties[i].SetName(numbered("Structural", i));
        structuralProperties[i].SetColour(structuralColours[i]);
        // Only structural properties get the interface layout; composites keep whatever layout
        // they were constructed with.
        structuralProperties[i].SetLayoutType(CCompositeLiner::StructuralInterfaceLayout);
    }
}
