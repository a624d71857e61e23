// What the 3-D window draws: the deformation (height) scale of the surface and which of the
// deformed and original surfaces carry contours and mesh lines. The 3D Display Options panel
// edits it.
#pragma once

struct C3DViewSettings
{
    double deformation_scale = 1.0;
    bool scale_x1000 = false;
    bool deformed_contours = true;
    bool original_contours = false;
    bool deformed_mesh = true;
    bool original_mesh = false;
    // When set the effective scale is 0; no control sets it.
    bool undeformed = false;

    double GetEffectiveScale() const
    {
        if (undeformed)
            return 0.0;
        return scale_x1000 ? deformation_scale * 1000.0 : deformation_scale;
    }

    friend bool operator==(const C3DViewSettings &, const C3DViewSettings &) = default;
};
