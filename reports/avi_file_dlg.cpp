/*
 * Defines two modal dialogs for recording. CAviFileDlg collects the output file name and shows
 * fixed recording instructions and tips. CAviCompressionDlg picks a compressor and a quality and
 * turns them into platform::AviOptions. The chosen name lives in m_fileName, while its label shows
 * a placeholder when the name is empty. Choose runs the compression dialog over the active window
 * and fills the options only if it is accepted.
 */
#include "reports/avi_file_dlg.h"

#include "widgets/file_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// The order of these two items sets the combo indices: 0 is uncompressed and 1 is Motion JPEG.
// Both the quality enabling and GetOptions test for index 1.
const QString CAviCompressionDlg::kUncompressed = QStringLiteral("Full Frames (Uncompressed)");
const QString CAviCompressionDlg::kMotionJpeg = QStringLiteral("Motion JPEG");

CAviFileDlg::CAviFileDlg(QWidget *parent)
    : CTipsDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("AVI File creation"));
    auto *layout = new QVBoxLayout(this);
    auto *nameGroup = new QGroupBox(QStringLiteral("File name"), this);
    auto *nameLayout = new QHBoxLayout(nameGroup);
    m_nameLabel = new QLabel(QStringLiteral("Default File Name"), nameGroup);
    m_nameLabel->setObjectName(QString::number(kFileName));
    auto *pick = new QPushButton(QStringLiteral("Pick..."), nameGroup);
    pick->setObjectName(QString::number(kPick));
    nameLayout->addWidget(m_nameLabel, 1);
    nameLayout->addWidget(pick);
    layout->addWidget(nameGroup);

    auto *instructions = new QGroupBox(QStringLiteral("Instructions"), this);
    auto *instructionLayout = new QVBoxLayout(instructions);
    for (const char *line :
         {"1. Select a file name", "2. Press OK", "3. Select a Compressor",
          "    (if unsure, pick \"Full Frames (Uncompressed)\")",
          "4. Select Edit->Add Frame (Ctrl+A) to add a frame",
          "5. Zoom, pan, change stages, etc, as desired",
          "6. Repeat steps 4 and 5 until you are finished", "7. Select Edit->Stop Recording"})
        instructionLayout->addWidget(new QLabel(QString::fromUtf8(line), instructions));
    layout->addWidget(instructions);

    auto *tips = new QGroupBox(QStringLiteral("Tips"), this);
    auto *tipLayout = new QVBoxLayout(tips);
    tipLayout->addWidget(
        new QLabel(QStringLiteral("1. Do NOT change the size of the window on the screen"), tips));
    tipLayout->addWidget(new QLabel(QStringLiteral("2. Use a consistent contour range, by visiting "
                                                   "all\n    stages before you start recording "
                                                   "(or using lock range)"),
                                    tips));
    layout->addWidget(tips);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(pick, &QPushButton::clicked, this, &CAviFileDlg::OnPick);
}

void CAviFileDlg::SetFileName(const QString &name)
{
    m_fileName = name;
    // An empty name leaves m_fileName empty, so GetFileName returns "" even though the label shows
    // the placeholder.
    m_nameLabel->setText(name.isEmpty() ? QStringLiteral("Default File Name") : name);
}

void CAviFileDlg::OnPick()
{
    // The current name is the starting file. The dialog asks before overwriting and offers only
    // *.avi files.
    CKSFileDialog dialog(false, QStringLiteral("avi"), m_fileName,
                         CKSFileDialog::kHideReadOnly | CKSFileDialog::kOverwritePrompt,
                         QStringLiteral("AVI animation files (*.avi)|*.avi||"), this);
    // Cancel, or OK with an empty path, leaves the current name as it was.
    if (dialog.DoModal() == CKSFileDialog::IDOK && !dialog.GetPathName().isEmpty())
        SetFileName(dialog.GetPathName());
}

CAviCompressionDlg::CAviCompressionDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Video Compression"));
    auto *layout = new QFormLayout(this);
    m_compressor = new QComboBox(this);
    m_compressor->setObjectName(QStringLiteral("compressor"));
    m_compressor->addItems({kUncompressed, kMotionJpeg});
    m_quality = new QSpinBox(this);
    m_quality->setObjectName(QStringLiteral("quality"));
    m_quality->setRange(0, 100);
    // The quality runs from 0 to 100 and starts at 90. It only takes effect for Motion JPEG.
    m_quality->setValue(90);
    layout->addRow(QStringLiteral("Compressor:"), m_compressor);
    layout->addRow(QStringLiteral("Compression Quality:"), m_quality);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Quality can be edited only while Motion JPEG (index 1) is selected. Calling this once at the
    // end sets the starting state: disabled, since item 0 is selected first.
    auto enableQuality = [this] { m_quality->setEnabled(m_compressor->currentIndex() == 1); };
    connect(m_compressor, &QComboBox::currentIndexChanged, this, enableQuality);
    enableQuality();
}

void CAviCompressionDlg::GetOptions(platform::AviOptions &options) const
{
    options.codec = m_compressor->currentIndex() == 1 ? platform::AviCodec::MotionJpeg
                                                      : platform::AviCodec::Uncompressed;
    // The quality is copied even when the spin box is disabled, so uncompressed options still
    // carry its value.
    options.quality = m_quality->value();
}

bool CAviCompressionDlg::Choose(platform::AviOptions &options)
{
    // The active window may be null, in which case the dialog has no parent.
    CAviCompressionDlg dialog(QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Options are filled only after the dialog is accepted, so on Cancel the caller's struct is
    // left untouched.
    dialog.GetOptions(options);
    return true;
}
