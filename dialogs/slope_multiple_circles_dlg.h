// The "Multiple circles at this location" dialog: several valid slip circles share the centre
// where a query is added, and the user picks the one to query.
#pragma once

#include <QDialog>

#include <vector>

class CSlipSurface;
class QComboBox;

class CMultipleCirclesDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 10035, kCircles = 16330 };

    explicit CMultipleCirclesDlg(const std::vector<const CSlipSurface *> &circles,
                                 QWidget *parent = nullptr);
    // The chosen line after "Add Query"; -1 before.
    int GetChosenIndex() const { return m_chosen; }
    void accept() override;

    // Runs the dialog: the index chosen, or -1 for Cancel.
    static int Choose(const std::vector<const CSlipSurface *> &circles, QWidget *parent);

private:
    QComboBox *m_list = nullptr;
    int m_chosen = -1;
};
