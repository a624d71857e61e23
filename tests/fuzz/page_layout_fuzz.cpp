// libFuzzer target: any bytes as the settings file, from which the print job reads its three page
// layouts ("Print Settings": units, orientation, margins, the header and footer lines with their
// heights, fonts and texts of field codes) as it does at start-up; each layout then prints a page
// into a small picture, counting first as a print does. Every band handed to an element lies on
// the paper.
#include "framework/settings/settings_keys.h"
#include "fuzz_support.h"
#include "platform/settings_store.h"
#include "reports/print_layouts.h"
#include "settings_input.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <cstdlib>

namespace {

// Stands for the view being printed; stops the run when a band leaves the paper.
class CPaperElement : public QBX_PageElement
{
public:
    CPaperElement(int id, const QRect &paper)
        : m_paper(paper)
    {
        m_nId = id;
    }
    void Paginate(QPainter &, const QRect &band, QBX_PrintInfo &, QBX_PrintJob &) override
    {
        Check(band);
    }
    void DrawPage(QPainter &painter, const QRect &band, QBX_PrintInfo &, QBX_PrintJob &) override
    {
        Check(band);
        painter.fillRect(band, Qt::gray);
    }

private:
    void Check(const QRect &band) const
    {
        if (band.isValid() && !m_paper.contains(band))
            std::abort();
    }
    QRect m_paper;
};

void PrintEachLayout()
{
    QBX_PrintLayouts layouts;
    layouts.SetRegistryBase(settingskeys::ProgramRootKey() + QLatin1Char('\\'));
    layouts.ResetLayouts();
    // A small page at a low resolution keeps the drawing quick; its size is a letter page's.
    QImage paper(85, 110, QImage::Format_RGB32);
    paper.setDotsPerMeterX(394);
    paper.setDotsPerMeterY(394);
    for (const int id : {QBX_PageElement::kResultsViewElement, QBX_PageElement::kReportElement,
                         QBX_PageElement::kChartElement}) {
        CPaperElement element(id, paper.rect());
        QBX_PrintInfo info;
        if (!layouts.PreparePrinting(&element, info))
            continue;
        layouts.SelectLayout(QBX_PrintLayouts::ViewKindOf(id), false);
        QPainter painter(&paper);
        layouts.BeginPrinting(painter, info, &element);
        layouts.OutputPage(painter, info);
        layouts.EndPrinting(&element);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Setup();
    // The warnings about settings that are not read would fill the run's output.
    static const QtMessageHandler quiet = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            if (type != QtWarningMsg && type != QtDebugMsg && type != QtInfoMsg)
                quiet(type, context, message);
        });
    const QString path = fuzz::WriteSettingsFile(data, size);
    if (path.isEmpty())
        return 0;
    PrintEachLayout();
    // A file kept aside as unreadable is not the next input's.
    QFile::remove(path);
    return 0;
}
