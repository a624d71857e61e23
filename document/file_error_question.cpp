/*
 * Routes the file-error question to a replaceable process-wide handler, or else to the document's
 * shell, or else answers cancel.
 */
#include "document/file_error_question.h"

#include "document/lumiscope_doc.h"

namespace {

FileErrorHandler &fileErrorHandler()
{
    static FileErrorHandler handler;
    return handler;
}

} // namespace

int AskFileError(const QString &message)
{
    // An empty handler tests false, so setting an empty one restores the shell's dialog.
    if (fileErrorHandler())
        return fileErrorHandler()(message);
    if (CLumiscopeDoc::Shell *shell = CLumiscopeDoc::GetShell())
        return shell->AskFileError(message);
    return FileErrorAnswer::kCancel;
}

FileErrorHandler SetFileErrorHandler(FileErrorHandler handler)
{
    FileErrorHandler old = std::move(fileErrorHandler());
    fileErrorHandler() = std::move(handler);
    return old;
}
