// A drawing-tools file set up as a results view sets it up, in a temporary folder, with the
// messages it shows gathered instead of shown.
#pragma once

#include "framework/app/message_box.h"
#include "geometry/manager/entity_manager.h"
#include "tools/measure.h"
#include "tools/tools_file.h"

#include "temp_environment.h"

#include <QFile>
#include <QStringList>

#include <vector>

// Each test gets a CToolsFile set up with fixed kinds, settings key, filter and extension. A
// message handler records each message text in messages and answers Ok, so read errors are
// compared as text and no dialog is shown.
class ToolsFileFixture : public TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        file.toolKind = 6048;
        file.queryKind = 6047;
        file.settingsKey = "Software\\Test\\EditTools\\";
        file.filter = "Vexelo Tools File(*.vxt)|*.vxt|All Files (*.*)|*.*||";
        file.defaultExtension = "vxt";
        // The previous handler is kept and restored in TearDown before the temporary environment
        // is torn down.
        m_oldHandler
            = QBX_SetMessageHandler([this](const QString &text, QMessageBox::StandardButtons) {
                  messages << text;
                  return QMessageBox::Ok;
              });
    }
    void TearDown() override
    {
        QBX_SetMessageHandler(m_oldHandler);
        TempEnvironment::TearDown();
    }
    QByteArray contents(const QString &name)
    {
        QFile in(path(name));
        // A file that cannot be opened reads as "<missing>", so it cannot match the empty contents
        // expected of a file written with no tools.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }
    QString writeText(const QString &name, const QByteArray &text)
    {
        QFile out(path(name));
        // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        return out.fileName();
    }
    // Keeps only the entities that are CMeasure, in the manager's order, and skips the others.
    static std::vector<CMeasure *> tools(CEntityManager &manager)
    {
        std::vector<CMeasure *> found;
        for (int i = 0; i < manager.GetEntityCount(); ++i)
            if (auto *tool = dynamic_cast<CMeasure *>(manager.GetEntity(i)))
                found.push_back(tool);
        return found;
    }

    CToolsFile file;
    QStringList messages;

private:
    QBX_MessageHandler m_oldHandler;
};
