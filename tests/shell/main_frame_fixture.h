// The program's application with its main frame, and results windows whose views are fakes: the
// fixture of the main frame's tests.
#pragma once

#include "document/lumiscope_doc.h"
#include "framework/app/doc_template.h"
#include "framework/app/message_box.h"
#include "shell/child_frame.h"
#include "shell/lumiscope_app.h"
#include "shell/main_frame.h"

#include "main_frame_fake_view.h"
#include "temp_environment.h"

#include <QMdiArea>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The application with the program's main frame and results windows whose views are fakes.
class MainFrameApp : public CLumiscopeApp
{
public:
    // Gives the results template a child-frame factory and a view factory that makes fake views.
    // Each view made is appended to views, so a test reaches the view of the window it just opened
    // through views.back(). The factories are set on the template before InitInstance runs.
    MainFrameApp()
    {
        CDocTemplate *results = GetDocTemplate(kResultsTemplate);
        results->SetFrameFactory([] { return new CChildFrame; });
        results->SetViewFactory([this](QBX_Doc *document, QWidget *parent) -> QBX_View * {
            auto *view = new FakeResultsView(document, parent);
            views.push_back(view);
            return view;
        });
    }
    CMainFrame *Frame() const { return qobject_cast<CMainFrame *>(GetMainFrame()); }

    // QPointer entries turn null once their view is deleted, so a test can still look at views
    // after windows have closed.
    std::vector<QPointer<FakeResultsView>> views;
    // Counts each call to FocusCommandBox; the base behaviour still runs after the count.
    int focusRequests = 0;

protected:
    void FocusCommandBox() override
    {
        ++focusRequests;
        CLumiscopeApp::FocusCommandBox();
    }
    // Builds the real main frame. If its OnCreate fails, the frame is deleted here and null is
    // returned instead.
    QMainWindow *CreateMainFrame() override
    {
        auto *frame = new CMainFrame;
        frame->setWindowTitle("Lumiscope");
        if (!frame->OnCreate()) {
            delete frame;
            return nullptr;
        }
        return frame;
    }
};

class MainFrameTest : public TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        // Every message box the app shows is recorded in questions and answered from the front of
        // answers. Once answers is empty, each further box gets No. The handler this replaces is
        // kept and put back in TearDown.
        m_oldHandler = QBX_SetMessageHandler([this](const QString &text, auto) {
            questions.append(text);
            return answers.isEmpty() ? QMessageBox::No : answers.takeFirst();
        });
        app = std::make_unique<MainFrameApp>();
        app->SetCommandLine({});
    }
    void TearDown() override
    {
        // The main frame is deleted before the app is reset, and the old message handler goes back
        // only after both. Anything said during that teardown is still recorded by the test's
        // handler.
        if (app && app->Frame())
            delete app->Frame();
        app.reset();
        QBX_SetMessageHandler(m_oldHandler);
        TempEnvironment::TearDown();
    }

    CMainFrame &Start()
    {
        EXPECT_TRUE(app->InitInstance());
        return *app->Frame();
    }

    // A results window on a document of the results template.
    FakeResultsView *OpenFakeWindow(const QString &title)
    {
        CDocTemplate *results = app->GetDocTemplate(CLumiscopeApp::kResultsTemplate);
        // The document factory is set anew on each call, so the template makes a plain results
        // document. The frame made by CreateFrame asks the constructor's view factory for its
        // view, which is the last entry in views.
        results->SetDocumentFactory([] { return new CLumiscopeDoc; });
        QBX_Doc *document = results->CreateDocument();
        document->SetTitle(title);
        if (!results->CreateFrame(document, app->GetMdiArea()))
            return nullptr;
        return app->views.back();
    }

    int WindowCount() const { return int(app->GetMdiArea()->subWindowList().size()); }

    std::unique_ptr<MainFrameApp> app;
    QStringList questions;
    QList<QMessageBox::StandardButton> answers;

private:
    QBX_MessageHandler m_oldHandler;
};
