/*
 * Writes a frame as an indexed-colour PNG through libpng: open the file, create the two libpng
 * structs, set header and palette, then write the rows from the top. The unique_ptr closes the
 * file on every return, while the libpng structs have to be destroyed by hand.
 */
#include "host/scripted/png_shot.hpp"

#include "host/palette.hpp"

#include <cstdio>
#include <memory>
#include <png.h>

namespace zv::host {

bool write_png_shot(const Frame& frame, const std::filesystem::path& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // No error handlers were given, so an error in the libpng calls below jumps back here with a
    // nonzero value.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, Frame::width, Frame::height, 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[palette.size()];
    for (std::size_t i = 0; i < palette.size(); ++i) {
        colours[i] = {palette[i].red, palette[i].green, palette[i].blue};
    }
    png_set_PLTE(png, info, colours, static_cast<int>(palette.size()));
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    for (int y = 0; y < Frame::height; ++y) {
        png_write_row(png, &frame.pixels[static_cast<std::size_t>(y * Frame::width)]);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Flushing brings out a failed write of the buffered tail, which the fclose in the deleter
    // would not report.
    return std::fflush(file.get()) == 0;
}

} // namespace zv::host
