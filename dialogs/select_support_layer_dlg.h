// The Select Support Layer dialog: for each composite liner and structural interface the mesh
// uses, which liner layer and which joint layer Show Values and the graphs use. It edits the
// model's choices in place: Apply and OK write them and the document's windows repaint; the
// document's command puts the former choices back on Cancel.
#pragma once

#include "dialogs/support_layer_table.h"
#include "widgets/tips_dialog.h"

class CLumiscopeDoc;
class CModelRecord;
class CMeshSupport;
class QLabel;
class QTableWidget;

class CSelectSupportLayerDlg : public CTipsDialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10047,
        kRightClicked = 16745,
        kGrid = 16744,
        kApply = 16088,
    };
    enum Column : int { kNameColumn = 0, kLinerColumn = 1, kJointColumn = 2 };

    // The support records of the document's results mesh; the document repaints its windows on
    // Apply (none in tests).
    CSelectSupportLayerDlg(const CMeshSupport &support, CLumiscopeDoc *document,
                           QWidget *parent = nullptr);

    // The model whose choices are edited and the item that was right-clicked (index -1: none).
    void SetModel(CModelRecord &model, int index = -1, bool structural = false);
    QTableWidget *Grid() const { return m_grid; }
    // Writes the choices of every row and has the document's windows repaint.
    void Apply();
    void accept() override;

private:
    void Fill();
    void Write();

    const CMeshSupport &m_support;
    CLumiscopeDoc *m_document;
    CModelRecord *m_model = nullptr;
    std::vector<CSupportLayerRow> m_rows;
    QLabel *m_rightClicked = nullptr;
    QTableWidget *m_grid = nullptr;
};
