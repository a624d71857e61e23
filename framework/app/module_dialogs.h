// The framework's modal dialogs: grid, snap, fixed scale, ruler, view limits, selection filter,
// about and technical support. Each returns 1 (OK) when the user confirmed; only then are the
// values passed by reference updated. Every control carries its id as objectName so tests can
// find it.
#pragma once

#include <QString>

#include <functional>

class CQBX_ListDataArray;
class QDialog;
class QIcon;

class CDoModal
{
public:
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;

    // Replaces the modal run of every dialog by a function that may change the dialog's controls
    // and returns what the run would have returned (kOk or kCancel); an empty one restores the
    // modal run. Returns the previous function.
    using ExecHook = std::function<int(QDialog &dialog)>;
    static ExecHook SetExecHook(ExecHook hook);

    static int snap_dialog(int &snapOn, int &objectSnapOn, int &orthoOn);
    static int grid_dialog(bool &shown, double &xSpacing, double &ySpacing, long &style,
                           unsigned long &colour);
    static int selection_filter(CQBX_ListDataArray &items, const QString &title,
                                const QString &prompt, const QString &heading);
    // scale: world length shown by one metre (one foot) of screen; current: the view's scale now.
    static int scale_dialog(bool metric, double &scale, double &current, int &locked);
    static int ruler_dialog(bool metric, int &divisions, int &style, double &length, bool &shown);
    static int limits_dialog(double &xMin, double &yMin, double &xMax, double &yMax);
    static int about_dialog(const QString &title, const QString &version, const QString &build,
                            const QString &notice, const QIcon &icon);
    static int tech_support_dialog(const QString &programName, const QString &text,
                                   const QString &extraText);

    // "Save current settings as defaults" or "Restore application defaults" (restore set).
    static int defaults_dialog(const QString &caption, bool &restore);

    // Runs a dialog through the hook or modally; OK gives kOk, anything else kCancel.
    static int Run(QDialog &dialog);
};
