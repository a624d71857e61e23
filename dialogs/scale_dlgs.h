// Two small dialogs about lengths on the picture. Scale Image gives the two reference points of a
// picture tool new model coordinates; Scale shows the drawing scale (1 : n) and can lock a chosen
// scale for printing.
#pragma once

#include "views/results_view_host.h"
#include "widgets/tips_dialog.h"

#include <QPointF>

class QCheckBox;
class QLabel;
class QLineEdit;

class CScaleImageDlg : public CTipsDialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10039,
        kAx = 16446,
        kAy = 16447,
        kBx = 16448,
        kBy = 16449,
        kImageSize = 16450,
    };
    static constexpr double kClosest = 0.001;

    explicit CScaleImageDlg(QWidget *parent = nullptr);

    // The points' coordinates now and the picture's size in pixels.
    void SetValues(QPointF a, QPointF b, int width, int height);
    QPointF GetPointA() const { return m_a; }
    QPointF GetPointB() const { return m_b; }

    // "Scale": refuses points closer than 0.001 horizontally or vertically.
    void accept() override;

private:
    QLineEdit *m_ax = nullptr;
    QLineEdit *m_ay = nullptr;
    QLineEdit *m_bx = nullptr;
    QLineEdit *m_by = nullptr;
    QLabel *m_size = nullptr;
    QPointF m_a;
    QPointF m_b;
};

class CScaleDlg : public CTipsDialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10050,
        kCurrentGroup = 16548,
        kCurrentLabel = 16546,
        kCurrentScale = 16541,
        kScaleModel = 16540,
        kNewGroup = 16545,
        kNewLabel = 16543,
        kNewScale = 16539,
        kImportant = 16549,
    };
    static constexpr double kMinScale = 0.001;
    static constexpr double kMaxScale = 1e20;

    explicit CScaleDlg(QWidget *parent = nullptr);

    void SetContext(CScaleContext &context);
    bool OnInitDialog() override;
    // The tip of the scale controls for a scale and unit system.
    static QString ScaleTip(bool metric, double scale);
    void accept() override;

private:
    CScaleContext *m_context = nullptr;
    QLineEdit *m_current = nullptr;
    QCheckBox *m_scaleModel = nullptr;
    QLineEdit *m_newScale = nullptr;
};
