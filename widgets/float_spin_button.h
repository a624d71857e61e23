// CFloatSpinButtonCtrl: the two arrow buttons beside a number field that step a real number
// with a real minimum, maximum and step. The field's text is the value: each click reads it,
// adds or subtracts one step, keeps it within the range (or wraps it round with the wrap style)
// and writes it back with as many decimals as the step needs.
#pragma once

#include "widgets/data_exchange.h"

#include <QString>

class QLineEdit;

class CFloatSpinButtonCtrl : public CUpDownButtons
{
    Q_OBJECT
public:
    explicit CFloatSpinButtonCtrl(QWidget *parent = nullptr);

    void SetBuddy(QLineEdit *buddy);
    QLineEdit *GetBuddy() const { return m_buddy; }
    // With the wrap style a step beyond one end goes to the other end.
    void SetWrap(bool wrap) { m_wrap = wrap; }

    void SetRangeAndStep(double minimum, double maximum, double step);
    void SetPrecision(int decimals);
    // printf format of the field's text, given the value as a double; empty: automatic.
    void SetFormat(const char *format);
    void SetTrimZeros(bool trim) { m_bTrimZeros = trim; }

    // The number the field's text starts with, read independently of the user's locale (0 for
    // text that does not start with one, or without a field).
    double GetBuddyValue() const;
    void SetBuddyValue(double value);
    // The control's own position for the value, 0 .. the range count.
    void SetPos(double value);
    int GetPos() const { return m_pos; }
    int GetRangeCount() const { return m_nRange; }
    int GetAutoDecimals() const { return m_nAutoDecimals; }
    QString FormatValue(double value) const;

protected:
    void Step(int delta) override;

private:
    QLineEdit *m_buddy = nullptr;
    bool m_wrap = false;
    int m_pos = 0;

    double m_dMin = 0;
    double m_dMax = 100;
    double m_dStep = 1;
    int m_nRange = 100;
    int m_nPrecision = -1;
    int m_nAutoDecimals = -2;
    QString m_strFormat;
    bool m_bTrimZeros = true;
    char m_chDecimal = '.';
};
