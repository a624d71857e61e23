// The dialogs that ask for the name and equation of one user data function: the full one with a
// tabbed legend of every variable, function and operator a formula may use, and a compact one
// without the legend that also refuses a name already in use.
#pragma once

#include "widgets/tips_dialog.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <vector>

class QBoxLayout;
class QLineEdit;
class QTabWidget;

// What both editors share: the two fields and the checks made on OK.
class CUserDataEquationDlgBase : public CTipsDialog
{
    Q_OBJECT
public:
    enum : int {
        kNameEdit = 16106,
        kEquationEdit = 16105,
    };
    static constexpr const char *kCaption = "Define User Data Equation";
    static constexpr const char *kMissingEntryMessage = "You must enter a Name and an Equation";

    void SetName(const QString &name);
    QString GetName() const { return m_name; }
    void SetEquation(const QString &equation);
    QString GetEquation() const { return m_equation; }
    // The longest equation the caller can keep (-1: no limit beyond the field's); OK refuses a
    // longer one with a message saying so.
    void SetLongestEquation(int length) { m_longestEquation = length; }
    int GetLongestEquation() const { return m_longestEquation; }

    // Reads the fields back; closes only when CheckEntry has nothing to say.
    void accept() override;
    // The message refusing the fields as they are, or an empty text: a missing name or equation,
    // an equation too long to keep, or one that does not parse (named as the results view names
    // it when the formula is shown).
    virtual QString CheckEntry(const QString &name, const QString &equation) const;

    // The message for an equation longer than the caller can keep.
    static QString TooLongMessage(int length, int longest);

protected:
    CUserDataEquationDlgBase(int templateId, QWidget *parent);
    // Adds the name and equation rows to the layout of the derived dialog.
    void AddFields(QBoxLayout *layout);
    void AddButtons(QBoxLayout *layout);

    QLineEdit *m_nameEdit = nullptr;
    QLineEdit *m_equationEdit = nullptr;

private:
    QString m_name;
    QString m_equation;
    int m_longestEquation = -1;
};

// The full editor: the fields and a legend in six tabs; it opens on the "Stress" tab.
class CUserDataEquationDlg : public CUserDataEquationDlgBase
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10014,
        kTabControl = 16360,
        kFunctionsPage = 16690,
        kStressPage = 16691,
        kStrengthPage = 16692,
        kGroundwaterPage = 16693,
        kElasticPage = 16694,
        kStrainPage = 16695,
    };
    // The equation field takes at most this many characters.
    static constexpr int kEquationFieldLength = 450;

    struct LegendLine
    {
        const char *name; // empty for a note that fills the line
        const char *description;
    };
    struct LegendPage
    {
        int id;
        const char *caption;
        std::vector<LegendLine> lines;
    };
    // The pages in tab order.
    static const std::vector<LegendPage> &LegendPages();

    explicit CUserDataEquationDlg(QWidget *parent = nullptr);

    QTabWidget *Tabs() const { return m_tabs; }

private:
    QTabWidget *m_tabs = nullptr;
};

// The compact editor: the fields only; a name in use by another function is refused.
class CUserDataEquationEditDlg : public CUserDataEquationDlgBase
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 10044 };
    static constexpr const char *kNameInUseMessage
        = "This name is already used.\nPlease pick another name.";

    explicit CUserDataEquationEditDlg(QWidget *parent = nullptr);

    // The names of the other functions (without the edited function's own name).
    void SetNamesInUse(const QStringList &names) { m_namesInUse = names; }
    QString CheckEntry(const QString &name, const QString &equation) const override;

private:
    QStringList m_namesInUse;
};
