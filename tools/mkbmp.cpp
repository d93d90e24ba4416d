// Builds a 16-bit BMP (red-green-blue 5-6-5 bit fields, rows bottom-up)
// from an ASCII-art picture.
//
//   mkbmp SOURCE.txt OUTPUT.bmp
//
// Every non-comment line is one pixel row, top row first: '#' is a dark
// pixel (black), '.' a light one (white). All rows have the same length.
// Lines starting with ';' are comments.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& where, const std::string& what)
{
    fprintf(stderr, "mkbmp: %s: %s\n", where.c_str(), what.c_str());
    exit(1);
}

void put(std::vector<unsigned char>& out, unsigned v, int bytes)
{
    for (int i = 0; i < bytes; i++)
        out.push_back((v >> (8 * i)) & 0xFF);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: mkbmp SOURCE.txt OUTPUT.bmp\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in)
        fail(argv[1], "cannot open");
    std::vector<std::string> rows;
    std::string line;
    int lineno = 0;
    while (std::getline(in, line)) {
        lineno++;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        std::string where = std::string(argv[1]) + ":" + std::to_string(lineno);
        if (line.find_first_not_of("#.") != std::string::npos)
            fail(where, "rows hold only '#' and '.'");
        if (!rows.empty() && line.size() != rows[0].size())
            fail(where, "rows differ in width");
        rows.push_back(line);
    }
    if (rows.empty())
        fail(argv[1], "no picture");
    const unsigned width = (unsigned)rows[0].size(), height = (unsigned)rows.size();
    const unsigned header = 14 + 108;  // file header and a V4 info header holding the masks
    const unsigned row_bytes = width * 2 + (width & 1 ? 2 : 0);
    std::vector<unsigned char> out;
    out.push_back('B');
    out.push_back('M');
    put(out, header + row_bytes * height, 4);
    put(out, 0, 4);
    put(out, header, 4);
    put(out, 108, 4);
    put(out, width, 4);
    put(out, height, 4);
    put(out, 1, 2);   // planes
    put(out, 16, 2);  // bits per pixel
    put(out, 3, 4);   // bit fields
    put(out, row_bytes * height, 4);
    put(out, 2835, 4);  // 72 dpi
    put(out, 2835, 4);
    put(out, 0, 4);
    put(out, 0, 4);
    put(out, 0xF800, 4);
    put(out, 0x07E0, 4);
    put(out, 0x001F, 4);
    put(out, 0, 4);  // no alpha
    put(out, 0, 4);  // calibrated RGB, no end points or gamma
    while (out.size() < header)
        out.push_back(0);
    for (unsigned r = height; r-- > 0;) {
        for (char c : rows[r])
            put(out, c == '#' ? 0x0000 : 0xFFFF, 2);
        if (width & 1)
            put(out, 0, 2);
    }
    FILE* fh = fopen(argv[2], "wb");
    if (!fh || fwrite(out.data(), 1, out.size(), fh) != out.size() || fclose(fh) != 0)
        fail(argv[2], "cannot write");
    return 0;
}
