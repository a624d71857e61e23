// libFuzzer target: any bytes typed into the number fields of a dialog, read as the dialogs read
// them: the text-to-number exchange (whole numbers and integers, within a range or not), the
// contour panels' four range fields (the input's lines) with the range they lead to, a float spin
// button stepping its field, the number parser of the typed fields, the prompt line's typed
// coordinates and the command box's points and numbers. Every number taken is finite and within
// its bounds; a field that is refused says so once and leaves its value alone.
#include "dialogs/contour_scheme_list.h"
#include "display/contour_settings.h"
#include "framework/view/prompt_line_logic.h"
#include "fuzz_support.h"
#include "shell/command_box_input.h"
#include "widgets/control_helpers.h"
#include "widgets/data_exchange.h"
#include "widgets/float_spin_button.h"

#include <QLineEdit>
#include <QToolButton>

#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace {

int g_messages = 0;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// The value left alone by a refused field.
constexpr double kUntouched = -12345.5;

// Reads the field through the reader; taken: finite and within [minimum, maximum], with no
// message; refused: one message, the value left alone.
template<typename T, typename Read>
void CheckField(Read read, QLineEdit &edit, T minimum, T maximum)
{
    g_messages = 0;
    T value = T(kUntouched);
    if (read(&edit, value)) {
        Check(g_messages == 0 && std::isfinite(double(value)));
        Check(value >= minimum && value <= maximum);
    } else {
        Check(g_messages == 1 && value == T(kUntouched));
    }
}

void CheckParsers(const QString &text)
{
    double value = 0;
    if (dataexchange::ParseDouble(text, value)) {
        Check(std::isfinite(value));
        // The shown text of a taken number reads back as the same number, to its 15 digits.
        double again = 0;
        Check(dataexchange::ParseDouble(dataexchange::FormatDouble(value), again));
        Check(std::abs(again - value) <= 1e-14 * std::abs(value));
    }
    int whole = 0;
    if (dataexchange::ParseInt(text, whole)) {
        int again = 0;
        Check(dataexchange::ParseInt(QString::number(whole), again) && again == whole);
    }
    // A finite number of the typed-field parser is one of the exchange's too.
    double typed = 0;
    if (::ParseDouble(text, typed) && std::isfinite(typed)) {
        double exchanged = 0;
        Check(dataexchange::ParseDouble(text, exchanged) && exchanged == typed);
    }
}

void CheckFields(const QString &text)
{
    QLineEdit edit(text);
    const double any = std::numeric_limits<double>::max();
    CheckField<double>(dataexchange::ReadNumber, edit, -any, any);
    CheckField<double>(
        [](QLineEdit *e, double &v) { return dataexchange::ReadDouble(e, -5, 5, v); }, edit, -5.0,
        5.0);
    CheckField<double>(
        [](QLineEdit *e, double &v) {
            return dataexchange::ReadBoundedNumber(e, dataexchange::kLargestCoordinate, v);
        },
        edit, -dataexchange::kLargestCoordinate, dataexchange::kLargestCoordinate);
    CheckField<int>([](QLineEdit *e, int &v) { return dataexchange::ReadInt(e, -3, 3, v); }, edit,
                    -3, 3);
}

// The input's first four lines as the number, minimum, maximum and interval of a contour panel;
// a range that is taken gives the settings a finite range and interval either way.
void CheckContourRange(const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    QLineEdit edits[4];
    for (int i = 0; i < 4 && i < lines.size(); ++i)
        edits[i].setText(lines[i]);
    int count = 0;
    double low = 0, high = 0, step = 0;
    if (!dataexchange::ReadContourRange(&edits[0], &edits[1], &edits[2], &edits[3], count, low,
                                        high, step))
        return;
    Check(count >= 2 && count <= 60);
    for (const bool byInterval : {false, true}) {
        CContourSettings settings;
        double maximum = high, interval = step;
        contourpanel::ApplyRange(settings, count, byInterval, low, maximum, interval);
        Check(std::isfinite(settings.m_minimum) && std::isfinite(settings.m_maximum));
        Check(std::isfinite(settings.m_interval) && std::isfinite(maximum)
              && std::isfinite(interval));
    }
}

// The float spin button of the page margins steps the typed field into its range.
void CheckSpin(const QString &text)
{
    QLineEdit edit(text);
    CFloatSpinButtonCtrl spin;
    spin.SetBuddy(&edit);
    spin.SetRangeAndStep(0, 100, 0.25);
    Check(std::isfinite(spin.GetBuddyValue()));
    spin.UpButton()->click();
    const double up = spin.GetBuddyValue();
    Check(up >= 0 && up <= 100);
    edit.setText(text);
    spin.DownButton()->click();
    const double down = spin.GetBuddyValue();
    Check(down >= 0 && down <= 100);
}

void CheckCoordinates(const QString &text)
{
    const QPointF references[] = {{DBL_MAX, DBL_MAX}, {0, 0}, {1e308, -1e308}};
    for (const QPointF &reference : references) {
        for (int mode = 0; mode < 3; ++mode) {
            QPointF point(kUntouched, kUntouched);
            if (ParseCoordinateInput(text, point, mode, reference))
                Check(std::isfinite(point.x()) && std::isfinite(point.y()));
            else
                Check(point == QPointF(kUntouched, kUntouched));
        }
    }
}

// The command box's typed point and number: finite, within the largest coordinate either way,
// the values left alone when refused.
void CheckCommandBox(const QString &text)
{
    const double limit = dataexchange::kLargestCoordinate;
    double x = kUntouched, y = kUntouched;
    if (commandbox::ParseCoordinates(text, x, y))
        Check(std::isfinite(x) && std::isfinite(y) && std::abs(x) <= limit && std::abs(y) <= limit);
    else
        Check(x == kUntouched && y == kUntouched);
    double value = kUntouched;
    if (commandbox::ParseNumber(text, value))
        Check(std::isfinite(value) && std::abs(value) <= limit);
    else
        Check(value == kUntouched);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::SetupWidgets();
    static const bool counting = [] {
        QBX_SetMessageHandler([](const QString &, QMessageBox::StandardButtons) {
            ++g_messages;
            return QMessageBox::Ok;
        });
        return true;
    }();
    (void)counting;
    // What a field holds is what a person can type: kept to a few pages of text.
    const QString text = QString::fromUtf8(fuzz::Bytes(data, std::min<std::size_t>(size, 20000)));
    CheckParsers(text);
    CheckFields(text);
    CheckContourRange(text);
    CheckSpin(text);
    CheckCoordinates(text);
    CheckCommandBox(text);
    return 0;
}
