// The settings record an option panel edits: the panel works on its own copy of the record of
// the results window it follows and copies it back over that record on apply.
#pragma once

#include <QPointer>

class CLumiscopeView;

template<class Settings> class CAttachedSettings
{
public:
    void Attach(Settings *settings, CLumiscopeView *view)
    {
        m_working = settings;
        m_view = view;
    }
    CLumiscopeView *GetView() const { return m_view.data(); }
    const Settings &GetWorkingSettings() const { return m_copy; }

protected:
    // Copies the attached record into the own copy, which is worked on from now; the window's
    // record becomes the one apply overwrites. False when nothing is attached.
    bool TakeAttachedSettings()
    {
        if (!m_working)
            return false;
        if (m_working != &m_copy)
            m_copy = *m_working;
        m_target = m_working;
        m_working = &m_copy;
        return true;
    }

    Settings *m_working = nullptr;
    Settings *m_target = nullptr;
    Settings m_copy;
    QPointer<CLumiscopeView> m_view;
};
