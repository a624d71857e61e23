#include "shell/lumiscope_app.h"

#include "framework/app/message_box.h"
#include "platform/settings_store.h"

void CLumiscopeApp::ShowSettingsNotices()
{
    // Before the window stands the notices wait; a notice that comes while a box shows is shown
    // after it.
    if (!m_started || m_showingNotices)
        return;
    m_showingNotices = true;
    for (QStringList notices = platform::TakeSettingsNotices(); !notices.isEmpty();
         notices = platform::TakeSettingsNotices()) {
        for (const QString &notice : notices)
            QBX_MessageBox(notice);
    }
    m_showingNotices = false;
}
