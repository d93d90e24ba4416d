/*
 * Runs the ini reader on short texts held in memory and compares the handler calls and the
 * returned number with what each text should give. parse() wraps a text in a stream and passes
 * record() as the handler; record() stores each call in the Recorder that travels through the user
 * pointer. The same Recorder can prescribe the answer to a chosen call, which is how refusals and
 * stops are produced. A result of 0 means no error, a positive one is the first line in error, and
 * -1 from the functions that take a path means the file could not be opened. The string helpers
 * are tested directly.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "config/ini.h"
#include "config/language.h"

namespace {

// Holds copies of the three strings, so a recorded call stays valid after the reader has moved on
// to the next line.
struct Call {
    std::string section, name, value;
    bool operator==(const Call&) const = default;
};

// gtest uses this to print calls when a comparison fails. The quotes make leading and trailing
// spaces visible, and the operator has to stay in the namespace of Call to be found.
std::ostream& operator<<(std::ostream& os, const Call& c)
{
    return os << "[" << c.section << "] '" << c.name << "' = '" << c.value << "'";
}

struct Recorder {
    std::vector<Call> calls;
    // Result for the handler call with this index (from 0); 1 otherwise.
    std::vector<std::pair<size_t, int>> results;
};

// Looks up the answer by call index, not by line number: comments, blank lines and section headers
// produce no call and so use up no index. A call without an entry is accepted with 1.
int record(void* user, const char* section, const char* name, const char* value)
{
    Recorder* r = static_cast<Recorder*>(user);
    // Taken before the push, so the first call has index 0.
    size_t idx = r->calls.size();
    r->calls.push_back({section, name, value});
    for (auto [i, res] : r->results)
        if (i == idx)
            return res;
    return 1;
}

struct Parsed {
    int result;
    std::vector<Call> calls;
};

Parsed parse(const std::string& text, std::vector<std::pair<size_t, int>> results = {})
{
    Recorder r;
    r.results = std::move(results);
    std::string copy = text;  // fmemopen wants a writable buffer
    FILE* f = fmemopen(copy.data(), copy.size(), "r");
    if (!f)
        ADD_FAILURE() << "fmemopen failed";
    // No test expects -2, so a stream that could not be opened cannot pass for a parser result.
    int result = f ? ini_parse_file(f, record, &r) : -2;
    if (f)
        fclose(f);
    return {result, r.calls};
}

TEST(IniReader, LinesToHandlerCalls)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<Call> calls;
    } cases[] = {
        {"plain key before any section", "a=b\n", {{"", "a", "b"}}},
        {"spaces around name and value", "  name  =  value  \n", {{"", "name", "value"}}},
        {"comment after white space", "name = value ; comment\n", {{"", "name", "value"}}},
        {"semicolon without white space stays", "name=value;comment\n", {{"", "name", "value;comment"}}},
        {"semicolon opening the value stays", "name=;x\nname = ;x\n",
         {{"", "name", ";x"}, {"", "name", ";x"}}},
        {"tab before the comment", "k=v\t;c\n", {{"", "k", "v"}}},
        {"equals wins over colon", "a:b=c\n", {{"", "a:b", "c"}}},
        {"colon separator", "a:b\n", {{"", "a", "b"}}},
        {"colon with spaces", "key : some value\n", {{"", "key", "some value"}}},
        {"empty value", "k=\n", {{"", "k", ""}}},
        {"quotes are data", "k=\"x y\"\n", {{"", "k", "\"x y\""}}},
        {"comments and blank lines", "; one\n# two\n\n   \n  ; three\n", {}},
        {"section with spaces kept", "[ radio ]\nk=v\n", {{" radio ", "k", "v"}}},
        {"text after the header ignored", "[radio] trailing\nk=v\n", {{"radio", "k", "v"}}},
        {"case kept", "[Radio]\nKey=Value\n", {{"Radio", "Key", "Value"}}},
        {"CRLF line ends", "[s]\r\nk=v\r\n", {{"s", "k", "v"}}},
        {"last line without newline", "[s]\nk=v", {{"s", "k", "v"}}},
        {"byte-order mark on line 1", "\xEF\xBB\xBF[s]\nk=v\n", {{"s", "k", "v"}}},
        {"byte-order mark on a later line stays", "[s]\n\xEF\xBB\xBFk=v\n", {{"s", "\xEF\xBB\xBFk", "v"}}},
        {"sections switch", "a=1\n[one]\nb=2\n[two]\nc=3\n",
         {{"", "a", "1"}, {"one", "b", "2"}, {"two", "c", "3"}}},
    };
    // Every row here must parse without error; texts with a bad line belong in
    // FirstErrorLineIsReturned, which has a result column.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Parsed p = parse(c.text);
        EXPECT_EQ(p.result, 0);
        EXPECT_EQ(p.calls, c.calls);
    }
}

TEST(IniReader, FirstErrorLineIsReturned)
{
    struct Case {
        const char* what;
        std::string text;
        int result;
        size_t calls;
    } cases[] = {
        {"header without bracket", "[s\nk=v\n", 1, 1},
        {"bracket behind a comment", "a=1\n[s ;]\nk=v\n", 2, 2},
        {"no separator", "a=1\nb=2\njustaword\nc=3\nnothing\n", 3, 3},
        {"separator only after a comment", "a ;=b\n", 1, 0},
        {"empty file", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Parsed p = parse(c.text);
        EXPECT_EQ(p.result, c.result);
        EXPECT_EQ(p.calls.size(), c.calls);
    }
}

TEST(IniReader, HandlerResults)
{
    const std::string ten = "l1=1\nl2=2\nl3=3\nl4=4\nl5=5\nl6=6\nl7=7\nl8=8\nl9=9\nl10=10\n";
    // A refused line is an error but the parse goes on.
    Parsed refused = parse(ten, {{4, 0}, {6, 0}});
    EXPECT_EQ(refused.result, 5);
    EXPECT_EQ(refused.calls.size(), 10u);
    // -1 stops after that line.
    Parsed stopped = parse(ten, {{2, -1}});
    EXPECT_EQ(stopped.result, 3);
    EXPECT_EQ(stopped.calls.size(), 3u);
    // An earlier error is kept when a later line stops.
    Parsed both = parse(ten, {{0, 0}, {2, -1}});
    EXPECT_EQ(both.result, 1);
    EXPECT_EQ(both.calls.size(), 3u);
    // Any result other than 1 is an error.
    EXPECT_EQ(parse(ten, {{1, 2}}).result, 2);
}

TEST(IniReader, LongLinesAndNames)
{
    // A 250-character line is read as 199 and then 51 characters, each
    // counted as a line of its own.
    const std::string first = "k=" + std::string(197, 'v');
    // The first part is 2 + 197 = 199 characters and this one 2 + 49 = 51. It begins with its own
    // "a=", so the split shows up as a second call.
    const std::string rest = "a=" + std::string(49, 'w');
    ASSERT_EQ((first + rest).size(), 250u);
    Parsed p = parse(first + rest + "\nbad\n");
    EXPECT_EQ(p.calls, (std::vector<Call>{{"", "k", std::string(197, 'v')}, {"", "a", std::string(49, 'w')}}));
    EXPECT_EQ(p.result, 3);
    // A continuation without a separator is an error line of its own.
    EXPECT_EQ(parse("k=" + std::string(248, 'v') + "\n").result, 2);

    Parsed section = parse("[" + std::string(60, 's') + "]\nk=v\n");
    // An assertion and not an expectation, because calls[0] must not be read from an empty list.
    ASSERT_EQ(section.calls.size(), 1u);
    EXPECT_EQ(section.calls[0].section, std::string(49, 's'));

    // A name longer than the previous-name copy still reaches the handler whole.
    Parsed name = parse(std::string(120, 'n') + "=v\n");
    ASSERT_EQ(name.calls.size(), 1u);
    EXPECT_EQ(name.calls[0].name, std::string(120, 'n'));
}

TEST(IniReader, StringRoutines)
{
    // rstrip shortens the string it is given, so it gets writable arrays; lskip only returns a
    // later position in its argument.
    char s1[] = "  text \t\r\n";
    EXPECT_STREQ(rstrip(s1), "  text");
    char s2[] = " \t ";
    EXPECT_STREQ(rstrip(s2), "");
    char s3[] = "";
    EXPECT_STREQ(rstrip(s3), "");
    EXPECT_STREQ(lskip(" \t x y "), "x y ");
    EXPECT_STREQ(lskip("   "), "");
    EXPECT_STREQ(find_char_or_comment("ab=cd", '='), "=cd");
    EXPECT_STREQ(find_char_or_comment("ab ;c=d", '='), ";c=d");
    // A semicolon opens a comment only after white space. Here nothing precedes it, so the search
    // runs on to the '='.
    EXPECT_STREQ(find_char_or_comment(";c=d", '='), "=d");
    // Without a match the result points at the terminating zero and is not null, so it can be read
    // without a check.
    EXPECT_STREQ(find_char_or_comment("abc", '='), "");
    // Searching for '\0' finds only comments: the first semicolon follows a letter and is passed
    // over, the second follows a space.
    EXPECT_STREQ(find_char_or_comment("a;b ;c", '\0'), ";c");
    // Bytes above 0x7F are not white space to the reader.
    EXPECT_STREQ(find_char_or_comment("\xA0;x", '\0'), "");
}

TEST(IniReader, FilesByName)
{
    Recorder r;
    EXPECT_EQ(ini_parse("no/such/file.ini", record, &r), -1);
    EXPECT_EQ(CONFIG_IniParse("no/such/file.ini", record, &r), -1);
    EXPECT_TRUE(r.calls.empty());

    const std::string dir = ::testing::TempDir() + "ini_test_" +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/t.ini";
    FILE* f = fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("[s]\nk=v\nbroken\n", f);
    fclose(f);
    // The last line has no separator, so the result is its number, 3. The Recorder is still empty
    // from the two failed opens, which makes k=v the only call in it.
    EXPECT_EQ(CONFIG_IniParse(path.c_str(), record, &r), 3);
    EXPECT_EQ(r.calls, (std::vector<Call>{{"s", "k", "v"}}));
    std::filesystem::remove_all(dir);
}

}  // namespace
