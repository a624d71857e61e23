// The Graph Slice Data dialog: the primary, optional secondary and horizontal-axis quantities of
// a slice-data chart of the queried slip surfaces; "Copy", "Plot in Excel" and "Export All
// Data..." write the chosen or all data of every queried surface.
#pragma once

#include "widgets/tips_dialog.h"

#include <functional>
#include <vector>

class CLumiscopeDoc;
class CSlipSurface;
class CTarnoQueryOptions;
class CTarnoResults;
class QCheckBox;
class QComboBox;

class CGraphSliceDataDlg : public CTipsDialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10027,
        kPrimary = 16240,
        kAxis = 16241,
        kSecondary = 16242,
        kUseSecondary = 16243,
        kPlotInExcel = 16309,
        kCopy = 16244,
        kExportAll = 16017,
    };
    struct Choices
    {
        int primary = -1;
        int secondary = -1;
        int axis = -1;
        bool useSecondary = false;
    };

    explicit CGraphSliceDataDlg(QWidget *parent = nullptr);

    bool m_includeThrustLine = false;
    CLumiscopeDoc *m_document = nullptr;
    CTarnoResults *m_results = nullptr;
    const CTarnoQueryOptions *m_options = nullptr;
    // A chart window's own surfaces and method; empty when a results view opened the dialog.
    std::vector<CSlipSurface *> m_chartSurfaces;
    int m_chartMethod = -1;
    // Runs "Export All Data..."'s dialog; the default runs the Export Query Data dialog.
    std::function<void(const QString &interSlice, const QString &slice)> m_exportRunner;
    QString m_workbookFolder;

    void SetChoices(int primary, int secondary, int axis, bool useSecondary);
    Choices GetChoices() const { return m_choices; }
    // Fills the lists and shows the preset or stored choice; called once the fields are set.
    void Open();
    void accept() override;
    void OnCopy();
    void OnPlotInExcel();
    void OnExportAll();

private:
    void OnPrimaryChanged();
    void OnUseSecondary();
    Choices ReadChoices() const;
    void StoreChoices() const;
    void ShowChoice(const QString &primary, const QString &axis, bool useSecondary,
                    const QString &secondary);
    void FillSurfaces(class CSlopeFSData &data) const;

    Choices m_choices;
    bool m_preset = false;
    bool m_secondaryAvailable = false;
    QComboBox *m_primary = nullptr;
    QComboBox *m_secondary = nullptr;
    QComboBox *m_axis = nullptr;
    QCheckBox *m_useSecondary = nullptr;
};
