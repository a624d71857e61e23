/*
 * Compresses rows of 8-bit RGB pixels into an in-memory JPEG with libjpeg, converting any QImage
 * to such rows first. A libjpeg error callback must not return: JpegErrors keeps a jump buffer and
 * message buffer beside libjpeg's error manager, so OnJpegError formats the message and jumps back
 * to the setjmp in EncodeJpegRgb.
 */
#include "platform/jpeg/jpeg_encoder.h"

#include <QImage>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace platform {

namespace {

// manager is the first member: libjpeg passes OnJpegError only a pointer to it, and the cast back
// relies on both having the same address.
struct JpegErrors
{
    jpeg_error_mgr manager {};
    std::jmp_buf jump {};
    char message[JMSG_LENGTH_MAX] = {};
};

void OnJpegError(j_common_ptr info)
{
    auto *errors = reinterpret_cast<JpegErrors *>(info->err);
    (*info->err->format_message)(info, errors->message);
    // Jumping away takes the place of libjpeg's default error_exit, which ends the program.
    std::longjmp(errors->jump, 1);
}

// Warnings are not errors; the library's default prints them.
void OnJpegMessage(j_common_ptr) { }

} // namespace

QByteArray EncodeJpegRgb(const unsigned char *rows, int width, int height, int stride, int quality,
                         QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return QByteArray();
    };
    if (!rows || width <= 0 || height <= 0 || stride < 3 * width || quality < 0 || quality > 100)
        return fail(QStringLiteral("Invalid input data"));
    if (width > kMaxJpegDimension || height > kMaxJpegDimension)
        return fail(QStringLiteral("Picture too large for JPEG (at most %1 pixels a side)")
                        .arg(kMaxJpegDimension));

    jpeg_compress_struct info {};
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = OnJpegError;
    errors.manager.output_message = OnJpegMessage;
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    // A second return here comes through OnJpegError: the compressor is destroyed and libjpeg's
    // message returned.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return fail(QString::fromLocal8Bit(errors.message));
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // TRUE forces baseline quantization tables, limited to 8-bit values, so any baseline decoder
    // can read the result.
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg wants a non-const row but only reads it. Rows lie stride bytes apart: scanline 2
        // at stride 304 starts at byte 608.
        JSAMPROW row = const_cast<JSAMPROW>(rows + std::size_t(info.next_scanline) * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    if (error)
        error->clear();
    return bytes;
}

QByteArray EncodeJpeg(const QImage &source, int quality, QString *error)
{
    if (source.isNull()) {
        if (error)
            *error = QStringLiteral("Invalid input data");
        return {};
    }
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    return EncodeJpegRgb(image.constBits(), image.width(), image.height(),
                         int(image.bytesPerLine()), quality, error);
}

} // namespace platform
