#pragma once

// A whole keyed text file: a header section ("$$$") followed by registered top-level sections,
// each served by a section handler. The document owns one for its drawing tools; readers of model
// files build QBX_FileSection objects of their own instead.
//
// Reading and writing report failure through the result and GetErrorText, never by throwing.
// Writing replaces the file only once everything was written.

#include "framework/files/file_section.h"

#include <QString>

#include <memory>
#include <vector>

class CTextFile;

// Reads or writes the values of one registered section. False on failure; errorText may be set to
// say why.
class QBX_SectionHandler
{
public:
    virtual ~QBX_SectionHandler() = default;
    virtual bool ExchangeSection(bool reading, QBX_FileSection &section, QString &errorText) = 0;
};

class QBX_SectionFile
{
public:
    QBX_SectionFile();
    virtual ~QBX_SectionFile();
    QBX_SectionFile(const QBX_SectionFile &) = delete;
    QBX_SectionFile &operator=(const QBX_SectionFile &) = delete;

    // The product version as a number, read from the start of the text ("2.034").
    void SetVersion(const QString &text);
    double GetVersion() const { return m_version; }

    // Empties the table, lets RegisterSections fill it and marks it registered.
    void ResetSections(bool reading);
    // Appends a top-level section; a null handler means ExchangeSection of this file serves it.
    // The handler is not owned.
    void RegisterSection(bool reading, QByteArrayView startMarker, QByteArrayView endMarker,
                         QBX_SectionHandler *handler, int tag = -1);
    int GetSectionCount() const { return static_cast<int>(m_sections.size()); }
    QBX_FileSection &GetSection(int index) { return *m_sections[index]; }

    bool WriteSections(const QString &path);
    bool ReadSections(const QString &path);
    // The message of the last failed read or write; empty after a success.
    const QString &GetErrorText() const { return m_errorText; }

    // While false (the default), a registered section is read at most once per file read.
    void SetRepeatSections(bool repeat) { m_repeatSections = repeat; }
    bool GetRepeatSections() const { return m_repeatSections; }

    // Reads or writes the header; the default accepts nothing, so a derived file must accept
    // the header for reading to go on.
    virtual bool ExchangeHeader(bool reading, QBX_FileSection &header);
    // Serves registered sections that have no handler; the default fails.
    virtual bool ExchangeSection(bool reading, QBX_FileSection &section, QString &errorText);
    // Registers a derived file's own sections; the default registers none.
    virtual void RegisterSections(bool reading);

    static constexpr const char *kHeaderMarker = "$$$";

private:
    bool ExchangeEntry(int index, bool reading);
    bool ReadBody(CTextFile &file);
    bool Fail();

    QString m_errorText;
    std::vector<std::unique_ptr<QBX_FileSection>> m_sections;
    std::vector<QBX_SectionHandler *> m_handlers;
    double m_version = 0.0;
    bool m_registered = false;
    bool m_repeatSections = false;
};
