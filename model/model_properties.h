// Mesh set-up values and property tables of the model. A new record holds a complete,
// distinctly coloured set of default properties: 40 materials and 20 each of bolt, composite,
// structural, liner and joint properties; the model file replaces what it defines.
#pragma once

#include "model/bolt_property.h"
#include "model/composite_liner.h"
#include "model/joint_material.h"
#include "model/liner_property.h"
#include "model/material.h"

#include <cstdint>
#include <vector>

class CModelProperties
{
public:
    static constexpr int NumMaterials = 40;
    static constexpr int NumOtherProperties = 20;

    enum MeshType : int { Graded = 0, Uniform = 1, Radial = 2, NoInternalNodes = 3 };
    enum ElementType : int {
        ThreeNodedTriangles = 0,
        SixNodedTriangles = 1,
        FourNodedQuadrilaterals = 2,
        EightNodedQuadrilaterals = 3,
    };

    CModelProperties();

    // Colour cycles of the default properties (0x00BBGGRR with a palette-relative high byte).
    static const std::vector<uint32_t> &DefaultMaterialColours();
    static const std::vector<uint32_t> &DefaultBoltColours(); // also composites
    static const std::vector<uint32_t> &DefaultLinerColours();
    static const std::vector<uint32_t> &DefaultJointColours();
    static const std::vector<uint32_t> &DefaultStructuralColours();

    int meshSetupA = 1500; // stored as read
    double radialExpansionFactor = 3.0;
    int meshType = Graded;
    int elementType = ThreeNodedTriangles; // not the mesh's own element codes
    int meshSetupB = 75;
    int meshSetupC = 60;
    double meshSetupReal = 0.1;
    int meshSetupFurther = 0;
    int defaultExteriorCondition = 0; // 0 pinned, 1 not pinned

    std::vector<CBoltProperty> spareBoltProperties; // stays empty
    std::vector<CCompositeLiner> structuralProperties;
    std::vector<CCompositeLiner> compositeProperties;
    std::vector<CMaterial> materials;
    std::vector<CLinerProperty> linerProperties;
    std::vector<CJointMaterial> jointProperties;
    std::vector<CBoltProperty> boltProperties;

    std::vector<uint32_t> materialColours;
    std::vector<uint32_t> jointColours;
    std::vector<uint32_t> boltColours;
    std::vector<uint32_t> linerColours;
    std::vector<uint32_t> compositeColours;
    std::vector<uint32_t> structuralColours;
};

// The name other subsystems use for the same defaults.
using CPropertyListDefaults = CModelProperties;
