// F12 in the window: the LCD as a PNG at its on-screen size, in the folder
// the emulator was started from.
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <fcntl.h>

#include "target.h"
#include "panel.h"
#include "screenshot.h"

static char start_dir[PATH_MAX];

void EMU_RememberStartDir(void)
{
    // The file system's mount moves the working directory; the pictures
    // belong where the user started the program.
    if (!getcwd(start_dir, sizeof(start_dir)))
        start_dir[0] = '\0';
}

static bool write_png(FILE* f)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, IMAGE_WIDTH, IMAGE_HEIGHT, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < IMAGE_HEIGHT; y++)
        png_write_row(png, &gui.image[y * IMAGE_WIDTH * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

void EMU_Screenshot(void)
{
    char path[PATH_MAX + 32];
    for (unsigned n = 1; n < 100000; n++) {
        snprintf(path, sizeof(path), "%s%svelmora-%u.png", start_dir, start_dir[0] ? "/" : "", n);
        // Created only if new, so a picture already there is never replaced.
        int fd = open(path, O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            tfp_printf("screenshot: cannot write %s\n", path);
            return;
        }
        FILE* f = fdopen(fd, "wb");
        bool ok = f && write_png(f);
        if (f)
            ok = fclose(f) == 0 && ok;
        else
            close(fd);
        if (!ok) {
            unlink(path);
            tfp_printf("screenshot: cannot write %s\n", path);
            return;
        }
        tfp_printf("screenshot: velmora-%u.png\n", n);
        return;
    }
    tfp_printf("screenshot: no free name left\n");
}
