// The property tables of the model reader, kept by the position of each value on its file line,
// turned into the model builder's file records.
#include "document/model_text_reader.h"

void CModelTextReader::FillPropertyValues(CModelFileValues &v) const
{
    const int materials = std::clamp(m_numMaterials, 0, kReaderMaxMaterials);
    v.materials.resize(std::size_t(materials));
    for (int i = 0; i < materials; ++i) {
        const CMaterialData &data = m_materials[std::size_t(i)];
        CMaterialFileRecord &record = v.materials[std::size_t(i)];
        record.name = data.name;
        record.colour = data.colour;
    }
}
