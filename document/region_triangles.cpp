/*
 * Reads or writes the region triangles through one code path, where each Exchange call writes the
 * value or reads into it depending on IsReading. The element count and stage count come first.
 * Then each "element i" subsection holds the corners P1 to P3 and a "materials" subsection with
 * one id per stage. Any section exception is turned into a message and a false return, and a
 * failed read leaves no triangles.
 */
#include "document/region_triangles.h"

#include "framework/files/file_section.h"
#include "framework/files/file_section_exception.h"

bool ExchangeRegionTriangles(QBX_FileSection &section, std::vector<CRegionTriangle> &triangles,
                             int stageCount, QString *error)
{
    const bool reading = section.IsReading();
    try {
        int count = static_cast<int>(triangles.size());
        section.ExchangeInt("num elements", count, true);
        int stages = stageCount;
        // On writing, the stage count comes from the first triangle's material list. stageCount is
        // used only when there are no triangles.
        if (!reading && !triangles.empty())
            stages = static_cast<int>(triangles.front().materials.size());
        section.ExchangeInt("num valid stages", stages, true);
        if (reading) {
            // Each triangle takes at least its three corner lines.
            if (count < 0 || count > section.GetLineCount() / 3)
                section.RaiseError(
                    QStringLiteral("The number of elements (%1) does not fit the section.")
                        .arg(count));
            if (stages < 0 || stages > kMaxStages)
                section.RaiseError(
                    QStringLiteral("The number of stages (%1) is not one of 0 to %2.")
                        .arg(stages)
                        .arg(kMaxStages));
            triangles.assign(count, {});
        }
        for (int i = 0; i < count; ++i) {
            CRegionTriangle &triangle = triangles[i];
            QBX_FileSubSection element(section, "element %d", i);
            // On reading, a missing element subsection leaves that triangle with default corners
            // and no materials.
            if (!element.Open())
                continue;
            for (int c = 0; c < 3; ++c) {
                const QByteArray key = "P" + QByteArray::number(c + 1);
                double x = triangle.corners[c].x(), y = triangle.corners[c].y();
                element.ExchangePoint(key, x, y, true);
                triangle.corners[c] = QPointF(x, y);
            }
            QBX_FileSubSection materials(element, "materials");
            if (materials.Open()) {
                // Materials are sized to the stage count, zero-filled, only on reading. Without a
                // materials subsection, the list stays as it was.
                if (reading)
                    triangle.materials.assign(stages, 0);
                for (int s = 0; s < stages; ++s) {
                    const QByteArray key = "stage " + QByteArray::number(s + 1);
                    materials.ExchangeInt(key, triangle.materials[s], true);
                }
                materials.Close();
            }
            element.Close();
        }
    } catch (const QBX_FileSectionException &exception) {
        if (error)
            *error = exception.FormatMessage(reading, true);
        if (reading)
            triangles.clear();
        return false;
    }
    return true;
}
