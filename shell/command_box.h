// The command box of the main frame's command bar: the edit field in which coordinates, numbers,
// key letters and text commands are typed. Enter and Escape are the bar's OK and Cancel.
#pragma once

#include <QLineEdit>

class CCommandBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit CCommandBox(QWidget *parent = nullptr);

Q_SIGNALS:
    void entered();
    void escaped();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
