// The program's print job: three page layouts ("Model View", "Info Viewer", "Chart View"), each
// with its header and footer lines, kept under the "Print Settings" key and exchanged with the
// Page Setup dialog.
#pragma once

#include "framework/print/print_job.h"
#include "reports/project_summary_fields.h"

#include <QPageLayout>

#include <array>
#include <vector>

// What the Page Setup dialog shows and edits of the current layout.
struct CPageSetupValues
{
    bool previewShown = false;
    int layoutIndex = 0;
    bool portrait = false;
    bool inches = true;
    double left = 0, top = 0, right = 0, bottom = 0;
    bool bodyFrame = false;
    bool showHeader = true;
    bool showFooter = true;
};

class QBX_PrintLayouts : public QBX_PrintJob
{
public:
    enum ViewKind : int { kModelView = 0, kInfoViewer = 1, kChartView = 2, kViewKinds = 3 };

    // Everything the Page Setup dialog can change: the layouts, the current one, the header and
    // footer lines with their heights and switches, and the printer's paper.
    struct State
    {
        std::vector<QBX_PageLayout> layouts;
        int currentLayout = -1;
        std::array<bool, kViewKinds> bodyBorder {};
        std::array<QBX_PageText, kViewKinds> header;
        std::array<QBX_PageText, kViewKinds> footer;
        std::array<bool, kViewKinds> showHeader {};
        std::array<bool, kViewKinds> showFooter {};
        std::array<double, kViewKinds> headerHeight {};
        std::array<double, kViewKinds> footerHeight {};
        QPageLayout paper;
    };

    QBX_PrintLayouts();

    // The view kind an element prints as: 2 the report, 3 a chart, anything else the model.
    static int ViewKindOf(int elementId);

    void ResetLayouts() override;
    void SaveLayouts() override;
    void SetElements(QBX_PageElement *element) override;
    void SelectLayoutFor(QBX_PageElement *element) override;

    void GetPageSetup(CPageSetupValues &values) const;
    void ApplyPageSetup(const CPageSetupValues &values, bool apply);
    void SaveCurrentLayout();
    void ResetCurrentLayout(bool deleteStored);
    void GetHeaderFooter(bool isHeader, QBX_PageText &text, double &height) const;
    void SetHeaderFooter(bool isHeader, const QBX_PageText &text, double height);
    State SaveState() const;
    // Puts the state back and lays an open preview out again.
    void RestoreState(const State &state);

    CProjectSummaryFields &GetFields() { return m_Fields; }
    const QBX_PageText &GetHeader(int kind) const { return m_aHeader[std::size_t(kind)]; }
    const QBX_PageText &GetFooter(int kind) const { return m_aFooter[std::size_t(kind)]; }

private:
    // The kind's defaults: texts, heights, shown flags, frame; the layout's name, orientation,
    // units and half-inch (12.5 mm) margins.
    void SetDefaults(QBX_PageLayout &layout, int kind);
    void BuildLayoutTree(QBX_PageLayout &layout, int kind) const;
    void ExchangeLayout(QBX_PageLayout &layout, int kind, bool storing);
    int CurrentKind() const;

    CProjectSummaryFields m_Fields;
    std::array<bool, kViewKinds> m_abBodyBorder {};
    std::array<QBX_PageText, kViewKinds> m_aHeader;
    std::array<QBX_PageText, kViewKinds> m_aFooter;
    std::array<bool, kViewKinds> m_abShowHeader {};
    std::array<bool, kViewKinds> m_abShowFooter {};
    std::array<double, kViewKinds> m_adHeaderHeight {};
    std::array<double, kViewKinds> m_adFooterHeight {};
};
