// Stands in for the frames a results view asks (the status bar, the quantity combo, the stage tabs,
// the title and the command box) as a frame without a user would: it shows nothing, has stage
// tabs, makes no preview pictures and cancels the Stage Settings dialog. A test overrides what it
// watches or answers.
#pragma once

#include "views/results_view_host.h"

class QuietViewHost : public CResultsViewHost
{
public:
    void SetStatusText(const QString &) override { }
    void SetCursorCoordinates(double, double) override { }
    void FillDataTypeCombo() override { }
    void FocusCommandBox() override { }
    bool CreatePreviewPictures() const override { return false; }
    bool SetStageTabs(QWidget *, int, int, int) override { return true; }
    bool HasStageTabs(QWidget *) const override { return true; }
    void UpdateFrameTitle(QWidget *) override { }
    bool RunStageSettingsDialog(QWidget *, CStageSettingsValues &) override { return false; }
};
