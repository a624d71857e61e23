// The "Sample Exact Value" dialog of the chart sampler: for each axis a typed value or "Snap to
// Line", and the lock of the sampler's position.
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;

struct CSampleExactValues
{
    QString horizontalCaption;
    QString verticalCaption;
    bool snapHorizontal = false;
    bool snapVertical = true;
    // Exactly one axis snaps: choosing "Specify Value" on one axis snaps the other.
    bool oneTypedAxis = true;
    bool locked = false;
    double x = 1.0;
    double y = 0.05;
};

class CSampleExactValueDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CSampleExactValueDlg(const CSampleExactValues &values, QWidget *parent = nullptr);
    CSampleExactValues GetValues() const { return m_values; }
    void accept() override;

private:
    void OnModeChange(bool horizontal);

    CSampleExactValues m_values;
    QComboBox *m_horizontalMode = nullptr;
    QComboBox *m_verticalMode = nullptr;
    QLineEdit *m_horizontalValue = nullptr;
    QLineEdit *m_verticalValue = nullptr;
    QCheckBox *m_lock = nullptr;
};
