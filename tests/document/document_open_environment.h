// A test environment for opening models into a results document: private folders, the
// program's temporary-folder name, and every message box and File Error question answered
// (No, and "cancel" for the File Error dialog) and recorded in `messages`.
#pragma once

#include "dialogs/file_error_dlg.h"
#include "framework/app/message_box.h"
#include "framework/app/temp_folder.h"

#include "temp_environment.h"

#include <QStringList>

class DocumentOpenEnvironment : public TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        SetTempFolderName("QuillmooreTempVexelLumiscope_6");
        m_oldFileError = SetFileErrorHandler([this](const QString &message) {
            messages << message;
            return 9260;
        });
        m_oldMessage
            = QBX_SetMessageHandler([this](const QString &text, QMessageBox::StandardButtons) {
                  messages << text;
                  return QMessageBox::No;
              });
    }
    void TearDown() override
    {
        SetFileErrorHandler(m_oldFileError);
        QBX_SetMessageHandler(m_oldMessage);
        SetTempFolderName({});
        TempEnvironment::TearDown();
    }

    QStringList messages;

private:
    FileErrorHandler m_oldFileError;
    QBX_MessageHandler m_oldMessage;
};
