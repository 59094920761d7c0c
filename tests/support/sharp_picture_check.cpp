// zv_sharp_picture_check SHOT.png SOURCE.png X Y WIDTH HEIGHT: whether the rectangle of SHOT is
// SOURCE (the game's 640 x 480 picture) scaled sharp. Prints what it found; status 0 when every
// pixel is right, 1 when one is wrong, 2 on bad arguments or unreadable files.
#include "tests/support/sharp_picture.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s SHOT.png SOURCE.png X Y WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    const zv::testing::RgbImage shot = zv::testing::read_png(argv[1]);
    const zv::testing::RgbImage source = zv::testing::read_png(argv[2]);
    if (shot.width == 0 || source.width != 640 || source.height != 480) {
        std::fprintf(stderr, "cannot read %s, or %s is not a 640 x 480 picture\n", argv[1],
                     argv[2]);
        return 2;
    }
    const int x = std::atoi(argv[3]);
    const int y = std::atoi(argv[4]);
    const int width = std::atoi(argv[5]);
    const int height = std::atoi(argv[6]);
    if (x < 0 || y < 0 || width < 640 || height < 480 || x + width > shot.width ||
        y + height > shot.height) {
        std::fprintf(stderr, "the rectangle %dx%d+%d+%d is not inside the %dx%d shot\n", width,
                     height, x, y, shot.width, shot.height);
        return 2;
    }
    const auto check = zv::testing::check_sharp_picture(shot, x, y, width, height, source);
    std::printf("pixels %ld wrong %ld mixed %ld%s%s\n", check.pixels, check.wrong, check.mixed,
                check.wrong > 0 ? " first: " : "", check.first.c_str());
    return check.wrong == 0 ? 0 : 1;
}
