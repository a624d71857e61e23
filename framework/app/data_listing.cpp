/*
 * Rows and cells are stored by value, so a reference returned by AddRow or AddCell is invalidated
 * by the next add to the same vector. Tables are held through unique_ptr, so references from
 * AddTable stay valid as more tables are added.
 */
#include "framework/app/data_listing.h"

QBX_DataCell &QBX_DataRow::AddCell(const QString &text)
{
    if (cells.size() == cells.capacity())
        cells.reserve(cells.size() + 10);
    cells.push_back(QBX_DataCell {1, 0, text});
    return cells.back();
}

QBX_DataRow &QBX_DataTable::AddRow()
{
    rows.emplace_back();
    return rows.back();
}

QBX_DataTable &QBX_DataListing::AddTable(const QString &name)
{
    m_tables.push_back(std::make_unique<QBX_DataTable>());
    m_tables.back()->name = name;
    return *m_tables.back();
}

QBX_DataTable *QBX_DataListing::GetTable(int index) const
{
    if (index < 0 || index >= GetTableCount())
        return nullptr;
    return m_tables[std::size_t(index)].get();
}
