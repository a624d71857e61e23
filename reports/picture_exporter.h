// Writes what a window shows (a results or chart window) into a picture file: JPEG or Windows
// bitmap rendered off screen at the window's size or enlarged (by a factor or to a pixel size),
// enhanced or Windows metafile at the window's size. The chosen size and type are remembered in the
// settings.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>

class CLumiscopeView;
class QBX_View;

class CPictureExporter
{
public:
    enum FileType : int { kNone = 0, kJpeg = 1, kBmp = 2, kEmf = 3, kWmf = 4 };
    static constexpr int kJpegQuality = 100;
    // The most pixels an off-screen picture may have.
    static constexpr int64_t kMaxPixels = int64_t(1) << 28;

    // A window that draws itself through OnDraw at any painter size.
    explicit CPictureExporter(QBX_View *view);
    // A results window, which also draws for metafiles in its own way.
    explicit CPictureExporter(CLumiscopeView *view);
    virtual ~CPictureExporter();

    void SetSettingsKey(const QString &key) { m_settingsKey = key; }
    // Reads the remembered size and type; values that are missing or not whole numbers keep
    // the defaults.
    void LoadSettings();
    // Writes them, "itype" first; the others only when it was written.
    void SaveSettings() const;
    // Runs the Save dialog; the file type (1 to 4), or 0 when nothing is to be exported.
    int ChooseFile();
    // Renders and writes the chosen type; false (with GetError) when nothing was written.
    bool Export();
    bool WriteJpeg();
    bool WriteBmp();
    bool WriteEmf();
    bool WriteWmf();
    QString GetError() const { return m_error; }

    // The picture's size in pixels: the window's, scaled.
    QSize PictureSize() const;
    // How many picture pixels a window pixel becomes: the factor, or the smaller scale of a pixel
    // size (at least 1).
    double PixelRatio() const;
    // The size the view lays its drawing out in: the picture's size over the pixel ratio.
    QSize DrawingSize() const;
    // The view drawn off screen at the scaled window size, on the background colour, its texts,
    // legend and line widths enlarged by the pixel ratio.
    QImage RenderPicture();
    // The view drawn into an enhanced metafile at the window's size.
    QByteArray RenderMetafile();

    QBX_View *m_pView;
    // Switched on around the drawing into a metafile (may be empty).
    std::function<void(bool)> m_metafileOutput;
    uint32_t m_background = 0xFFFFFF;
    QString m_path;
    int m_fileType = kNone;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
    int m_sizeMode = 0;
    int m_factor = 1;
    int m_width = 640;
    int m_height = 480;
    QString m_settingsKey;

private:
    QString m_error;
};

// The export command: dialog, remembered settings, the window's transform enlarged for the
// picture and set back afterwards. Failures are reported in a message.
void ExportViewPicture(CLumiscopeView &view);
// The export command of a window laid out afresh for any size (the chart windows): dialog,
// picture, remembered settings. Failures are reported in a message.
void ExportWindowPicture(QBX_View &view);
