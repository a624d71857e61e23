// A picture in a dialog whose magenta pixels let the dialog's background show through.
#pragma once

#include <QLabel>

class CPictureStatic : public QLabel
{
    Q_OBJECT
public:
    explicit CPictureStatic(QWidget *parent = nullptr);

    // Shows the picture; its magenta (255, 0, 255) pixels are transparent. A null picture
    // leaves the label's ordinary painting.
    void SetPicture(const QImage &picture);
};
