// Where the model's readers report what they could not read. The document's reader implements it
// (a message box, or its log); tests collect the messages. Readers never open windows themselves.
#pragma once

#include <QString>
#include <QStringList>

class IModelMessageSink
{
public:
    virtual ~IModelMessageSink() = default;
    virtual void ReportModelError(const QString &message) = 0;
};

// Keeps every message; for tests and for callers that show them later.
class CCollectingMessageSink : public IModelMessageSink
{
public:
    void ReportModelError(const QString &message) override { m_messages.append(message); }
    const QStringList &GetMessages() const { return m_messages; }

private:
    QStringList m_messages;
};
