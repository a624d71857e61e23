// A progress bar laid over one pane of the main window's status bar, with a short text before
// it. Pane 0 is the status bar's message area; pane n (n >= 1) is the permanent widget whose
// "statusPane" property is n.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressBar>
#include <QRect>
#include <QString>

#include <QStatusBar>

class CProgressBar : public QProgressBar
{
    Q_OBJECT
public:
    // The idle text put back into pane 0 when the bar is cleared.
    static constexpr const char *kIdleMessage = "For Help, press F1";
    static constexpr const char *kPaneProperty = "statusPane";
    // A new value paints the bar at once (a synchronous repaint of the window's dirty parts) at
    // most this often; a value in between is taken, announced and painted with the next one.
    static constexpr int kRepaintMilliseconds = 50;

    CProgressBar() = default;
    // Creates the bar at once; statusBar null means the main window's status bar.
    CProgressBar(const QString &text, int size, int rangeMax, bool smooth, int pane, bool visible,
                 QStatusBar *statusBar = nullptr);
    ~CProgressBar() override;

    // False without a status bar.
    bool Create(const QString &text, int size, int rangeMax, bool smooth, int pane, bool visible,
                QStatusBar *statusBar = nullptr);
    void SetText(const QString &text);
    // Pixels kept free at the end of the pane (for a button beside the bar).
    void SetEndReserve(int pixels);
    void SetRange(int low, int high, int step);
    int SetPos(int position); // returns the previous position
    void StepIt();
    // Hides the bar and puts the pane's text back.
    void Clear();
    void Resize();

    bool IsCreated() const { return m_statusBar != nullptr; }
    QStatusBar *GetStatusBarWidget() const { return m_statusBar; }

    // The main window's status bar: its own when it is a QMainWindow, else a descendant status
    // bar named "59393"; null when there is none.
    static QStatusBar *GetStatusBar();
    // The rectangle of a pane in the status bar's coordinates; empty when there is no such pane.
    static QRect PaneRect(QStatusBar *statusBar, int pane);
    static QString PaneText(QStatusBar *statusBar, int pane);
    static void SetPaneText(QStatusBar *statusBar, int pane, const QString &text);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Sets the value; paints it at once only when kRepaintMilliseconds have passed since the
    // last such paint, or at the ends of the range.
    void setValueAndPaint(int value);

    QPointer<QStatusBar> m_statusBar;
    QElapsedTimer m_painted;
    int m_size = 100;
    int m_endReserve = 0;
    int m_pane = 0;
    int m_step = 1;
    QString m_text;
    QString m_savedPaneText;
    QRect m_lastRect;
};
