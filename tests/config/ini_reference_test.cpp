// Reference inputs for the ini reader, of the kinds small ini readers are
// usually checked with, each with the dump of handler calls it must give.
//
// Where this reader's rules differ from what many such readers do, on
// purpose, for compatibility with the files the transmitter already has:
// - A comment inside a line starts only at a ';' preceded by white space;
//   '#' starts a comment only at the start of a line, and a ';' right at
//   the start of a value ("name = ;x") belongs to the value.
// - Lines are read 199 characters at a time: a longer line is split into
//   several lines, each with its own number; there is no overflow error.
// - '=' takes precedence over ':' anywhere in the line; ':' is the
//   separator only in a line without '='.
// - Section names are taken exactly between the brackets (no trimming)
//   and cut to 49 characters; text after ']' is ignored.
// - No multi-line values, quoting or escapes; duplicate keys and sections
//   are all handed on in file order.
// - The result is the number of the first line in error, later errors do
//   not change it, and a handler's -1 stops the parse at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "config/ini.h"

namespace {

// The handler refuses names starting "reject" and stops at "stop".
int dump_line(void* user, const char* section, const char* name, const char* value)
{
    std::string& out = *static_cast<std::string*>(user);
    out += std::string("[") + section + "] " + name + "=" + value + "\n";
    if (strncmp(name, "reject", 6) == 0)
        return 0;
    if (strncmp(name, "stop", 4) == 0)
        return -1;
    return 1;
}

std::string dump(const std::string& text)
{
    std::string out;
    std::string copy = text;
    FILE* f = fmemopen(copy.data(), copy.size(), "r");
    if (!f)
        return "fmemopen failed";
    const int result = ini_parse_file(f, dump_line, &out);
    fclose(f);
    return out + "-> " + std::to_string(result) + "\n";
}

struct Reference {
    const char* what;
    std::string input;
    std::string expected;
};

}  // namespace

TEST(IniReference, Dumps)
{
    const std::string v195(195, 'v');
    const std::string s60(60, 'S');
    const std::string n60(60, 'n');
    const Reference refs[] = {
        {"normal file",
         "; This is an ini file\n"
         "# so is this\n"
         "\n"
         "[section1]\n"
         "one=This is a test  ; with a comment\n"
         "two = 1234\n"
         "; comment\n"
         "[ section 2 ]\n"
         "happy  =  4\n"
         "sad =\n"
         "   indented = yes\n"
         "[section3] trailing text\n"
         "colon: value\n",
         "[section1] one=This is a test\n"
         "[section1] two=1234\n"
         "[ section 2 ] happy=4\n"
         "[ section 2 ] sad=\n"
         "[ section 2 ] indented=yes\n"
         "[section3] colon=value\n"
         "-> 0\n"},
        {"broken section headers",
         "[section1]\n"
         "name1=value1\n"
         "[section2\n"
         "[section3   ; comment ]\n"
         "name2=value2\n",
         "[section1] name1=value1\n"
         "[section1] name2=value2\n"
         "-> 3\n"},
        {"missing separators",
         "This is an error\n"
         "[s]\n"
         "key = value\n"
         "also an error\n"
         "x ; y = z\n",
         "[s] key=value\n"
         "-> 1\n"},
        {"separators",
         "[c]\n"
         "a:b=c\n"
         "url: http://host:80/path\n"
         "k = v:w\n"
         "=no name\n"
         "a=b=c\n",
         "[c] a:b=c\n"
         "[c] url=http://host:80/path\n"
         "[c] k=v:w\n"
         "[c] =no name\n"
         "[c] a=b=c\n"
         "-> 0\n"},
        {"inline comments",
         "[i]\n"
         "a = b ; comment\n"
         "b = c;not a comment\n"
         "c = d\t;after a tab\n"
         "d =   ; value, not comment\n"
         "e=;x\n"
         "f = g # not a comment\n"
         "g = \"quoted ; cut\"\n"
         "  ; indented comment\n"
         "  # indented hash comment\n",
         "[i] a=b\n"
         "[i] b=c;not a comment\n"
         "[i] c=d\n"
         "[i] d=; value, not comment\n"
         "[i] e=;x\n"
         "[i] f=g # not a comment\n"
         "[i] g=\"quoted\n"
         "-> 0\n"},
        {"byte-order mark only on line 1",
         "\xEF\xBB\xBF[bom]\n"
         "name=1\n"
         "\xEF\xBB\xBFkey=2\n",
         "[bom] name=1\n"
         "[bom] \xEF\xBB\xBFkey=2\n"
         "-> 0\n"},
        {"byte-order mark before a comment",
         "\xEF\xBB\xBF; comment\nk=v\n",
         "[] k=v\n"
         "-> 0\n"},
        {"lines before any section",
         "first = 1\n"
         "[a]\n"
         "second = 2\n",
         "[] first=1\n"
         "[a] second=2\n"
         "-> 0\n"},
        {"duplicates in file order",
         "[d]\nk=1\nk=2\n[e]\nk=3\n[d]\nk=4\n",
         "[d] k=1\n[d] k=2\n[e] k=3\n[d] k=4\n-> 0\n"},
        {"white space around names and values, CRLF",
         "[w]\r\n"
         "  \t name with spaces \t =  \t value with  spaces \t \r\n"
         "\tk\t:\tv\t\r\n",
         "[w] name with spaces=value with  spaces\n"
         "[w] k=v\n"
         "-> 0\n"},
        {"odd section headers",
         "[]\nk=1\n[a;b]\nk=2\n[a]b]\nk=3\n[a ;b]\nk=4\n",
         "[] k=1\n[a;b] k=2\n[a] k=3\n[a] k=4\n-> 7\n"},
        {"long section and key names",
         "[" + s60 + "]\n" + n60 + "=1\n",
         "[" + s60.substr(0, 49) + "] " + n60 + "=1\n-> 0\n"},
        {"a 250-character line is two lines",
         "[l]\nkey=" + v195 + std::string(51, 'w') + "\nafter\n",
         "[l] key=" + v195 + "\n-> 3\n"},
        {"a 199-character line leaves its newline as an empty line",
         "[l]\nkey=" + v195 + "\nbad\n",
         "[l] key=" + v195 + "\n-> 4\n"},
        {"handler refusals: first error line counts",
         "[h]\nok=1\nreject=2\nok=3\nreject=4\n",
         "[h] ok=1\n[h] reject=2\n[h] ok=3\n[h] reject=4\n-> 3\n"},
        {"handler stop ends the parse",
         "[h]\nok=1\nstop=2\nok=3\n",
         "[h] ok=1\n[h] stop=2\n-> 3\n"},
        {"stop after an earlier error keeps the earlier line",
         "[h]\nno separator\nstop=1\nok=2\n",
         "[h] stop=1\n-> 2\n"},
        {"empty file", "", "-> 0\n"},
        {"only comments and blank lines", "\n   \n; c\n# d\n\t\n", "-> 0\n"},
        {"last line without newline", "[e]\nk=v", "[e] k=v\n-> 0\n"},
    };
    for (const Reference& r : refs)
        EXPECT_EQ(dump(r.input), r.expected) << r.what;
}
