// Model entities that can be copied whole: the copy is of the entity's own class and keeps
// everything the entity holds (geometry, per-segment data, numbers, install stages, results).
// The legacy boundary check copies the document's boundaries, bolts, piezometric lines and
// discharge sections through it before it lets the validator change them.
#pragma once

#include <memory>

class CEntity;

class IModelEntityClone
{
public:
    virtual ~IModelEntityClone() = default;
    virtual std::unique_ptr<CEntity> CloneEntity() const = 0;
};
