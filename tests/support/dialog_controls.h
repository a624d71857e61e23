// The controls of a dialog found by their id (the object name the dialogs give them) and worked
// as a user works them.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace dialogcontrols {

// The control of the id; a failure of the test when the dialog has none.
template<typename T> T *Control(QWidget &dialog, int id)
{
    T *control = dialog.findChild<T *>(QString::number(id));
    EXPECT_NE(control, nullptr) << "no control " << id;
    return control;
}

// Types the text into the field: select all, delete, then the keys.
inline void Type(QWidget &dialog, int id, const QString &text)
{
    auto *edit = Control<QLineEdit>(dialog, id);
    if (!edit)
        return;
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Chooses the entry of the combo box as a pick from its list does.
inline void Choose(QWidget &dialog, int id, int index)
{
    auto *combo = Control<QComboBox>(dialog, id);
    if (!combo)
        return;
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

} // namespace dialogcontrols
