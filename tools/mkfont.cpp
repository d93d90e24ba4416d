// Builds a .fon bitmap font from an ASCII-art glyph source.
//
//   mkfont [--bold] [--scale N] SOURCE.txt OUTPUT.fon
//
// Source: "height H", then glyphs, each a line ": C" (C the character, or
// U+XXXX) and H rows of '#' (set) and '.' (clear), or ": C = D" to reuse
// the glyph of D. Lines starting with '#' between glyphs are comments.
// --bold widens every glyph by one column, smearing each set pixel to the
// right; --scale N repeats every row and column N times.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// Rows run from top to bottom and share one width of at least 1; main() checks this while reading,
// and later steps index the rows without checking again.
struct Glyph {
    std::vector<std::string> rows;  // '#' and '.'
};

// Does not return, so callers go on without an else branch and may use the values they have just
// checked.
[[noreturn]] void fail(const std::string& where, const std::string& what)
{
    fprintf(stderr, "mkfont: %s: %s\n", where.c_str(), what.c_str());
    exit(1);
}

// Accepts one printable ASCII character or "U+" and hex digits. *code may be written even when the
// result is false, so use it only after success.
bool parse_code(const std::string& s, unsigned* code)
{
    if (s.size() == 1) {
        *code = (unsigned char)s[0];
        return *code >= 0x20 && *code < 0x7F;
    }
    if (s.size() > 2 && s[0] == 'U' && s[1] == '+') {
        char* end;
        unsigned long v = strtoul(s.c_str() + 2, &end, 16);
        *code = (unsigned)v;
        // The end check refuses trailing characters, as in "U+41G". Codes must fit the 16-bit
        // range entries, and 0 is refused because a range 0,0 would equal the pair of zeros
        // written after the last range.
        return *end == '\0' && v > 0 && v <= 0xFFFF;
    }
    return false;
}

// Stripping '\r' lets sources with CRLF line ends through. A blank string gives an empty one.
std::string trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

Glyph embolden(const Glyph& g)
{
    Glyph out;
    for (const std::string& row : g.rows) {
        // The extra column gives a pixel in the last column room to smear: ".#" becomes ".##".
        std::string r(row.size() + 1, '.');
        for (size_t i = 0; i < row.size(); i++) {
            if (row[i] == '#')
                r[i] = r[i + 1] = '#';
        }
        out.rows.push_back(r);
    }
    return out;
}

// With n = 2 the row "#." becomes "##..", written twice.
Glyph scale(const Glyph& g, unsigned n)
{
    Glyph out;
    for (const std::string& row : g.rows) {
        std::string r;
        for (char c : row)
            r.append(n, c);
        for (unsigned i = 0; i < n; i++)
            out.rows.push_back(r);
    }
    return out;
}

// Low byte first: 0x0141 is stored as 41 01.
void put_u16(std::vector<unsigned char>& out, unsigned v)
{
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

}  // namespace

int main(int argc, char** argv)
{
    bool bold = false;
    unsigned factor = 1;
    std::vector<std::string> files;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--bold")
            bold = true;
        else if (a == "--scale" && i + 1 < argc)
            factor = (unsigned)atoi(argv[++i]);
        else
            files.push_back(a);
    }
    // atoi gives 0 for text that is not a number, and a negative number turns into a huge unsigned
    // one, so both are refused here.
    if (files.size() != 2 || factor < 1 || factor > 4) {
        fprintf(stderr, "usage: mkfont [--bold] [--scale N] SOURCE.txt OUTPUT.fon\n");
        return 2;
    }
    std::ifstream in(files[0]);
    if (!in)
        fail(files[0], "cannot open");

    unsigned height = 0;
    // Sorted by code, which both the range building and the order of the offset table depend on.
    std::map<unsigned, Glyph> glyphs;
    std::string line;
    int lineno = 0;
    while (std::getline(in, line)) {
        lineno++;
        std::string where = files[0] + ":" + std::to_string(lineno);
        std::string t = trim(line);
        // Glyph rows are read by the inner loop below, so a row beginning with '#' never gets here
        // to be taken for a comment.
        if (t.empty() || t[0] == '#')
            continue;
        if (t.rfind("height ", 0) == 0) {
            height = (unsigned)atoi(t.c_str() + 7);
            if (height < 1 || height > 32)
                fail(where, "height must be 1..32");
            continue;
        }
        if (t.rfind(": ", 0) != 0)
            fail(where, "expected a glyph header \": C\"");
        if (height == 0)
            fail(where, "glyph before \"height\"");
        // Trimming means a space cannot be given as a literal character; it has to be written as
        // U+0020.
        std::string glyph_name = trim(t.substr(2));
        unsigned code, alias;
        // The spaces are part of the separator, so ": =" still defines the glyph of '=' itself.
        size_t eq = glyph_name.find(" = ");
        if (eq != std::string::npos) {
            if (!parse_code(glyph_name.substr(0, eq), &code) || !parse_code(glyph_name.substr(eq + 3), &alias))
                fail(where, "bad character in alias \"" + glyph_name + "\"");
            if (!glyphs.count(alias))
                fail(where, "alias of a glyph not yet defined");
            if (glyphs.count(code))
                fail(where, "glyph defined twice");
            // A full copy, so bold and scaling are later applied once to each of the two glyphs.
            glyphs[code] = glyphs[alias];
            continue;
        }
        if (!parse_code(glyph_name, &code))
            fail(where, "bad character \"" + glyph_name + "\"");
        if (glyphs.count(code))
            fail(where, "glyph defined twice");
        Glyph g;
        for (unsigned r = 0; r < height; r++) {
            if (!std::getline(in, line))
                fail(where, "file ends inside a glyph");
            lineno++;
            std::string row = trim(line);
            if (row.empty() || row.find_first_not_of("#.") != std::string::npos)
                fail(files[0] + ":" + std::to_string(lineno), "glyph rows hold only '#' and '.'");
            if (r > 0 && row.size() != g.rows[0].size())
                fail(files[0] + ":" + std::to_string(lineno), "glyph rows differ in width");
            g.rows.push_back(row);
        }
        glyphs[code] = g;
    }
    if (glyphs.empty())
        fail(files[0], "no glyphs");

    // Bold comes before scaling so that the smear is scaled too: a 5-column glyph with --bold
    // --scale 2 becomes 12 columns wide, not 11.
    for (auto& [code, g] : glyphs) {
        if (bold)
            g = embolden(g);
        if (factor > 1)
            g = scale(g, factor);
    }
    // Kept in step with the scaled rows. At most 32 * 4 = 128, which still fits the single height
    // byte.
    height *= factor;
    // Rounds up to whole bytes: 8 rows need 1 byte per column, 9 rows need 2.
    const unsigned column_bytes = (height - 1) / 8 + 1;

    // Consecutive codes form one range.
    std::vector<std::pair<unsigned, unsigned>> ranges;
    // Codes 0x41, 0x42 and 0x44 give the ranges 0x41-0x42 and 0x44-0x44.
    for (const auto& [code, g] : glyphs) {
        if (!ranges.empty() && ranges.back().second + 1 == code)
            ranges.back().second = code;
        else
            ranges.push_back({code, code});
    }
    if (ranges.size() > 20)
        fail(files[0], "more than 20 character ranges");

    std::vector<unsigned char> out;
    out.push_back((unsigned char)height);
    for (const auto& [first, last] : ranges) {
        put_u16(out, first);
        put_u16(out, last);
    }
    put_u16(out, 0);
    put_u16(out, 0);
    // File position of the first glyph's data: what is written so far plus a 3-byte entry per
    // glyph and one closing entry. One range and two glyphs give 9 + 9 = 18.
    unsigned offset = (unsigned)out.size() + 3 * ((unsigned)glyphs.size() + 1);
    std::vector<unsigned char> data;
    for (const auto& [code, g] : glyphs) {
        unsigned width = (unsigned)g.rows[0].size();
        if (width * column_bytes > 80)
            fail(files[0], "glyph U+" + std::to_string(code) + " is larger than 80 bytes");
        // Written before the glyph's own columns are added, so data.size() is still where it
        // starts. Low byte first.
        for (unsigned offset_byte = 0; offset_byte < 3; offset_byte++)
            out.push_back((offset + data.size()) >> (8 * offset_byte) & 0xFF);
        for (unsigned col = 0; col < width; col++) {
            for (unsigned b = 0; b < column_bytes; b++) {
                unsigned char byte = 0;
                // Bit 0 is the topmost row of each byte. With a height of 10 the second byte uses
                // bits 0 and 1 and the rest stay clear.
                for (unsigned bit = 0; bit < 8 && b * 8 + bit < height; bit++) {
                    if (g.rows[b * 8 + bit][col] == '#')
                        byte |= (unsigned char)(1 << bit);
                }
                data.push_back(byte);
            }
        }
    }
    // The closing entry marks the end of the data, so the last glyph's size, like the others', is
    // the difference between two neighbouring entries.
    for (unsigned offset_byte = 0; offset_byte < 3; offset_byte++)
        out.push_back((offset + data.size()) >> (8 * offset_byte) & 0xFF);
    out.insert(out.end(), data.begin(), data.end());

    FILE* fh = fopen(files[1].c_str(), "wb");
    // fclose is checked as well, because buffered data may only reach the disk, and fail, at that
    // point.
    if (!fh || fwrite(out.data(), 1, out.size(), fh) != out.size() || fclose(fh) != 0)
        fail(files[1], "cannot write");
    return 0;
}
