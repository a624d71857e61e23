// The structure a document builds for a report of its data: a title and named tables of rows
// of cells, linked to the unit system and display precision the values are given in.
#pragma once

#include <QString>

#include <memory>
#include <vector>

class CUnitSystem;
class QBX_DisplayPrecision;

struct QBX_DataCell
{
    int flag = 1;
    int value = 0;
    QString text;
};

struct QBX_DataRow
{
    std::vector<QBX_DataCell> cells;

    QBX_DataCell &AddCell(const QString &text = QString());
};

struct QBX_DataTable
{
    QString name;
    std::vector<QBX_DataRow> rows;

    QBX_DataRow &AddRow();
};

class QBX_DataListing
{
public:
    QBX_DataListing(const CUnitSystem *units = nullptr,
                    const QBX_DisplayPrecision *precision = nullptr)
        : m_units(units)
        , m_precision(precision)
    {
    }

    const QString &GetTitle() const { return m_title; }
    void SetTitle(const QString &title) { m_title = title; }
    int GetValue() const { return m_value; }
    void SetValue(int value) { m_value = value; }
    const CUnitSystem *GetUnitSystem() const { return m_units; }
    const QBX_DisplayPrecision *GetDisplayPrecision() const { return m_precision; }

    QBX_DataTable &AddTable(const QString &name);
    int GetTableCount() const { return int(m_tables.size()); }
    // The table at an index; null outside 0..count-1.
    QBX_DataTable *GetTable(int index) const;

private:
    QString m_title;
    int m_value = 0;
    const CUnitSystem *m_units;
    const QBX_DisplayPrecision *m_precision;
    std::vector<std::unique_ptr<QBX_DataTable>> m_tables;
};
