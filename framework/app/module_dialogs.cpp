/*
 * Builds the framework's modal dialogs in code, each parented to the main window and filled from
 * the caller's values. Every dialog is run through Run, which uses a hook installed with
 * SetExecHook when there is one and QDialog::exec otherwise, and folds any result into kOk or
 * kCancel. Each dialog with outputs writes them to its reference parameters only when Run gives
 * kOk, so a cancelled dialog leaves the caller's values as they were. The widgets are children of
 * the stack-held dialog and go with it, and their object names let a hook find them.
 */
#include "module_dialogs.h"

#include "framework/app/app.h"
#include "framework/app/entity_manager_base.h"
#include "framework/app/list_data_array.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cfloat>

namespace {

// A function-local static that stays empty until SetExecHook fills it; while it is empty, dialogs
// are really shown.
CDoModal::ExecHook &execHook()
{
    static CDoModal::ExecHook hook;
    return hook;
}

// Names the OK and Cancel buttons "1" and "2" when they are present and wires them to accept and
// reject; the box belongs to the dialog and is returned so a caller can reach its buttons, as
// limits_dialog does.
QDialogButtonBox *addButtons(QDialog &dialog, QVBoxLayout *layout,
                             QDialogButtonBox::StandardButtons buttons
                             = QDialogButtonBox::Ok | QDialogButtonBox::Cancel)
{
    auto *box = new QDialogButtonBox(buttons, &dialog);
    if (QPushButton *ok = box->button(QDialogButtonBox::Ok))
        ok->setObjectName("1");
    if (QPushButton *cancel = box->button(QDialogButtonBox::Cancel))
        cancel->setObjectName("2");
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(box);
    return box;
}

// The range is set before the value because a QDoubleSpinBox clamps any value to its current
// range, and the default range would cut off most inputs; with no bounds given, the whole double
// range is allowed, shown to six decimals.
QDoubleSpinBox *realBox(QDialog &dialog, const char *id, double value, double low = -DBL_MAX,
                        double high = DBL_MAX)
{
    auto *box = new QDoubleSpinBox(&dialog);
    box->setObjectName(QString::fromLatin1(id));
    box->setDecimals(6);
    box->setRange(low, high);
    box->setValue(value);
    return box;
}

QCheckBox *checkBox(QDialog &dialog, const char *id, const QString &text, bool on)
{
    auto *box = new QCheckBox(text, &dialog);
    box->setObjectName(QString::fromLatin1(id));
    box->setChecked(on);
    return box;
}

// Unpacks red from the lowest byte, green from the next and blue from the third, ignoring bits
// above 24, so 0x0000FF is pure red and 0xFF0000 pure blue.
QColor fromColorRef(unsigned long colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// The inverse of fromColorRef; alpha is dropped, so a round trip keeps only the three channels.
unsigned long toColorRef(const QColor &colour)
{
    return static_cast<unsigned long>(colour.red())
        | (static_cast<unsigned long>(colour.green()) << 8)
        | (static_cast<unsigned long>(colour.blue()) << 16);
}

void showColour(QPushButton *button, const QColor &colour)
{
    // This property holds grid_dialog's chosen colour: the click handler seeds the colour picker
    // from it, and the result is read back from it on OK.
    button->setProperty("colour", colour);
    button->setStyleSheet(QStringLiteral("background-color: %1").arg(colour.name()));
}

} // namespace

CDoModal::ExecHook CDoModal::SetExecHook(ExecHook hook)
{
    ExecHook old = std::move(execHook());
    execHook() = std::move(hook);
    return old;
}

int CDoModal::Run(QDialog &dialog)
{
    // A hook result other than kOk counts as cancel, as does any exec result except Accepted.
    const int result
        = execHook() ? execHook()(dialog) : (dialog.exec() == QDialog::Accepted ? kOk : kCancel);
    return result == kOk ? kOk : kCancel;
}

int CDoModal::snap_dialog(int &snapOn, int &objectSnapOn, int &orthoOn)
{
    QDialog dialog(QBX_App::GetMainWindow());
    dialog.setWindowTitle(QStringLiteral("Snap"));
    auto *layout = new QVBoxLayout(&dialog);
    // Any nonzero int counts as on; on OK each flag is written back as exactly 1 or 0.
    QCheckBox *snap = checkBox(dialog, "snap", QStringLiteral("&Grid snap"), snapOn != 0);
    QCheckBox *object
        = checkBox(dialog, "objectSnap", QStringLiteral("&Object snap"), objectSnapOn != 0);
    QCheckBox *ortho = checkBox(dialog, "ortho", QStringLiteral("O&rtho"), orthoOn != 0);
    layout->addWidget(snap);
    layout->addWidget(object);
    layout->addWidget(ortho);
    addButtons(dialog, layout);
    if (Run(dialog) != kOk)
        return kCancel;
    snapOn = snap->isChecked() ? 1 : 0;
    objectSnapOn = object->isChecked() ? 1 : 0;
    orthoOn = ortho->isChecked() ? 1 : 0;
    return kOk;
}

int CDoModal::grid_dialog(bool &shown, double &xSpacing, double &ySpacing, long &style,
                          unsigned long &colour)
{
    QDialog dialog(QBX_App::GetMainWindow());
    dialog.setWindowTitle(QStringLiteral("Grid"));
    auto *layout = new QVBoxLayout(&dialog);
    QCheckBox *show = checkBox(dialog, "shown", QStringLiteral("&Show grid"), shown);
    auto *form = new QFormLayout;
    // Spacing cannot go below 1e-9, so a zero or negative spacing passed in shows as 1e-9 and
    // comes back as that on OK.
    QDoubleSpinBox *x = realBox(dialog, "xSpacing", xSpacing, 1e-9);
    QDoubleSpinBox *y = realBox(dialog, "ySpacing", ySpacing, 1e-9);
    auto *styleBox = new QComboBox(&dialog);
    styleBox->setObjectName("style");
    // The box lists the styles the grid draws, each with its style code as its data.
    using M = QBX_EntityManagerBase;
    styleBox->addItem(QStringLiteral("Lines"), int(M::kGridLines));
    styleBox->addItem(QStringLiteral("Dots"), int(M::kGridDots));
    styleBox->addItem(QStringLiteral("Crosses"), int(M::kGridCrosses));
    const int styleIndex = styleBox->findData(int(style));
    // A style code that is not in the list shows Dots, and OK then writes back the Dots code.
    styleBox->setCurrentIndex(styleIndex >= 0 ? styleIndex : styleBox->findData(int(M::kGridDots)));
    auto *colourButton = new QPushButton(&dialog);
    colourButton->setObjectName("colour");
    showColour(colourButton, fromColorRef(colour));
    QObject::connect(colourButton, &QPushButton::clicked, &dialog, [&dialog, colourButton] {
        const QColor chosen
            = QColorDialog::getColor(colourButton->property("colour").value<QColor>(), &dialog);
        // A cancelled colour picker gives an invalid colour, which leaves the button's colour
        // unchanged.
        if (chosen.isValid())
            showColour(colourButton, chosen);
    });
    form->addRow(QStringLiteral("&X spacing:"), x);
    form->addRow(QStringLiteral("&Y spacing:"), y);
    form->addRow(QStringLiteral("S&tyle:"), styleBox);
    form->addRow(QStringLiteral("&Colour:"), colourButton);
    layout->addWidget(show);
    layout->addLayout(form);
    addButtons(dialog, layout);
    if (Run(dialog) != kOk)
        return kCancel;
    shown = show->isChecked();
    xSpacing = x->value();
    ySpacing = y->value();
    // Read from the item data, so the style written back is a grid style code, not the row number.
    style = styleBox->currentData().toInt();
    colour = toColorRef(colourButton->property("colour").value<QColor>());
    return kOk;
}

int CDoModal::selection_filter(CQBX_ListDataArray &items, const QString &title,
                               const QString &prompt, const QString &heading)
{
    QDialog dialog(QBX_App::GetMainWindow());
    dialog.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dialog);
    auto *promptLabel = new QLabel(prompt, &dialog);
    promptLabel->setObjectName("prompt");
    auto *headingLabel = new QLabel(heading, &dialog);
    headingLabel->setObjectName("heading");
    auto *list = new QListWidget(&dialog);
    list->setObjectName("items");
    // Rows are made in item order, which lets the loop after OK map row i back to item i.
    for (const CNamedEntry &entry : items.Items()) {
        auto *item = new QListWidgetItem(entry.name, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(entry.checked ? Qt::Checked : Qt::Unchecked);
    }
    layout->addWidget(promptLabel);
    layout->addWidget(headingLabel);
    layout->addWidget(list);
    addButtons(dialog, layout);
    if (Run(dialog) != kOk)
        return kCancel;
    std::vector<CNamedEntry> &entries = items.Items();
    // Bounded by both counts; only the checked flags change, while names and order stay.
    for (int row = 0; row < list->count() && row < int(entries.size()); ++row)
        entries[row].checked = list->item(row)->checkState() == Qt::Checked;
    return kOk;
}

int CDoModal::scale_dialog(bool metric, double &scale, double &current, int &locked)
{
    QDialog dialog(QBX_App::GetMainWindow());
    dialog.setWindowTitle(QStringLiteral("Scale"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *form = new QFormLayout;
    const QString unit = metric ? QStringLiteral("m") : QStringLiteral("ft");
    // The minimum of 1e-9 keeps the scale positive; three decimals are shown.
    QDoubleSpinBox *scaleBox = realBox(dialog, "scale", scale, 1e-9);
    scaleBox->setDecimals(3);
    auto *currentLabel = new QLabel(QString::number(current, 'f', 3), &dialog);
    currentLabel->setObjectName("current");
    // Only a positive locked counts as locked; it comes back as 1 or 0.
    QCheckBox *lock = checkBox(dialog, "locked", QStringLiteral("&Lock scale"), locked > 0);
    form->addRow(QStringLiteral("Current scale (1 %1 on screen):").arg(unit), currentLabel);
    form->addRow(QStringLiteral("&Scale (1 %1 on screen):").arg(unit), scaleBox);
    layout->addLayout(form);
    layout->addWidget(lock);
    addButtons(dialog, layout);
    if (Run(dialog) != kOk)
        return kCancel;
    scale = scaleBox->value();
    // On OK the current scale becomes the one just entered.
    current = scale;
    locked = lock->isChecked() ? 1 : 0;
    return kOk;
}

int CDoModal::ruler_dialog(bool metric, int &divisions, int &style, double &length, bool &shown)
{
    QDialog dialog(QBX_App::GetMainWindow());
    dialog.setWindowTitle(QStringLiteral("Ruler"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *form = new QFormLayout;
    auto *divisionBox = new QSpinBox(&dialog);
    divisionBox->setObjectName("divisions");
    divisionBox->setRange(1, 1000);
    // The value is clamped to 1..1000 for the box, so a stored 0 shows as 1 and returns as 1 on
    // OK.
    divisionBox->setValue(std::clamp(divisions, 1, 1000));
    auto *styleBox = new QComboBox(&dialog);
    styleBox->setObjectName("style");
    styleBox->addItems({QStringLiteral("Ticks"), QStringLiteral("Bar")});
    // Any style other than 1 shows Ticks; on OK the style becomes the row index, 0 or 1.
    styleBox->setCurrentIndex(style == 1 ? 1 : 0);
    QDoubleSpinBox *lengthBox = realBox(dialog, "length", length, 0.0);
    QCheckBox *show = checkBox(dialog, "shown", QStringLiteral("&Show ruler"), shown);
    form->addRow(QStringLiteral("&Divisions:"), divisionBox);
    form->addRow(QStringLiteral("S&tyle:"), styleBox);
    form->addRow(QStringLiteral("&Length (%1):").arg(metric ? "m" : "ft"), lengthBox);
    layout->addLayout(form);
    layout->addWidget(show);
    addButtons(dialog, layout);
    if (Run(dialog) != kOk)
        return kCancel;
    divisions = divisionBox->value();
    style = styleBox->currentIndex();
    length = lengthBox->value();
    shown = show->isChecked();
    return kOk;
}

int CDoModal::limits_dialog(double &xMin, double &yMin, double &xMax, double &yMax)
{
    QDialog dialog(QBX_App::GetMainWindow());
    dialog.setWindowTitle(QStringLiteral("Limits"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *form = new QFormLayout;
    QDoubleSpinBox *x1 = realBox(dialog, "xMin", xMin);
    QDoubleSpinBox *y1 = realBox(dialog, "yMin", yMin);
    QDoubleSpinBox *x2 = realBox(dialog, "xMax", xMax);
    QDoubleSpinBox *y2 = realBox(dialog, "yMax", yMax);
    form->addRow(QStringLiteral("X m&in:"), x1);
    form->addRow(QStringLiteral("Y mi&n:"), y1);
    form->addRow(QStringLiteral("X m&ax:"), x2);
    form->addRow(QStringLiteral("Y ma&x:"), y2);
    layout->addLayout(form);
    QDialogButtonBox *buttons = addButtons(dialog, layout);
    // An empty or inverted window cannot be shown.
    auto check = [=] {
        buttons->button(QDialogButtonBox::Ok)
            ->setEnabled(x2->value() > x1->value() && y2->value() > y1->value());
    };
    for (QDoubleSpinBox *box : {x1, y1, x2, y2})
        QObject::connect(box, &QDoubleSpinBox::valueChanged, &dialog, check);
    // Run once before the dialog is shown, so a window that starts inverted opens with OK
    // disabled.
    check();
    // The values are checked again after Run because a hook can return kOk without pressing the
    // disabled button; an inverted window then counts as cancel.
    if (Run(dialog) != kOk || !(x2->value() > x1->value() && y2->value() > y1->value()))
        return kCancel;
    xMin = x1->value();
    yMin = y1->value();
    xMax = x2->value();
    yMax = y2->value();
    return kOk;
}

int CDoModal::about_dialog(const QString &title, const QString &version, const QString &build,
                           const QString &notice, const QIcon &icon)
{
    QDialog dialog(QBX_App::GetMainWindow());
    dialog.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dialog);
    auto *picture = new QLabel(&dialog);
    picture->setPixmap(icon.pixmap(32, 32));
    layout->addWidget(picture);
    // Each text gets its own mouse-selectable label, so the version and build lines can be copied.
    for (const QString &line : {version, build, notice}) {
        auto *label = new QLabel(line, &dialog);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(label);
    }
    addButtons(dialog, layout, QDialogButtonBox::Ok);
    // With only OK, the result is kOk when the dialog is accepted and kCancel when it is closed
    // any other way, or whatever the hook gives after folding.
    return Run(dialog);
}

int CDoModal::tech_support_dialog(const QString &programName, const QString &text,
                                  const QString &extraText)
{
    QDialog dialog(QBX_App::GetMainWindow());
    dialog.setObjectName("10028");
    dialog.setWindowTitle(QStringLiteral("Technical Support"));
    auto *layout = new QVBoxLayout(&dialog);
    for (const char *line : {"Please include the following with your question:",
                             "1) The files you are experiencing problems with",
                             "2) Instructions on how to reproduce the problem",
                             "3) The following text ( click on the following link )"})
        layout->addWidget(new QLabel(QString::fromLatin1(line), &dialog));
    auto *contact = new QLabel(QStringLiteral("Quillmoore technical support"), &dialog);
    contact->setObjectName("16307");
    layout->addWidget(contact);

    auto *group = new QGroupBox(QStringLiteral("System Information"), &dialog);
    auto *groupLayout = new QVBoxLayout(group);
    auto *info = new QPlainTextEdit(group);
    info->setObjectName("16264");
    info->setReadOnly(true);
    QStringList lines {programName,
                       text,
                       extraText,
                       QStringLiteral("Qt %1").arg(QString::fromLatin1(qVersion())),
                       QSysInfo::prettyProductName(),
                       QSysInfo::currentCpuArchitecture()};
    // removeAll(QString()) also drops empty strings, since a null QString and an empty one compare
    // equal, so missing texts leave no blank lines.
    lines.removeAll(QString());
    info->setPlainText(lines.join('\n'));
    groupLayout->addWidget(info);
    auto *copy = new QPushButton(QStringLiteral("Copy"), group);
    copy->setObjectName("16245");
    // The whole text goes to the clipboard; selecting it all first shows what was copied.
    QObject::connect(copy, &QPushButton::clicked, &dialog, [info] {
        info->selectAll();
        QGuiApplication::clipboard()->setText(info->toPlainText());
    });
    groupLayout->addWidget(copy);
    layout->addWidget(group);
    addButtons(dialog, layout, QDialogButtonBox::Ok);
    return Run(dialog);
}

int CDoModal::defaults_dialog(const QString &caption, bool &restore)
{
    QDialog dialog(QBX_App::GetMainWindow());
    dialog.setObjectName(QStringLiteral("defaults"));
    dialog.setWindowTitle(caption);
    auto *layout = new QVBoxLayout(&dialog);
    // Both radio buttons share the dialog as parent, so they exclude each other; the initial
    // choice follows restore.
    auto *save = new QRadioButton(QStringLiteral("&Save current settings as defaults"), &dialog);
    save->setObjectName(QStringLiteral("save"));
    auto *reset = new QRadioButton(QStringLiteral("&Restore application defaults"), &dialog);
    reset->setObjectName(QStringLiteral("restore"));
    (restore ? reset : save)->setChecked(true);
    layout->addWidget(save);
    layout->addWidget(reset);
    addButtons(dialog, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    const int result = Run(dialog);
    // restore is written only on OK, and the result is returned as Run gave it.
    if (result == kOk)
        restore = reset->isChecked();
    return result;
}
