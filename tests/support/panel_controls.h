#pragma once

// The controls of an option panel or dialog, found by their ids (object names) and used as a
// user does: a click on a button's box, a field cleared and typed.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace panelcontrols {

template<class W = QWidget> W *Control(QWidget *panel, int id)
{
    W *control = panel ? panel->findChild<W *>(QString::number(id)) : nullptr;
    EXPECT_NE(control, nullptr) << "no control " << id;
    return control;
}

inline void Click(QWidget *panel, int id)
{
    if (QAbstractButton *button = Control<QAbstractButton>(panel, id)) {
        ASSERT_TRUE(button->isVisible()) << id << " is not shown";
        ASSERT_TRUE(button->isEnabled()) << id << " is disabled";
        // Check boxes and radio buttons take clicks on their box and text only.
        const bool boxed
            = qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button);
        QTest::mouseClick(button, Qt::LeftButton, {},
                          boxed ? QPoint(6, button->height() / 2) : QPoint());
    }
    QApplication::processEvents();
}

inline void Type(QWidget *panel, int id, const QString &text)
{
    if (auto *edit = Control<QLineEdit>(panel, id)) {
        ASSERT_TRUE(edit->isEnabled()) << id << " is disabled";
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
}

} // namespace panelcontrols
