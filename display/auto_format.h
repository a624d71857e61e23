// A colour auto-format: a named, reusable contour colour scheme (two end colours with a blending
// method, or a list of custom colour-and-pattern entries) with its default number of contours,
// contour mode and out-of-range settings. It comes from the built-in table or from a qaf text
// file, which it also writes.
#pragma once

#include "display/contour_brush.h"

#include <QRect>
#include <QString>

#include <vector>

class CTextFile;
class QPainter;

// Entry patterns of custom auto-formats.
namespace autoformat {
constexpr int kPatternSolid = 0;
constexpr int kPatternHorizontal = 1;
constexpr int kPatternVertical = 2;
constexpr int kPattern45Left = 3;
constexpr int kPattern45Right = 4;
constexpr int kPatternHorizontalVertical = 5;
constexpr int kPatternCross = 6;
constexpr int kPatternCount = 7;

inline const QString kFileExtension = QStringLiteral("qaf");
inline const QString kStartupName = QStringLiteral("vx_startup");
} // namespace autoformat

class CAutoFormat
{
public:
    CAutoFormat() = default;
    virtual ~CAutoFormat() = default;
    CAutoFormat(const CAutoFormat &) = default;
    CAutoFormat &operator=(const CAutoFormat &) = default;

    // Applies a row of the built-in table; custom entries are appended, so callers use it on a
    // new object. 6046 and unknown ids change nothing.
    void LoadBuiltInScheme(int id);
    // Exact, case-sensitive match with one of the nine built-in names; false when none matches.
    bool LoadBuiltInSchemeByName(const QString &name);
    // The nine built-in scheme ids in the order of their names in lists.
    static const std::vector<int> &BuiltInSchemeIds();

    // False without a message when the file does not open; otherwise the result of ParseFile.
    bool ReadFile(const QString &path, QString *message = nullptr);
    // Reads the qaf format; on failure message receives the reason. Fields read before a failure
    // keep their new values.
    bool ParseFile(CTextFile &file, QString *message = nullptr);
    // Writes the auto-format as a version 2 qaf file, replacing the old file only when all of it
    // was written; on failure message receives the reason.
    bool WriteFile(const QString &path, QString *message = nullptr) const;

    QString GetName() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }
    int GetNumContours() const { return m_num_contours; }
    void SetNumContours(int n) { m_num_contours = n; }
    bool IsInterpolating() const { return m_interpolating; }
    void SetInterpolating(bool on) { m_interpolating = on; }
    int GetMode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }
    int GetInterpolation() const { return m_interpolation; }
    void SetInterpolation(int id) { m_interpolation = id; }
    QBX_Colour GetMinColour() const { return m_min_colour; }
    void SetMinColour(QBX_Colour colour) { m_min_colour = colour; }
    QBX_Colour GetMaxColour() const { return m_max_colour; }
    void SetMaxColour(QBX_Colour colour) { m_max_colour = colour; }
    bool IsAboveMaxOn() const { return m_above_max_on; }
    void SetAboveMaxOn(bool on) { m_above_max_on = on; }
    bool IsBelowMinOn() const { return m_below_min_on; }
    void SetBelowMinOn(bool on) { m_below_min_on = on; }
    bool IsBetweenFillOn() const { return m_between_fill_on; }
    void SetBetweenFillOn(bool on) { m_between_fill_on = on; }
    QBX_Colour GetAboveMaxColour() const { return m_above_max_colour; }
    void SetAboveMaxColour(QBX_Colour colour) { m_above_max_colour = colour; }
    QBX_Colour GetBelowMinColour() const { return m_below_min_colour; }
    void SetBelowMinColour(QBX_Colour colour) { m_below_min_colour = colour; }
    QBX_Colour GetBetweenFillColour() const { return m_between_fill_colour; }
    void SetBetweenFillColour(QBX_Colour colour) { m_between_fill_colour = colour; }

    void AddEntry(QBX_Colour colour, int pattern);
    // Ignores an index outside the entries.
    void RemoveEntry(int index);
    int GetEntryCount() const { return int(m_colours.size()); }
    int GetLastEntryIndex() const { return GetEntryCount() - 1; }
    // Entry getters give 0 and setters do nothing for an index outside the entries.
    QBX_Colour GetEntryColour(int index) const;
    int GetEntryPattern(int index) const;
    void SetEntryColour(int index, QBX_Colour colour);
    void SetEntryPattern(int index, int pattern);
    // The entry's pattern brush in the entry's colour.
    ContourBrush GetEntryBrush(int index) const;
    ContourBrush GetEntry(int index) const { return GetEntryBrush(index); }
    // The brush of a pattern, in the colour 0xFF0000.
    static ContourBrush PatternToBrush(int pattern);
    // "Solid", "Horizontal", ... as lists and files name the patterns; empty for other numbers.
    static QString PatternName(int pattern);

    // Fills the rectangle with the entry's brush, outlined with the painter's pen; the painter's
    // brush is restored afterwards.
    void DrawSwatch(QPainter &painter, const QRect &rect, int index) const;

    QString m_name;
    int m_interpolation = 6044;
    QBX_Colour m_min_colour = 0x0000FF;
    QBX_Colour m_max_colour = 0xFF0000;
    QBX_Colour m_below_min_colour = 0x0000FF;
    QBX_Colour m_above_max_colour = 0xFF0000;
    bool m_below_min_on = false;
    bool m_above_max_on = false;
    bool m_between_fill_on = false;
    QBX_Colour m_between_fill_colour = 0x000000;
    int m_num_contours = 12;
    bool m_interpolating = true;
    int m_mode = 6036;
    std::vector<QBX_Colour> m_colours;
    std::vector<int> m_patterns; // same length as m_colours
};
