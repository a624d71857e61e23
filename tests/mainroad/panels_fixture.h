#pragma once

// The main window with a small plastic tunnel open through File Open, for the tests of the
// results window's option panels.

#include "main_road_support.h"

#include "document/lumiscope_doc.h"
#include "shell/main_frame.h"
#include "shell/option_panels.h"
#include "views/results_view.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace mainroad {

class PanelsFixture : public MainRoadTest
{
protected:
    bool OpenModel(const QString &name = "tunnel")
    {
        const fixtures::FixtureResult fx = KirschTunnel(1200).plastic().archive().write(path(name));
        EXPECT_TRUE(fx.ok) << fx.error.toStdString();
        modelFile = fx.archiveFile;
        if (!app)
            StartApp();
        CLumiscopeDoc *opened = OpenThroughFileOpen(fx.archiveFile);
        EXPECT_NE(opened, nullptr) << Said().toStdString();
        view = qobject_cast<CLumiscopeView *>(app->GetActiveResultsView());
        QApplication::processEvents();
        return opened && view;
    }

    COptionPanels &Panels() const { return MainFrame()->GetOptionPanels(); }

    QString modelFile;
    CLumiscopeView *view = nullptr;
};

} // namespace mainroad
