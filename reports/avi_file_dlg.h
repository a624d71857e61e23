// The dialogs of a stage recording: "AVI File creation" (the file name, chosen with "Pick...",
// and the instructions) and the compressor choice that follows it.
#pragma once

#include "platform/avi/avi_writer.h"
#include "widgets/tips_dialog.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QSpinBox;

class CAviFileDlg : public CTipsDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 10025, kFileName = 16234, kPick = 16233 };

    explicit CAviFileDlg(QWidget *parent = nullptr);

    void SetFileName(const QString &name);
    QString GetFileName() const { return m_fileName; }
    // "Pick...": the Save dialog for AVI files; a chosen path replaces the name.
    void OnPick();

private:
    QString m_fileName;
    QLabel *m_nameLabel = nullptr;
};

class CAviCompressionDlg : public QDialog
{
    Q_OBJECT
public:
    static const QString kUncompressed;
    static const QString kMotionJpeg;

    explicit CAviCompressionDlg(QWidget *parent = nullptr);
    void GetOptions(platform::AviOptions &options) const;
    // Shows the dialog; false on Cancel.
    static bool Choose(platform::AviOptions &options);

private:
    QComboBox *m_compressor = nullptr;
    QSpinBox *m_quality = nullptr;
};
