// The Specify Query Locations dialog (where along a query line its values are generated and
// what is drawn with them) and the Query Boundary Location dialog (a query on a picked boundary
// or offset to one side of it).
#pragma once

#include "views/results_view_host.h"

#include "widgets/tips_dialog.h"

#include <QDialog>

#include <memory>

class CSampleLocationGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class CQueryLocationsDlg : public CTipsDialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10017,
        kGroup = 16476,
        kEvenlySpacedRadio = 16127,
        kEvenlySpacedEdit = 16128,
        kEvenlySpacedText = 16215,
        kAtEachVertex = 16125,
        kSegmentRadio = 16130,
        kSegmentEdit = 16129,
        kSegmentText = 16216,
        kShowValues = 16123,
        kShowIds = 16214,
    };

    explicit CQueryLocationsDlg(const CQueryLocationsValues &values, QWidget *parent = nullptr);
    ~CQueryLocationsDlg() override;
    CQueryLocationsValues GetValues() const { return m_values; }
    void accept() override;

protected:
    void AddCustomTips() override;

private:
    void Refresh();

    CQueryLocationsValues m_values;
    std::unique_ptr<CSampleLocationGroup> m_locations;
    QCheckBox *m_showValues = nullptr;
    QCheckBox *m_showIds = nullptr;
};

class CQueryBoundaryDlg : public CTipsDialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10043,
        kOnBoundary = 16458,
        kFirstSide = 16462,
        kSecondSide = 16452,
        kOffsetLabel = 16460,
        kOffsetEdit = 16459,
        kOffsetUnit = 16461,
    };
    static constexpr const char *kOffsetValue = "query_boundary_offset";

    // Reads the remembered offset from the values' registry key.
    explicit CQueryBoundaryDlg(const CQueryBoundaryValues &values, QWidget *parent = nullptr);
    CQueryBoundaryValues GetValues() const { return m_values; }
    void accept() override;

protected:
    void AddCustomTips() override;

private:
    void Refresh();

    CQueryBoundaryValues m_values;
    QRadioButton *m_on = nullptr;
    QRadioButton *m_first = nullptr;
    QRadioButton *m_second = nullptr;
    QLabel *m_offsetLabel = nullptr;
    QLineEdit *m_offset = nullptr;
    QLabel *m_unit = nullptr;
};
