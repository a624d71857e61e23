// A generated model opened in the program's own windows, for the export commands, and a way to
// answer the modal dialog a command opens through its real widgets.
#pragma once

#include "fixtures/fixture_builder.h"
#include "framework/app/doc.h"
#include "framework/app/message_box.h"
#include "shell/framework_main_frame.h"
#include "shell/lumiscope_app.h"
#include "support/temp_environment.h"
#include "views/results_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>

class ExportAppTest : public testsupport::TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        m_old = QBX_SetMessageHandler([this](const QString &text, QMessageBox::StandardButtons) {
            messages << text;
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        app.reset();
        QBX_SetMessageHandler(m_old);
        TempEnvironment::TearDown();
    }

    // Opens a small generated model with three stages; the results view or null.
    CLumiscopeView *OpenModel()
    {
        fixture = fixtures::FixtureBuilder()
                      .rectangle(fixtures::ElementKind::Tri6, 8, 4, 40, 20)
                      .linearField()
                      .stages(3)
                      .write(path("model"));
        if (!fixture.ok)
            return nullptr;
        app = std::make_unique<CLumiscopeApp>();
        app->SetCommandLine({fixture.modelFile});
        if (!app->InitInstance())
            return nullptr;
        auto *view = qobject_cast<CLumiscopeView *>(app->GetActiveResultsView());
        if (view)
            view->grab(); // the first paint zooms to the model
        return view;
    }

    // Gives the results window the size and lets the layouts settle; the view's size after it.
    static QSize ResizeWindow(CLumiscopeView &view, QSize size)
    {
        QWidget *window = view.window();
        for (QWidget *w = view.parentWidget(); w; w = w->parentWidget())
            if (w->inherits("QMdiSubWindow")) {
                window = w;
                break;
            }
        window->resize(size);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        return view.size();
    }

    // Runs the command while answer handles the modal dialog it opens (called once, with the
    // dialog, as soon as it is up).
    static void WithModal(const std::function<void()> &command,
                          const std::function<void(QWidget *)> &answer)
    {
        auto *timer = new QTimer;
        bool answered = false;
        QObject::connect(timer, &QTimer::timeout, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog || answered)
                return;
            answered = true;
            timer->stop();
            answer(dialog);
        });
        timer->start(0);
        command();
        timer->stop();
        delete timer;
    }

    // The command's state as the menus would show it.
    static QBX_CommandUI State(CLumiscopeView &view, int id)
    {
        QBX_CommandUI state;
        state.id = id;
        view.updateCommand(state);
        return state;
    }

    std::unique_ptr<CLumiscopeApp> app;
    fixtures::FixtureResult fixture;
    QStringList messages;

private:
    QBX_MessageHandler m_old;
};
