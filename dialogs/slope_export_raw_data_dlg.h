// The Export Raw Data dialog: which groups of slip surfaces and which data of each go into the
// raw-data text of the slope results, copied to the clipboard or saved as a text file.
#pragma once

#include "widgets/tips_dialog.h"

class CLumiscopeDoc;
class CTarnoQueryOptions;
class CTarnoResults;
class QCheckBox;

class CExportRawDataDlg : public CTipsDialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10037,
        kAllData = 16013,
        kMinimum = 16427,
        kSingle = 16426,
        kCentre = 16685,
        kRadius = 16424,
        kSlopeIntersections = 16425,
        kFactorOfSafety = 16011,
        kCopy = 16428,
        kSave = 16017,
        kExcel = 16015,
    };

    explicit CExportRawDataDlg(QWidget *parent = nullptr);

    bool m_nonCircular = false;
    bool m_singleAvailable = false;
    bool m_gridAvailable = false;
    CTarnoResults *m_results = nullptr;
    CLumiscopeDoc *m_document = nullptr;
    const CTarnoQueryOptions *m_options = nullptr;
    // The model path that names the saved file (the document's path by default).
    QString m_modelPath;

    // Shows the stored data choices and the availability; called once the fields are set.
    void Open();
    QString GetText() const;
    void OnCopy();
    void OnSave();

private:
    void StoreChoices();

    QCheckBox *m_all = nullptr;
    QCheckBox *m_minimum = nullptr;
    QCheckBox *m_single = nullptr;
    QCheckBox *m_centre = nullptr;
    QCheckBox *m_radius = nullptr;
    QCheckBox *m_intersections = nullptr;
    QCheckBox *m_fs = nullptr;
};
