// The Export Query Data dialog: the slice data of every queried surface, all interslice or all
// slice quantities, copied to the clipboard or saved as a text file.
#pragma once

#include "widgets/tips_dialog.h"

class CLumiscopeDoc;
class QRadioButton;

class CExportQueryDataDlg : public CTipsDialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10038,
        kInterSlice = 16429,
        kSlice = 16019,
        kCopy = 16196,
        kSave = 16430,
    };

    explicit CExportQueryDataDlg(QWidget *parent = nullptr);

    QString m_interSliceText;
    QString m_sliceText;
    CLumiscopeDoc *m_document = nullptr;

    // Shows the stored choice; called once the texts and the document are set.
    void Open();
    int GetChoice() const;
    void OnCopy();
    void OnSave();

private:
    void StoreChoice();
    QString ChosenText() const { return GetChoice() == 1 ? m_sliceText : m_interSliceText; }

    QRadioButton *m_interSlice = nullptr;
    QRadioButton *m_slice = nullptr;
};
