// The print dialog of the print job: the only part of the job that opens a window.
#include "framework/print/print_job.h"

#include "framework/app/app.h"

#include <QPrintDialog>
#include <QPrinter>

bool QBX_PrintJob::RunPrintDialog()
{
    if (m_dialogRunner)
        return m_dialogRunner(GetPrinter());
    QPrintDialog dialog(&GetPrinter(), QBX_App::GetMainWindow());
    return dialog.exec() == QDialog::Accepted;
}
