#pragma once

// An object that writes and reads its own values in a keyed text section: the drawing tools and
// every entity that is stored in a tools or model file.

#include <QString>

class QBX_FileSection;

class QBX_SectionEntity
{
public:
    virtual ~QBX_SectionEntity() = default;
    // Reads (reading non-zero) or writes the object's values; true on success. errorText may be
    // null. The default stores nothing and fails.
    virtual bool LoadFromSection(int reading, QBX_FileSection &section, QString *errorText)
    {
        return false;
    }
};
