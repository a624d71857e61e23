/*
 * Extends the widget-based save dialog with a size choice: a factor list, or width and height
 * fields. The members m_mode, m_factor and the sizes are the model. ShowValues copies them into
 * the controls and ReadControls copies them back, while SetFactorMode and OnFactorChosen recompute
 * the pixel size from the base size. The filter index is tied to kExtensions by position, so the
 * default suffix follows the chosen picture type, and done refuses an accept while a typed size is
 * out of range.
 */
#include "reports/image_save_dialog.h"

#include "framework/app/message_box.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

const QString JXImageSaveDialog::kFilter
    = QStringLiteral("JPEG (*.jpg);;Windows Bitmap (*.bmp);;Windows Enhanced Metafile (*.emf);;"
                     "Windows Metafile (*.wmf)");

namespace {

// In the order of kFilter's four types: name filter i has the extension kExtensions[i].
const char *const kExtensions[] = {"jpg", "bmp", "emf", "wmf"};

} // namespace

JXImageSaveDialog::JXImageSaveDialog(QWidget *parent)
    : QFileDialog(parent)
{
    setObjectName(QStringLiteral("10010"));
    // Only the widget-based dialog has a layout to which the size boxes can be added.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setDefaultSuffix(QStringLiteral("jpg"));
    setNameFilters(kFilter.split(QStringLiteral(";;")));

    auto *factorGroup = new QGroupBox(this);
    m_factorRadio = new QRadioButton(QStringLiteral("Enlargment Factor"), factorGroup);
    m_factorRadio->setObjectName(QStringLiteral("16061"));
    m_factorList = new QComboBox(factorGroup);
    m_factorList->setObjectName(QStringLiteral("16067"));
    // Items 1 to 6 sit at indices 0 to 5, so a factor is always its index plus one.
    for (int i = 1; i <= 6; ++i)
        m_factorList->addItem(QString::number(i));
    auto *factorLayout = new QHBoxLayout(factorGroup);
    factorLayout->addWidget(m_factorRadio);
    factorLayout->addWidget(m_factorList);

    auto *pixelGroup = new QGroupBox(this);
    m_pixelRadio = new QRadioButton(QStringLiteral("Pixel Size"), pixelGroup);
    m_pixelRadio->setObjectName(QStringLiteral("16062"));
    m_widthLabel = new QLabel(QStringLiteral("Width"), pixelGroup);
    m_widthLabel->setObjectName(QStringLiteral("16071"));
    m_widthEdit = new QLineEdit(pixelGroup);
    m_widthEdit->setObjectName(QStringLiteral("16069"));
    m_heightLabel = new QLabel(QStringLiteral("Height"), pixelGroup);
    m_heightLabel->setObjectName(QStringLiteral("16072"));
    m_heightEdit = new QLineEdit(pixelGroup);
    m_heightEdit->setObjectName(QStringLiteral("16065"));
    auto *pixelLayout = new QHBoxLayout(pixelGroup);
    pixelLayout->addWidget(m_pixelRadio);
    pixelLayout->addWidget(m_widthLabel);
    pixelLayout->addWidget(m_widthEdit);
    pixelLayout->addWidget(m_heightLabel);
    pixelLayout->addWidget(m_heightEdit);

    // The two choices sit in boxes of their own but are one radio group.
    auto *sizeChoice = new QButtonGroup(this);
    sizeChoice->addButton(m_factorRadio);
    sizeChoice->addButton(m_pixelRadio);

    // The size choice goes below the file dialog's own controls.
    if (auto *grid = qobject_cast<QGridLayout *>(layout())) {
        // New rows after the last one, each spanning every column (-1).
        const int row = grid->rowCount();
        grid->addWidget(factorGroup, row, 0, 1, -1);
        grid->addWidget(pixelGroup, row + 1, 0, 1, -1);
    }

    // A name typed without an extension gets the chosen type's.
    connect(this, &QFileDialog::filterSelected, this, [this](const QString &filter) {
        const int index = int(nameFilters().indexOf(filter));
        // A filter outside the four falls back to jpg.
        setDefaultSuffix(QLatin1String(kExtensions[index >= 0 && index < 4 ? index : 0]));
    });
    connect(m_factorList, &QComboBox::activated, this, &JXImageSaveDialog::OnFactorChosen);
    connect(m_factorRadio, &QRadioButton::clicked, this, [this] {
        m_mode = kFactorMode;
        EnableForMode();
        // A silent read: a valid size typed in the edits is taken, and a bad one gives no message.
        ReadControls(false);
    });
    connect(m_pixelRadio, &QRadioButton::clicked, this, [this] {
        m_mode = kPixelMode;
        EnableForMode();
        ReadControls(false);
    });
    connect(m_widthEdit, &QLineEdit::editingFinished, this, [this] { ReadControls(false); });
    connect(m_heightEdit, &QLineEdit::editingFinished, this, [this] { ReadControls(false); });
    ShowValues();
}

void JXImageSaveDialog::SetFactorMode(int factor, int baseWidth, int baseHeight)
{
    m_mode = kFactorMode;
    // Example: factor 9 with a base of 640 by 480 becomes 6, giving 3840 by 2880.
    m_factor = std::clamp(factor, 1, 6);
    m_baseWidth = baseWidth;
    m_baseHeight = baseHeight;
    m_width = baseWidth * m_factor;
    m_height = baseHeight * m_factor;
    ShowValues();
}

void JXImageSaveDialog::SetPixelMode(int baseWidth, int baseHeight, int width, int height)
{
    m_mode = kPixelMode;
    // Factor 1, so the list shows its first item; the pixel size is taken as given.
    m_factor = 1;
    m_baseWidth = baseWidth;
    m_baseHeight = baseHeight;
    m_width = width;
    m_height = height;
    ShowValues();
}

bool JXImageSaveDialog::GetChosenSize(int &mode, int &factor, int &width, int &height) const
{
    // Example: factor 1, or pixel mode with exactly the base width and height, returns false and
    // leaves the four outputs untouched.
    if (m_mode == kFactorMode && m_factor == 1)
        return false;
    if (m_mode == kPixelMode && m_width == m_baseWidth && m_height == m_baseHeight)
        return false;
    mode = m_mode;
    factor = m_factor;
    width = m_width;
    height = m_height;
    return true;
}

void JXImageSaveDialog::SetFilterIndex(int index)
{
    const QStringList filters = nameFilters();
    // Example: 0 and 1 both pick the first type and 9 picks the fourth, so chosen is always a
    // valid index into kExtensions.
    const int chosen = std::clamp(index, 1, int(filters.size())) - 1;
    selectNameFilter(filters.value(chosen));
    setDefaultSuffix(QLatin1String(kExtensions[chosen]));
}

int JXImageSaveDialog::GetFilterIndex() const
{
    const int index = int(nameFilters().indexOf(selectedNameFilter()));
    // A filter that is not in the list reads as the first type.
    return index >= 0 ? index + 1 : 1;
}

void JXImageSaveDialog::ShowValues()
{
    m_factorRadio->setChecked(m_mode == kFactorMode);
    m_pixelRadio->setChecked(m_mode == kPixelMode);
    // Setting the controls fires none of the handlers connected in the constructor, since those
    // listen only to clicks, activation and finished edits.
    m_factorList->setCurrentIndex(m_factor - 1);
    m_widthEdit->setText(QString::number(m_width));
    m_heightEdit->setText(QString::number(m_height));
    EnableForMode();
}

void JXImageSaveDialog::EnableForMode()
{
    const bool pixels = m_mode == kPixelMode;
    m_factorList->setEnabled(!pixels);
    for (QWidget *w : {static_cast<QWidget *>(m_widthLabel), static_cast<QWidget *>(m_widthEdit),
                       static_cast<QWidget *>(m_heightLabel), static_cast<QWidget *>(m_heightEdit)})
        w->setEnabled(pixels);
}

void JXImageSaveDialog::OnFactorChosen(int index)
{
    // Example: the third item with a base of 640 by 480 gives factor 3 and 1920 by 1440.
    m_factor = index + 1;
    m_width = m_baseWidth * m_factor;
    m_height = m_baseHeight * m_factor;
    ShowValues();
}

bool JXImageSaveDialog::ReadControls(bool report)
{
    m_mode = m_pixelRadio->isChecked() ? kPixelMode : kFactorMode;
    m_factor = m_factorList->currentIndex() + 1;
    // Factor mode stops here, keeping the width and height last computed from the factor.
    if (m_mode != kPixelMode)
        return true;
    // A valid width is stored even when the height then fails.
    for (QLineEdit *edit : {m_widthEdit, m_heightEdit}) {
        bool ok = false;
        const int value = edit->text().trimmed().toInt(&ok);
        // " 800 " passes after trimming. Empty or non-numeric text fails, and so do 9 and 65501.
        if (!ok || value < kMinimumSize || value > kMaximumSize) {
            if (report) {
                QBX_MessageBox(QStringLiteral("Please enter an integer between %1 and %2.")
                                   .arg(kMinimumSize)
                                   .arg(kMaximumSize));
                edit->setFocus();
                edit->selectAll();
            }
            return false;
        }
        (edit == m_widthEdit ? m_width : m_height) = value;
    }
    return true;
}

void JXImageSaveDialog::done(int result)
{
    // A size that is not allowed keeps the dialog open.
    if (result == QDialog::Accepted && !ReadControls(true))
        return;
    QFileDialog::done(result);
}

int JXImageSaveDialog::DoModal()
{
    // Any other result, such as Rejected, maps to 2.
    return exec() == QDialog::Accepted ? 1 : 2;
}

QString JXImageSaveDialog::GetPathName() const
{
    // Empty when no file is selected.
    return selectedFiles().value(0);
}
