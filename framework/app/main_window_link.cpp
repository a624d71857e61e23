/*
 * Finds a window's link by dynamic cast; any other widget, or null, yields null.
 */
#include "framework/app/main_window_link.h"

#include "framework/app/app.h"

#include <QWidget>

QBX_MainWindowLink *QBX_MainWindowLink::Of(QWidget *window)
{
    return dynamic_cast<QBX_MainWindowLink *>(window);
}

QBX_MainWindowLink *QBX_MainWindowLink::OfMainWindow()
{
    return Of(QBX_App::GetMainWindow());
}
