// The Support Force Options dialog: the drawing style of the anchor-force diagrams of slope
// results (size, fill or hatch, colour, which values are labelled), the twin of the Show Values
// dialog on the same kind of record, with a "Defaults..." choice.
#pragma once

#include "dialogs/show_values_dlg.h"

class CSupportForceOptionsDlg : public CShowValuesDlg
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 10009 };

    explicit CSupportForceOptionsDlg(QWidget *parent = nullptr);

    // The key under which "Defaults..." stores the liners' style.
    void SetDefaultsKey(const QString &key) { m_defaultsKey = key; }
    void OnDefaults() override;

private:
    QString m_defaultsKey;
};
