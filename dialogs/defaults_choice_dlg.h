// The question behind the "Defaults..." buttons of the option dialogs: make the current
// settings the stored default, or restore the program's original defaults. The caller sets the
// caption and acts on OK only.
#pragma once

#include <QDialog>
#include <QString>

class QRadioButton;

class CDefaultsChoiceDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10052,
        kMakeDefault = 16606,
        kRestoreDefaults = 16607,
        kCaptionText = 16176,
    };

    explicit CDefaultsChoiceDlg(const QString &caption, QWidget *parent = nullptr);

    // After OK: true when "Restore original program defaults" was chosen.
    bool IsRestore() const { return m_restore; }

    // Asks the question; true on OK, with the choice in restore.
    static bool Ask(const QString &caption, bool &restore, QWidget *parent = nullptr);

    void accept() override;

private:
    QRadioButton *m_makeDefault = nullptr;
    QRadioButton *m_restoreDefaults = nullptr;
    bool m_restore = false;
};
