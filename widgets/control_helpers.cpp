/*
 * Free functions over Qt widgets for the dialogs: parsing and showing numbers in edit fields,
 * picking several files, reading the mouse and modifier state under Windows key codes,
 * integer-tagged combo items, and controls looked up by numeric object names. None of them keeps
 * state; GetWindowDouble builds on ParseDouble, and ComboSelectByData and ComboFillIntRange build
 * on ComboFindByData and ComboAddItem.
 */
#include "widgets/control_helpers.h"

#include "framework/files/file_type_filter.h"
#include "framework/files/value_line.h"
#include "framework/settings/number_format.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>

bool ParseDouble(const QString &text, double &value)
{
    const QByteArray bytes = text.toLatin1();
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t'))
        ++i;
    const qsizetype start = i;
    double parsed = 0.0;
    // used counts the bytes that form the number; 0 refuses the text.
    const qsizetype used
        = sectiontext::ParseDoublePrefix(QByteArrayView(bytes).sliced(start), parsed);
    value = used > 0 ? parsed : 0.0;
    if (used == 0)
        return false;
    // used > 0 guarantees that bytes[start] exists here.
    if (parsed == 0.0 && bytes[start] != '0')
        return false;
    i = start + used;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t'))
        ++i;
    // After trailing blanks the whole text must be used up: "1.5 " is taken, "1.5x" is refused.
    return i == bytes.size();
}

bool MultiFileOpenDialog(QStringList &paths, const QString &filter, const QString &defaultExtension,
                         const QString &initialFolder, QWidget *owner)
{
    // Without an owner the dialog is parented to the active window, which may be null.
    QFileDialog dialog(owner ? owner : QApplication::activeWindow());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setOption(kBarFilterDialogOption);
    dialog.setNameFilters(NameFiltersFromBarFilter(filter));
    if (!defaultExtension.isEmpty())
        dialog.setDefaultSuffix(defaultExtension);
    if (!initialFolder.isEmpty())
        dialog.setDirectory(initialFolder);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    // paths is replaced only on success; a cancel leaves the caller's list as it was.
    paths = chosen;
    return true;
}

bool IsKeyDown(int virtualKey)
{
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    // The modifiers are queried from the window system at call time rather than taken from the
    // last event.
    const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
    switch (virtualKey) {
    case kVkLButton:
        return buttons.testFlag(Qt::LeftButton);
    case kVkRButton:
        return buttons.testFlag(Qt::RightButton);
    case kVkMButton:
        return buttons.testFlag(Qt::MiddleButton);
    case kVkShift:
        return keys.testFlag(Qt::ShiftModifier);
    case kVkControl:
        return keys.testFlag(Qt::ControlModifier);
    case kVkMenu:
        return keys.testFlag(Qt::AltModifier);
    default:
        return false;
    }
}

bool IsMiddleButtonDown()
{
    return IsKeyDown(kVkMButton);
}

int ComboAddItem(QComboBox *combo, const QString &text, int value)
{
    if (!combo)
        return -1;
    combo->addItem(text, value);
    return combo->count() - 1;
}

int ComboFindByData(const QComboBox *combo, int value)
{
    if (!combo)
        return -1;
    // Items with no data are skipped, since an invalid QVariant would read as 0 and match a value
    // of 0.
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant data = combo->itemData(i);
        if (data.isValid() && data.toInt() == value)
            return i;
    }
    return -1;
}

int ComboSelectByData(QComboBox *combo, int value)
{
    // A null combo yields -1 here, so combo is never used below when it is null.
    const int index = ComboFindByData(combo, value);
    if (index < 0)
        return -1;
    if (combo->currentIndex() != index)
        combo->setCurrentIndex(index);
    return index;
}

int ComboGetSelectedData(const QComboBox *combo)
{
    if (!combo || combo->currentIndex() < 0)
        return -1;
    const QVariant data = combo->currentData();
    // A selected item that was added without data also gives -1, the same as no selection.
    return data.isValid() ? data.toInt() : -1;
}

void ComboFillIntRange(QComboBox *combo, int first, int last, int selected, int step)
{
    if (!combo || last < first || step < 1)
        return;
    // The counter is long long so that v += step cannot overflow int near INT_MAX; first 1, last
    // 10, step 3 adds 1, 4, 7 and 10.
    for (long long v = first; v <= last; v += step)
        ComboAddItem(combo, QString::number(v), int(v));
    ComboSelectByData(combo, selected);
}

namespace {
QWidget *dialogItem(QWidget *dialog, int id)
{
    // The id is matched as its decimal text: id 1001 finds a child named "1001", searched
    // recursively.
    return dialog ? dialog->findChild<QWidget *>(QString::number(id)) : nullptr;
}
} // namespace

void EnableDlgItems(QWidget *dialog, std::initializer_list<int> ids, bool enable)
{
    for (const int id : ids)
        if (QWidget *item = dialogItem(dialog, id))
            item->setEnabled(enable);
}

void CheckRadioPair(QWidget *dialog, int idA, int idB, bool flag)
{
    auto *a = qobject_cast<QAbstractButton *>(dialogItem(dialog, idA));
    auto *b = qobject_cast<QAbstractButton *>(dialogItem(dialog, idB));
    // Radio buttons of one group refuse to uncheck themselves while auto-exclusive.
    for (QAbstractButton *button : {a, b}) {
        if (!button)
            continue;
        const bool exclusive = button->autoExclusive();
        button->setAutoExclusive(false);
        button->setChecked(button == a ? flag : !flag);
        button->setAutoExclusive(exclusive);
    }
}

bool GetWindowDouble(const QLineEdit *edit, double &value)
{
    return edit && ParseDouble(edit->text(), value);
}

bool GetWindowDoubleInRange(const QLineEdit *edit, double &value, double minimum, double maximum)
{
    return GetWindowDouble(edit, value) && minimum <= value && value <= maximum;
}

bool SetWindowDouble(QLineEdit *edit, double value)
{
    if (edit)
        edit->setText(FormatDouble(QStringLiteral("%.15g"), value));
    // Always true, with or without a field.
    return true;
}

bool UpdateWindowDouble(QLineEdit *edit, double value)
{
    if (!edit)
        return true;
    const QString text = FormatDouble(QStringLiteral("%.15g"), value);
    // Leaving an unchanged field alone keeps its cursor and selection as the user left them.
    if (edit->text() == text)
        return true;
    if (!edit->hasFocus()) {
        edit->setText(text);
        return true;
    }
    // selectionStart is -1 when nothing is selected; then only the cursor is restored, clamped to
    // the new text: cursor 8 in a text that becomes "1.5" goes to 3.
    const int start = edit->selectionStart();
    const int length = edit->selectionLength();
    const int cursor = edit->cursorPosition();
    edit->setText(text);
    if (start >= 0)
        edit->setSelection(start, length);
    else
        edit->setCursorPosition(std::min<int>(cursor, text.size()));
    return true;
}
