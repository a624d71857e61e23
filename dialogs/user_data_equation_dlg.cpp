/*
 * Builds the name-and-equation editors of the User Data dialog. The base class makes two one-line
 * fields with validators and the OK and Cancel buttons. On OK it runs CheckEntry, which refuses an
 * empty field, an equation over the limit set with SetLongestEquation, or a formula that
 * TryUserDataEquation rejects; a refused entry shows a message and keeps the dialog open. The full
 * editor adds tabs listing the functions and variables from a static table; the compact editor has
 * no legend but refuses a name already in use. Callers set name, equation and limit before exec
 * and read the values after OK.
 */
#include "dialogs/user_data_equation_dlg.h"

#include "framework/app/message_box.h"
#include "results/user_data_trial.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Notes placed at the foot of the Stress and Groundwater pages, whose variables may take these
// prefixes.
const char *const kReferencePrefixNote = "NOTE: prefix r = value in the reference stage (e.g. rs1)";
const char *const kChangePrefixNote
    = "NOTE: prefix d = change from the reference stage (e.g. ds1 = s1 - rs1)";

// Lays out each legend line as one grid row: the name in column 0 and "= description" in column 1.
// A line with an empty name is a note, and its description spans both columns. The stretch on the
// row after the last keeps the lines at the top, and column 1 takes the spare width.
QWidget *BuildLegendPage(const CUserDataEquationDlg::LegendPage &page)
{
    auto *widget = new QWidget;
    widget->setObjectName(QString::number(page.id));
    auto *grid = new QGridLayout(widget);
    int row = 0;
    for (const CUserDataEquationDlg::LegendLine &line : page.lines) {
        auto *description = new QLabel(QString::fromUtf8(line.description));
        if (*line.name == '\0') {
            grid->addWidget(description, row, 0, 1, 2);
        } else {
            auto *name = new QLabel(QString::fromUtf8(line.name));
            name->setObjectName(QString::fromUtf8(line.name));
            description->setText(QStringLiteral("= ") + description->text());
            grid->addWidget(name, row, 0);
            grid->addWidget(description, row, 1);
        }
        ++row;
    }
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    return widget;
}

} // namespace

// ---- shared fields and checks

namespace {

// The functions file keeps a name and its equation on a line each, the name in double quotes: a
// line break (or another control character but the tab) pasted into either would split its line,
// and every function after it would be lost when the file is read again; a double quote would end
// the name early. The fields refuse them.
QValidator *OneLineValidator(QObject *parent, bool name)
{
    // QRegularExpressionValidator matches the whole text, so one refused character anywhere makes
    // the input invalid and the field does not take it. The range \x00-\x08 stops before \x09, the
    // tab, and \x0a-\x1f resumes after it.
    const QString pattern = name ? QStringLiteral("[^\\x00-\\x08\\x0a-\\x1f\\x7f\"]*")
                                 : QStringLiteral("[^\\x00-\\x08\\x0a-\\x1f\\x7f]*");
    return new QRegularExpressionValidator(QRegularExpression(pattern), parent);
}

} // namespace

// Both fields are made here, before any layout, so SetName and SetEquation work on either editor;
// each validator is parented to its field and is deleted with it.
CUserDataEquationDlgBase::CUserDataEquationDlgBase(int templateId, QWidget *parent)
    : CTipsDialog(templateId, parent)
{
    setObjectName(QString::number(templateId));
    setWindowTitle(QString::fromLatin1(kCaption));
    m_nameEdit = new QLineEdit;
    m_nameEdit->setObjectName(QString::number(kNameEdit));
    m_nameEdit->setValidator(OneLineValidator(m_nameEdit, true));
    m_equationEdit = new QLineEdit;
    m_equationEdit->setObjectName(QString::number(kEquationEdit));
    m_equationEdit->setValidator(OneLineValidator(m_equationEdit, false));
}

void CUserDataEquationDlgBase::AddFields(QBoxLayout *layout)
{
    auto *fields = new QGridLayout;
    auto *nameLabel = new QLabel(QStringLiteral("Name:"));
    nameLabel->setBuddy(m_nameEdit);
    auto *equationLabel = new QLabel(QStringLiteral("Equation:"));
    equationLabel->setBuddy(m_equationEdit);
    fields->addWidget(nameLabel, 0, 0);
    fields->addWidget(m_nameEdit, 0, 1);
    fields->addWidget(equationLabel, 1, 0);
    fields->addWidget(m_equationEdit, 1, 1);
    fields->setColumnStretch(1, 1);
    layout->addLayout(fields);
}

void CUserDataEquationDlgBase::AddButtons(QBoxLayout *layout)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    // OK goes through this class's accept, so every entry is checked before the dialog can close
    // with Accepted.
    connect(buttons, &QDialogButtonBox::accepted, this, &CUserDataEquationDlgBase::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CUserDataEquationDlgBase::reject);
    layout->addWidget(buttons);
}

void CUserDataEquationDlgBase::SetName(const QString &name)
{
    m_name = name;
    m_nameEdit->setText(name);
}

void CUserDataEquationDlgBase::SetEquation(const QString &equation)
{
    m_equation = equation;
    m_equationEdit->setText(equation);
}

// Example: a length of 300 and a limit of 254 give "The equation has 300 characters, but at most
// 254 can be saved."
QString CUserDataEquationDlgBase::TooLongMessage(int length, int longest)
{
    return QStringLiteral("The equation has %1 characters, but at most %2 can be saved.\nPlease "
                          "shorten it.")
        .arg(length)
        .arg(longest);
}

// The first failing check gives the message, in this order: an empty name or equation, then the
// length, then the trial evaluation. An empty result means the entry is accepted, and a negative
// m_longestEquation turns the length check off.
QString CUserDataEquationDlgBase::CheckEntry(const QString &name, const QString &equation) const
{
    if (name.isEmpty() || equation.isEmpty())
        return QString::fromLatin1(kMissingEntryMessage);
    // Example with a limit of 254: a 254-character equation passes, and a 255-character one gets
    // TooLongMessage(255, 254).
    if (m_longestEquation >= 0 && equation.size() > m_longestEquation)
        return TooLongMessage(int(equation.size()), m_longestEquation);
    // A formula that no model can evaluate is refused here, before every model offers it.
    return TryUserDataEquation(equation);
}

void CUserDataEquationDlgBase::accept()
{
    // The fields are stored before checking, so m_name and m_equation hold a refused entry too
    // while the dialog stays open.
    m_name = m_nameEdit->text();
    m_equation = m_equationEdit->text();
    const QString message = CheckEntry(m_name, m_equation);
    if (!message.isEmpty()) {
        // Returning without QDialog::accept leaves the dialog open with the user's text in place.
        QBX_MessageBox(message);
        return;
    }
    QDialog::accept();
}

// ---- the full editor

const std::vector<CUserDataEquationDlg::LegendPage> &CUserDataEquationDlg::LegendPages()
{
    // Built once, on the first call. The order of pages is the order of the tabs, and each line
    // gives the name shown on the left and its description.
    static const std::vector<LegendPage> pages = {
        {kFunctionsPage,
         "Functions",
         {
             {"sin", "sine"},
             {"cos", "cosine"},
             {"tan", "tangent"},
             {"asin", "arc sine"},
             {"acos", "arc cosine"},
             {"atan", "arc tangent"},
             {"sinh", "hyperbolic sine"},
             {"cosh", "hyperbolic cosine"},
             {"tanh", "hyperbolic tangent"},
             {"exp", "e raised to the power of the argument"},
             {"log", "natural logarithm"},
             {"log10", "base 10 logarithm"},
             {"fabs", "absolute value"},
             {"sqrt", "square root"},
             {"pi", "3.14159265..."},
             {"min(a,b)", "smaller of a and b"},
             {"max(a,b)", "larger of a and b"},
             {"+ -", "add, subtract"},
             {"* /", "multiply, divide"},
             {"%", "remainder of a division"},
             {"^", "raise to a power"},
             {"( )", "group terms"},
             {"", "NOTE: All angles must be expressed in radians"},
         }},
        {kStressPage,
         "Stress",
         {
             {"s1", "major principal stress (in-plane)"},
             {"s3", "minor principal stress (in-plane)"},
             {"sz", "out-of-plane stress"},
             {"sxx", "normal stress in x"},
             {"syy", "normal stress in y"},
             {"szz", "out-of-plane stress"},
             {"sxy", "shear stress"},
             {"dx", "displacement in x"},
             {"dy", "displacement in y"},
             {"sf", "strength factor"},
             {"uw", "unit weight"},
             {"x", "x coordinate"},
             {"y", "y coordinate"},
             {"mean", "mean stress"},
             {"dev", "deviatoric stress"},
             {"", kReferencePrefixNote},
             {"", kChangePrefixNote},
         }},
        {kGroundwaterPage,
         "Groundwater",
         {
             {"es1", "effective major principal stress (in-plane)"},
             {"es3", "effective minor principal stress (in-plane)"},
             {"esxx", "effective normal stress in x"},
             {"esyy", "effective normal stress in y"},
             {"eszz", "effective out-of-plane stress"},
             {"pp", "pore pressure"},
             {"gmw", "unit weight of water"},
             {"emean", "effective mean stress"},
             {"edev", "effective deviatoric stress"},
             {"th", "total head"},
             {"ph", "pressure head"},
             {"disx", "discharge velocity in x"},
             {"disy", "discharge velocity in y"},
             {"dist", "total discharge velocity"},
             {"ix", "hydraulic gradient in x"},
             {"iy", "hydraulic gradient in y"},
             {"it", "total hydraulic gradient"},
             {"permx", "permeability in x"},
             {"permy", "permeability in y"},
             {"", kReferencePrefixNote},
             {"", kChangePrefixNote},
         }},
        {kStrengthPage,
         "Strength Properties",
         {
             {"rq", "residual q (Drucker-Prager)"},
             {"pq", "peak q (Drucker-Prager)"},
             {"pk", "peak k (Drucker-Prager)"},
             {"rk", "residual k (Drucker-Prager)"},
             {"pm", "peak m (Hoek-Brown)"},
             {"rm", "residual m (Hoek-Brown)"},
             {"ps", "peak s (Hoek-Brown)"},
             {"rs", "residual s (Hoek-Brown)"},
             {"pf", "peak friction angle (Mohr-Coulomb)"},
             {"rf", "residual friction angle (Mohr-Coulomb)"},
             {"pc", "peak cohesion (Mohr-Coulomb)"},
             {"rc", "residual cohesion (Mohr-Coulomb)"},
             {"dila", "dilation"},
             {"tens", "tensile strength"},
             {"comp", "compressive strength"},
             {"pa", "peak a (generalized Hoek-Brown)"},
             {"ra", "residual a (generalized Hoek-Brown)"},
             {"ccg", "Gamma (Cam-Clay)"},
             {"cck", "Kappa (Cam-Clay)"},
             {"ccc", "critical state slope M (Cam-Clay)"},
             {"ccs", "specific volume (Cam-Clay)"},
             {"ccl", "Lambda (Cam-Clay)"},
         }},
        {kElasticPage,
         "Elastic Properties",
         {
             {"ym", "Young's modulus"},
             {"g", "shear modulus"},
             {"pr", "Poisson's ratio"},
             {"nlmodu", "modulus number (hyperbolic)"},
             {"nlbulk", "bulk modulus number (hyperbolic)"},
             {"nlpois", "Poisson's ratio (hyperbolic)"},
             {"nlexpn", "exponent n (hyperbolic)"},
             {"nlexpm", "exponent m (hyperbolic)"},
             {"nlatmp", "atmospheric pressure (hyperbolic)"},
             {"nlfail", "failure ratio (hyperbolic)"},
             {"nlumod", "unloading modulus number (hyperbolic)"},
             {"ym1", "Young's modulus E1 (anisotropic)"},
             {"ym2", "Young's modulus E2 (anisotropic)"},
             {"ymz", "Young's modulus Ez (anisotropic)"},
             {"pr12", "Poisson's ratio v12 (anisotropic)"},
             {"pr1z", "Poisson's ratio v1z (anisotropic)"},
             {"pr2z", "Poisson's ratio v2z (anisotropic)"},
             {"g12", "shear modulus G12 (anisotropic)"},
             {"oang", "angle of anisotropy"},
         }},
        {kStrainPage,
         "Strain",
         {
             {"exx", "normal strain in x"},
             {"eyy", "normal strain in y"},
             {"exy", "shear strain"},
             {"ezz", "out-of-plane strain"},
             {"evol", "volumetric strain"},
             {"emax", "maximum shear strain"},
         }},
    };
    return pages;
}

CUserDataEquationDlg::CUserDataEquationDlg(QWidget *parent)
    : CUserDataEquationDlgBase(kTemplateId, parent)
{
    // Typing stops at kEquationFieldLength characters; any shorter limit from SetLongestEquation
    // is checked only on OK, by CheckEntry.
    m_equationEdit->setMaxLength(kEquationFieldLength);
    auto *layout = new QVBoxLayout(this);
    AddFields(layout);
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QString::number(kTabControl));
    // Tab i is built from LegendPages()[i], so index 1 below opens the editor on the Stress page.
    for (const LegendPage &page : LegendPages())
        m_tabs->addTab(BuildLegendPage(page), QString::fromUtf8(page.caption));
    m_tabs->setCurrentIndex(1);
    layout->addWidget(m_tabs, 1);
    AddButtons(layout);
}

// ---- the compact editor

CUserDataEquationEditDlg::CUserDataEquationEditDlg(QWidget *parent)
    : CUserDataEquationDlgBase(kTemplateId, parent)
{
    // Only the fields and buttons: no legend, and the equation field keeps QLineEdit's default
    // maximum length, so only the limit from SetLongestEquation applies.
    auto *layout = new QVBoxLayout(this);
    AddFields(layout);
    AddButtons(layout);
}

// The name is checked only after the shared checks pass, so an empty or overlong entry is reported
// first. The match is case sensitive: "S1" is refused only when "S1" itself is in use, not "s1".
// The User Data dialog leaves the edited function's own title out of the list.
QString CUserDataEquationEditDlg::CheckEntry(const QString &name, const QString &equation) const
{
    QString message = CUserDataEquationDlgBase::CheckEntry(name, equation);
    if (message.isEmpty() && m_namesInUse.contains(name, Qt::CaseSensitive))
        message = QString::fromLatin1(kNameInUseMessage);
    return message;
}
