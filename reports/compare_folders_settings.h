// What the folder comparison compares: the stages, the kinds of support, the range and node
// comparisons of the data types chosen in a checkable list, the ratio tolerance and whether
// differences are graphed. Kept in the settings below the maintenance key.
#pragma once

#include "framework/app/list_data_array.h"

#include <QString>

#include <array>

class CCompareFoldersSettings
{
public:
    enum : int { kLastStageOnly = 1, kAllStages = 2 };
    // The data types the range comparison walks, in this order; also the list's entries.
    static constexpr std::array<int, 23> kDataTypeIds
        = {5090, 5091, 5092, 6013, 6011, 6012, 6044, 6045, 6017, 6037, 6038, 6034,
           6035, 6022, 6023, 6050, 6051, 6024, 6039, 6040, 6041, 6042, 6043};

    CCompareFoldersSettings();

    // Reads (storing false) or writes the settings under the application's maintenance key
    // followed by "\CompareFolders", and the data-type list under the same key followed by
    // "\CompareFoldersData". A value missing when reading keeps the field's value.
    void Exchange(bool storing);
    // The same below the given maintenance key.
    void Exchange(bool storing, const QString &maintenanceKey);
    // Whether the data type is in the list and checked.
    bool IsDataTypeChecked(int id) const;

    int m_graph_differences = 0;
    int m_compare_solid_range_file = 1;
    int m_compare_solid_detailed = 0;
    int m_compare_bolts = 1;
    int m_compare_liners = 1;
    int m_compare_joints = 1;
    int m_bolt_divisions = 20;
    double m_bolt_tolerance = 0.01;
    int m_joint_divisions = 20;
    double m_joint_tolerance = 0.01;
    int m_nodal_divisions = 20;
    double m_nodal_tolerance = 0.01;
    int m_stages_to_check = kAllStages;
    CQBX_ListDataArray m_data_types;
};
