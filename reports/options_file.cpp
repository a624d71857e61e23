/*
 * Reads and writes the view options file, a text file with one value per line in which lines
 * starting with '*' are comments. It holds the file version, one 0/1 value per display switch in
 * kSwitches order, twelve contour values and four general flags. Write produces the lines from the
 * display, contour and view item settings, and Read consumes values through ValueReader in the
 * same order, so the two must change together. ListFiles merges the installed and user data
 * folders, and GetOptionsFileName and LoadOptionsFile pick a file by its 1-based position in that
 * merged list, while SaveOptions and SaveAsStartup write the view's options into the user data
 * folder.
 */
#include "reports/options_file.h"

#include "display/contour_settings.h"
#include "display/data_folders.h"
#include "display/display_settings.h"
#include "document/lumiscope_doc.h"
#include "framework/app/message_box.h"
#include "geometry/manager/entity_manager.h"
#include "mesh/mesh_support.h"
#include "platform/save_file.h"
#include "results/results_mesh.h"
#include "views/results_view.h"
#include "views/view_item_settings.h"
#include "widgets/file_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>

namespace optionsfile {

namespace {

// Read answers WrongVersion for any other first value.
constexpr int kFileVersion = 1;

// One display switch of the file: its comment line and what reading it also sets.
struct Switch
{
    const char *comment;
    bool CDisplaySettings::*field;
};

// The array order is both the file order and the index that ApplySwitch and kBoundaries to
// kElements use, so inserting an entry shifts every later index.
const Switch kSwitches[] = {
    {"* Element Numbers", &CDisplaySettings::m_element_numbers},
    {"* Bolt Numbers", &CDisplaySettings::m_bolt_numbers},
    {"* Liner Numbers", &CDisplaySettings::m_liner_numbers},
    {"* Joint Numbers", &CDisplaySettings::m_joint_numbers},
    {"* Node Numbers", &CDisplaySettings::m_node_numbers},
    {"* Yielded Elements", &CDisplaySettings::m_yielded_points},
    {"* Yielded Bolts", &CDisplaySettings::m_yielded_bolts},
    {"* Yielded Liners", &CDisplaySettings::m_yielded_liners},
    {"* Yielded Joint", &CDisplaySettings::m_yielded_joints},
    {"* Stress Trajectories", &CDisplaySettings::m_stress_trajectories},
    {"* Discetizations", &CDisplaySettings::m_discretizations},
    {"* Boundaries", &CDisplaySettings::m_boundaries},
    {"* Bolts", &CDisplaySettings::m_bolts},
    {"* Liners", &CDisplaySettings::m_liners},
    {"* Black Boundaries", &CDisplaySettings::m_black_boundaries},
    {"* Elements", &CDisplaySettings::m_elements},
    {"* Shrink Elements", &CDisplaySettings::m_shrink_elements},
    {"* Shrink Contours", &CDisplaySettings::m_shrink_contours},
    {"* Bolt Elements", &CDisplaySettings::m_bolt_elements},
    {"* Restraints", &CDisplaySettings::m_restraints},
    {"* Forces", &CDisplaySettings::m_line_loads},
    {"* Tractions", &CDisplaySettings::m_distributed_loads},
    {"* Deform Mesh", &CDisplaySettings::m_deform_mesh},
    {"* Deform Contours", &CDisplaySettings::m_deform_contours},
    {"* Deform Boundaries", &CDisplaySettings::m_deform_boundaries},
    {"* Deformation Vectors", &CDisplaySettings::m_deform_vectors},
};
constexpr int kSwitchCount = int(std::size(kSwitches));
// Positions in kSwitches of the four master switches: Boundaries, Bolts, Liners and Elements.
constexpr int kBoundaries = 11, kBolts = 12, kLiners = 13, kElements = 15;

// The switch's value and what it drags along: a switch turned on turns its parent on, a master
// turned off turns its dependants off.
void ApplySwitch(CDisplaySettings &d, int index, bool on)
{
    d.*kSwitches[index].field = on;
    if (on) {
        switch (index) {
        case 1: // bolt numbers
        case 6: // yielded bolts
        case 18: // bolt elements
            d.m_bolts = true;
            break;
        case 2: // liner numbers
        case 7: // yielded liners
            d.m_liners = true;
            break;
        case 3: // joint numbers
        case 8: // yielded joints
        case 10: // discretizations
            d.m_boundaries = true;
            break;
        case 16: // shrink elements
        case 22: // deform mesh
            d.m_elements = true;
            break;
        default:
            break;
        }
        return;
    }
    // Turning a master off also clears flags that are not in the file, such as vertices, liner
    // orientation and midside nodes.
    switch (index) {
    case kBoundaries:
        d.m_discretizations = d.m_vertices = d.m_yielded_joints = d.m_joint_numbers = false;
        break;
    case kBolts:
        d.m_bolt_elements = d.m_yielded_bolts = d.m_bolt_numbers = false;
        break;
    case kLiners:
        d.m_liner_orientation = d.m_yielded_liners = d.m_liner_numbers = false;
        break;
    case kElements:
        d.m_midside_nodes = d.m_shrink_elements = d.m_deform_mesh = false;
        break;
    default:
        break;
    }
}

// Any mode without a listed code, including off, is written as 0.
int ModeCode(int mode)
{
    switch (mode) {
    case contour::kModeLines:
        return 1;
    case contour::kModeFilled:
        return 2;
    case contour::kModeMaterials:
        return 3;
    case contour::kModeFilledWithLines:
        return 4;
    default:
        return 0;
    }
}

// -1 (an unreadable line) keeps the current mode, and 0 or any unknown code turns contours off.
int ModeOfCode(int code, int current)
{
    switch (code) {
    case -1:
        return current;
    case 1:
        return contour::kModeLines;
    case 2:
        return contour::kModeFilled;
    case 3:
        return contour::kModeMaterials;
    case 4:
        return contour::kModeFilledWithLines;
    default:
        return contour::kModeOff;
    }
}

// A scheme's code in the file is its index here plus 1, giving codes 1 to 9.
const int kSchemeCodes[]
    = {contour::kScheme16Colour,     contour::kSchemeDos,        contour::kSchemeHotToCold,
       contour::kSchemeColdToHot,    contour::kSchemeHotSpots,   contour::kSchemePhotoE,
       contour::kSchemeBlackToWhite, contour::kSchemeBlackLines, contour::kSchemeKestrelix};

// Custom colours always write 0, and a scheme that is not in the table also writes 0; Read treats
// 0 as custom colours.
int SchemeCode(const CContourSettings &c)
{
    if (c.m_custom_colours)
        return 0;
    for (int i = 0; i < 9; ++i)
        if (kSchemeCodes[i] == c.m_scheme_id)
            return i + 1;
    return 0;
}

// The DOS-style method and any unlisted method write 1, and MethodOfCode maps 1, -1 and any other
// unknown code back to the DOS-style method.
int MethodCode(int method)
{
    switch (method) {
    case contour::kMethodDistinct16:
        return 2;
    case contour::kMethodAlternate:
        return 3;
    case contour::kMethodInterpolate:
        return 4;
    case contour::kMethodDistinctKestrelix:
        return 5;
    default:
        return 1;
    }
}

int MethodOfCode(int code)
{
    switch (code) {
    case 2:
        return contour::kMethodDistinct16;
    case 3:
        return contour::kMethodAlternate;
    case 4:
        return contour::kMethodInterpolate;
    case 5:
        return contour::kMethodDistinctKestrelix;
    default:
        return contour::kMethodDistinctDos;
    }
}

// The values of the file's non-comment lines, one at a time. A line that does not start with an
// integer reads as -1 (leave unchanged).
class ValueReader
{
public:
    explicit ValueReader(const QString &text)
        : m_lines(text.split(QLatin1Char('\n')))
    {
    }
    // Returns false only when the lines run out; every other non-comment line yields a value.
    bool Next(int &value)
    {
        while (m_index < m_lines.size()) {
            QString line = m_lines[m_index++];
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            // The test is made before trimming, so a line with spaces before its '*' is read as a
            // value.
            if (line.startsWith(QLatin1Char('*')))
                continue;
            // Splitting text that ends in a line break leaves one empty piece, which counts as the
            // end of the file rather than as an unreadable value.
            if (line.trimmed().isEmpty() && m_index == m_lines.size())
                return false; // the empty rest after the last line end
            const QString trimmed = line.trimmed();
            qsizetype end = 0;
            // An optional sign and then digits are taken, so "12 bands" reads 12, while "abc" or a
            // lone "-" reads -1; a literal -1 cannot be told apart from an unreadable line.
            if (end < trimmed.size()
                && (trimmed[0] == QLatin1Char('-') || trimmed[0] == QLatin1Char('+')))
                ++end;
            while (end < trimmed.size() && trimmed[end].isDigit())
                ++end;
            bool ok = false;
            value = trimmed.left(end).toInt(&ok);
            if (!ok)
                value = -1;
            return true;
        }
        return false;
    }

private:
    QStringList m_lines;
    qsizetype m_index = 0;
};

QString ProgramFolder()
{
    return GetUserDataFolder();
}

} // namespace

QString Write(const ViewOptions &options)
{
    QStringList lines = {QStringLiteral("*****************VEXELO OPTIONS FILE*****************"),
                         QStringLiteral("* All lines beginning with an * are treated as comments"),
                         QStringLiteral("* Unless stated otherwise the convention is 0=off, 1=on"),
                         QStringLiteral("* File Version"),
                         QString::number(kFileVersion),
                         QStringLiteral("***** DISPLAY OPTIONS *****")};
    // Each flag takes two lines: its comment, then 0 or 1.
    auto flag = [&lines](const char *comment, bool on) {
        lines << QString::fromLatin1(comment) << QString::number(on ? 1 : 0);
    };
    for (const Switch &s : kSwitches)
        flag(s.comment, options.display->*s.field);
    const CContourSettings &c = *options.contours;
    // Colours are packed with red in the low byte; for example 0x00FF00 writes 0, 255, 0.
    const QBX_Colour minimum = c.GetMinimumColour();
    const QBX_Colour maximum = c.GetMaximumColour();
    lines << QStringLiteral("***** CONTOUR OPTIONS *****")
          << QStringLiteral("* Mode (0=off 1=lines 2=filled 3=material 4=filled with lines)")
          << QString::number(ModeCode(c.m_contour_mode))
          << QStringLiteral("* Format (0=custom, >1=auto format)")
          << QStringLiteral("* 1=16 color display") << QStringLiteral("* 2=DOS style")
          << QStringLiteral("* 3=Hot to Cold") << QStringLiteral("* 4=Hot Spots")
          << QStringLiteral("* 5=Photo-E") << QStringLiteral("* 6=Black to White")
          << QStringLiteral("* 7=Black Lines") << QString::number(SchemeCode(c))
          << QStringLiteral("* Number") << QString::number(c.m_num_contours)
          << QStringLiteral("* Color Generation") << QStringLiteral("* 1=Distinct - DOS style")
          << QStringLiteral("* 2=Distinct - 16 color display") << QStringLiteral("* 3=Alternate")
          << QStringLiteral("* 4=Interpolate") << QString::number(MethodCode(c.m_colour_method))
          << QStringLiteral("* Interpolation Method (only used if color generation = 4)")
          << QStringLiteral("* 1=RGB") << QStringLiteral("* 2=HSL Acute")
          << QStringLiteral("* 3=HSL Obtuse")
          << QString::number(c.m_interpolation == contour::kInterpolateHslAcute        ? 2
                                 : c.m_interpolation == contour::kInterpolateHslObtuse ? 3
                                                                                       : 1)
          << QStringLiteral("* Minimum Color, R,G,B values (each 0->255)")
          << QString::number(minimum & 0xFF) << QString::number((minimum >> 8) & 0xFF)
          << QString::number((minimum >> 16) & 0xFF)
          << QStringLiteral("* Maximum Color, R,G,B values (each 0->255)")
          << QString::number(maximum & 0xFF) << QString::number((maximum >> 8) & 0xFF)
          << QString::number((maximum >> 16) & 0xFF) << QStringLiteral("* Contour Range")
          << QStringLiteral("* 1=consistent between stages")
          << QStringLiteral("* 2=each stage independent")
          << QString::number(c.m_range_consistency == contour::kRangeEachStage ? 2 : 1)
          << QStringLiteral("***** GENERAL OPTIONS *****");
    flag("* Stress Block", options.items->m_bShowStressBlock);
    flag("* Ruler", options.items->m_bShowAxes);
    flag("* Legend", options.items->m_bShowLegend);
    flag("* Ground Level", options.items->m_bShowGroundLevel);
    // Lines are joined with CR LF and the text ends with one more CR LF.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// On UnexpectedEnd, every setting read before the end stays applied.
ReadResult Read(const QString &text, const ViewOptions &options)
{
    ValueReader reader(text);
    int value = 0;
    if (!reader.Next(value))
        return ReadResult::UnexpectedEnd;
    if (value != kFileVersion)
        return ReadResult::WrongVersion;
    CDisplaySettings &d = *options.display;
    // The values are kept so that the masters can be applied a second time after the whole list is
    // read.
    int read[kSwitchCount];
    for (int i = 0; i < kSwitchCount; ++i) {
        if (!reader.Next(read[i]))
            return ReadResult::UnexpectedEnd;
        // A value of -1 leaves the switch and everything it would drag along unchanged, and any
        // value other than 1 turns the switch off.
        if (read[i] != -1)
            ApplySwitch(d, i, read[i] == 1);
    }
    // A master switched off wins over its dependants switched on later in the list.
    for (const int master : {kBoundaries, kBolts, kLiners, kElements})
        if (read[master] != -1)
            ApplySwitch(d, master, read[master] == 1);

    CContourSettings &c = *options.contours;
    // The layout is mode, format, number, colour method, interpolation, minimum R, G and B (5 to
    // 7), maximum R, G and B (8 to 10), and range (11).
    int contourValues[12];
    // If the block is cut short, only the mode is applied, and only when at least the first value
    // was read.
    for (int i = 0; i < 12; ++i)
        if (!reader.Next(contourValues[i])) {
            // What was read is applied as far as it goes.
            if (i >= 1)
                c.m_contour_mode = ModeOfCode(contourValues[0], c.m_contour_mode);
            return ReadResult::UnexpectedEnd;
        }
    c.m_contour_mode = ModeOfCode(contourValues[0], c.m_contour_mode);
    const int format = contourValues[1];
    // Formats 1 to 9 pick a built-in scheme, and the other ten values, though consumed, are
    // ignored.
    if (format >= 1 && format <= 9) {
        c.m_custom_colours = false;
        c.ApplyScheme(kSchemeCodes[format - 1]);
    } else {
        c.m_custom_colours = true;
        // The number is taken only when it lies strictly between 1 and kMaxBands; otherwise the
        // current number stays.
        if (contourValues[2] > 1 && contourValues[2] < contour::kMaxBands)
            c.m_num_contours = contourValues[2];
        c.m_colour_method = MethodOfCode(contourValues[3]);
        // The interpolation value is used only with the interpolate method; anything but 2 or 3
        // means RGB.
        if (c.m_colour_method == contour::kMethodInterpolate)
            c.m_interpolation = contourValues[4] == 2 ? contour::kInterpolateHslAcute
                : contourValues[4] == 3               ? contour::kInterpolateHslObtuse
                                                      : contour::kInterpolateRgb;
        auto colour = [&](int first) {
            // Each component is clamped to 0 to 255, so 300 reads as 255 and -1 reads as 0.
            auto byte = [](int v) { return QBX_Colour(std::clamp(v, 0, 255)); };
            return byte(contourValues[first]) | (byte(contourValues[first + 1]) << 8)
                | (byte(contourValues[first + 2]) << 16);
        };
        c.m_min_colour = colour(5);
        c.m_max_colour = colour(8);
        c.m_range_consistency
            = contourValues[11] == 2 ? contour::kRangeEachStage : contour::kRangeConsistent;
    }

    // Unlike the display switches, an unreadable value (-1) here turns the flag off.
    bool *general[] = {&options.items->m_bShowStressBlock, &options.items->m_bShowAxes,
                       &options.items->m_bShowLegend, &options.items->m_bShowGroundLevel};
    for (bool *flag : general) {
        if (!reader.Next(value))
            return ReadResult::UnexpectedEnd;
        *flag = value == 1;
    }
    return ReadResult::Read;
}

QStringList ListFiles()
{
    // Keying by file name removes duplicates across the two folders and sorts the result by name,
    // which fixes the numbering that GetOptionsFileName and LoadOptionsFile use.
    std::map<QString, QString> byName;
    // The user folder comes second, so its file replaces an installed file of the same name.
    for (const QString &folder : {GetInstalledDataFolder(), GetUserDataFolder()}) {
        if (folder.isEmpty())
            continue;
        const QFileInfoList files = QDir(folder).entryInfoList(
            {QStringLiteral("*.") + kExtension}, QDir::Files | QDir::Readable, QDir::Name);
        for (const QFileInfo &file : files)
            byName[file.fileName()] = file.absoluteFilePath(); // the user's copy wins
    }
    QStringList paths;
    for (const auto &[name, path] : byName)
        paths << path;
    return paths;
}

// n counts from 1; outside 1 to the file count, name stays "Unused" and the result is false.
bool GetOptionsFileName(int n, QString &name)
{
    name = QStringLiteral("Unused");
    const QStringList files = ListFiles();
    if (n < 1 || n > files.size())
        return false;
    name = QFileInfo(files[n - 1]).fileName();
    // The extension is removed whatever its case, so "Dark.KOF" gives "Dark" if the extension is
    // kof.
    if (name.right(4).compare(QLatin1Char('.') + kExtension, Qt::CaseInsensitive) == 0)
        name.chop(4);
    return true;
}

// Runs after reading: it clears flags the view cannot show, turns the ground level off when there
// is none, recomputes the contour colours, refreshes the rollups and repaints.
void ApplyLoadedOptions(CLumiscopeView &view)
{
    view.ClearUnavailableFlags(view.m_DisplaySettings);
    if (!view.HasGroundLevel())
        view.m_ViewItems.m_bShowGroundLevel = false;
    view.m_ContourSettings.ComputeContourColours(view.IsColourTableReversed());
    view.UpdateOptionRollups();
    view.Invalidate(true);
}

void LoadOptionsFile(CLumiscopeView &view, int n)
{
    const QStringList files = ListFiles();
    // An out-of-range n leaves an empty file name, which gets the missing-file message.
    QFile file(n >= 1 && n <= files.size() ? files[n - 1] : QString());
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly)) {
        QBX_MessageBox(kMissingMessage);
        return;
    }
    // Options files are a few hundred bytes; a larger one is not one of ours.
    const QByteArray bytes = file.read(1 << 20);
    // Latin-1 decoding matches the toLatin1 encoding used when writing.
    const ReadResult result
        = Read(QString::fromLatin1(bytes),
               {&view.m_DisplaySettings, &view.m_ContourSettings, &view.m_ViewItems});
    // Read returns WrongVersion before changing any setting, so nothing needs applying.
    if (result == ReadResult::WrongVersion) {
        QBX_MessageBox(kVersionMessage);
        return;
    }
    // A truncated file is reported but still applied, since Read has already set what it reached.
    if (result == ReadResult::UnexpectedEnd)
        QBX_MessageBox(kUnexpectedEndMessage + file.fileName());
    ApplyLoadedOptions(view);
}

namespace {

// A path that exists but is not a regular file, such as a folder, is refused; success needs every
// byte written and the commit to succeed.
bool WriteOptions(CLumiscopeView &view, const QString &path)
{
    const QFileInfo info(path);
    platform::SaveFile file(path);
    if ((info.exists() && !info.isFile()) || !file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes
        = Write({&view.m_DisplaySettings, &view.m_ContourSettings, &view.m_ViewItems}).toLatin1();
    return file.write(bytes) == bytes.size() && file.commit();
}

void ReportFailure(const QString &path)
{
    QBX_MessageBox(QStringLiteral("Unable to write the options file ") + path);
}

} // namespace

// The dialog opens at the startup file in the user data folder, and a cancelled dialog or empty
// path writes nothing.
void SaveOptions(CLumiscopeView &view)
{
    const QString folder = ProgramFolder();
    QDir().mkpath(folder);
    CKSFileDialog dialog(false, kExtension, folder + QStringLiteral("/startup.") + kExtension,
                         CKSFileDialog::kHideReadOnly | CKSFileDialog::kOverwritePrompt,
                         QStringLiteral("Vexelo Options File(*.kof)|*.kof|All Files (*.*)|*.*||"),
                         &view);
    dialog.SetInitialFolder(folder);
    if (dialog.DoModal() != CKSFileDialog::IDOK || dialog.GetPathName().isEmpty())
        return;
    if (!WriteOptions(view, dialog.GetPathName()))
        ReportFailure(dialog.GetPathName());
}

// The startup file is overwritten without asking.
void SaveAsStartup(CLumiscopeView &view)
{
    const QString folder = ProgramFolder();
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/startup.") + kExtension;
    if (!WriteOptions(view, path))
        ReportFailure(path);
}

} // namespace optionsfile
