// The picture export's Save dialog: the file dialog with the picture types, and below it the
// choice of the picture's size, either the window's size enlarged by a whole factor from 1 to 6
// or a width and height in pixels.
#pragma once

#include <QFileDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class JXImageSaveDialog : public QFileDialog
{
    Q_OBJECT
public:
    enum : int { kFactorMode = 0, kPixelMode = 1 };
    static constexpr int kMinimumSize = 10;
    // libjpeg's largest side; larger pictures cannot be written as JPEG.
    static constexpr int kMaximumSize = 65500;
    static const QString kFilter;

    explicit JXImageSaveDialog(QWidget *parent = nullptr);

    void SetFactorMode(int factor, int baseWidth, int baseHeight);
    void SetPixelMode(int baseWidth, int baseHeight, int width, int height);
    // False when the choice keeps the window's size; otherwise the four values.
    bool GetChosenSize(int &mode, int &factor, int &width, int &height) const;
    // 1-based, in the order of kFilter; 0 selects the first.
    void SetFilterIndex(int index);
    // 1-based index of the type chosen in the dialog's type list.
    int GetFilterIndex() const;
    // Shows the dialog; 1 (OK) or 2 (Cancel).
    int DoModal();
    // The chosen file, with the chosen type's extension when the name has none.
    QString GetPathName() const;

    void done(int result) override;

private:
    void ShowValues();
    void EnableForMode();
    // Reads the controls; false (after the range message) when a size is not allowed.
    bool ReadControls(bool report);
    void OnFactorChosen(int index);

    int m_factor = 1;
    int m_baseWidth = 640;
    int m_baseHeight = 480;
    int m_width = 640;
    int m_height = 480;
    int m_mode = kFactorMode;
    QRadioButton *m_factorRadio = nullptr;
    QRadioButton *m_pixelRadio = nullptr;
    QComboBox *m_factorList = nullptr;
    QLabel *m_widthLabel = nullptr;
    QLabel *m_heightLabel = nullptr;
    QLineEdit *m_widthEdit = nullptr;
    QLineEdit *m_heightEdit = nullptr;
};
