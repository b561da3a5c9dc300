/*
 * Checks ParseCommandLine through a helper that puts a program name in front of the test
 * arguments. Switches are accepted in slash and double-dash forms. Options take their value either
 * as the next argument or after "=". Every bad argument is reported once, by name, without
 * stopping the rest of the line. HelpText is checked to mention every option form.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace lumatafel {
namespace {

// argv[0] is the program name, so cases list only their own arguments. The vector holds the
// pointers for the duration of the call.
CommandLine Parse(std::initializer_list<const char*> args) {
  std::vector<const char*> argv{"lumatafel"};
  argv.insert(argv.end(), args.begin(), args.end());
  return ParseCommandLine(int(argv.size()), argv.data());
}

TEST(CommandLine, Switches) {
  struct Case {
    std::initializer_list<const char*> args;
    bool noCp, monitorMenu, diagnostic, help;
    // Index 0 to 4 stand for GA1 to GA5. listPorts and noScreens have defaults, so rows that do
    // not use them can leave them out.
    std::array<bool, 5> slots;
    bool listPorts = false;
    bool noScreens = false;
  };
  // Slash forms are taken in any case, as /NoCP, /nocp and /Mm show. The double-dash forms here
  // are lower case; "--NOCP" is an error further down.
  const Case cases[] = {
      {{}, false, false, false, false, {}},
      {{"/NoCP"}, true, false, false, false, {}},
      {{"/nocp", "/mm"}, true, true, false, false, {}},
      {{"/NOCP", "/Mm", "/ga1", "/GA5"}, true, true, false, false, {true, false, false, false, true}},
      {{"--nocp", "--mm", "--ga3"}, true, true, false, false, {false, false, true, false, false}},
      {{"--diagnostic"}, false, false, true, false, {}},
      {{"--help"}, false, false, false, true, {}},
      {{"-h", "/GA2"}, false, false, false, true, {false, true, false, false, false}},
      {{"--list-ports", "--nocp"}, true, false, false, false, {}, true},
      {{"--no-screens", "--ga2"}, false, false, false, false, {false, true, false, false, false}, false, true},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const char* a : c.args) trace += std::string(a) + " ";
    SCOPED_TRACE(trace);
    const CommandLine line = Parse(c.args);
    // The streamed front() runs only when the expectation fails, that is when `errors` has at
    // least one entry.
    EXPECT_TRUE(line.errors.empty()) << line.errors.front();
    EXPECT_EQ(line.noCp, c.noCp);
    EXPECT_EQ(line.monitorMenu, c.monitorMenu);
    EXPECT_EQ(line.diagnostic, c.diagnostic);
    EXPECT_EQ(line.help, c.help);
    EXPECT_EQ(line.offerBigDisplaySlot, c.slots);
    EXPECT_EQ(line.listPorts, c.listPorts);
    EXPECT_EQ(line.noScreens, c.noScreens);
  }
}

TEST(CommandLine, OptionsWithValues) {
  const CommandLine a = Parse({"--home", "/srv/lt", "--config=/srv/cfg", "--ip", "127.0.0.1", "/MM"});
  EXPECT_TRUE(a.errors.empty());
  EXPECT_EQ(a.home, "/srv/lt");
  EXPECT_EQ(a.config, "/srv/cfg");
  EXPECT_EQ(a.ip, "127.0.0.1");
  EXPECT_TRUE(a.monitorMenu);

  // "--home=/a=b" splits at the first "=", keeping "/a=b" as the value. An option never given
  // leaves its optional empty.
  const CommandLine b = Parse({"--home=/a=b", "--ip=127.0.0.2", "--replay", "day.log", "--cells-json", "s.json"});
  EXPECT_TRUE(b.errors.empty());
  EXPECT_EQ(b.home, "/a=b");
  EXPECT_EQ(b.ip, "127.0.0.2");
  EXPECT_EQ(b.replay, "day.log");
  EXPECT_EQ(b.cellsJson, "s.json");
  EXPECT_FALSE(b.config.has_value());
}

TEST(CommandLine, ErrorsNameTheArgument) {
  struct Case {
    std::initializer_list<const char*> args;
    const char* mentioned;
  };
  // Refused in turn: slot numbers outside 1 to 5, an unknown switch, a bare word, "--home" with no
  // value after it, an empty value after "=", and a value on a plain switch. The error names the
  // option without its "=" part.
  const Case cases[] = {
      {{"/GA6"}, "/GA6"},     {{"/GA0"}, "/GA0"},           {{"/X"}, "/X"},           {{"--ga6"}, "--ga6"},
      {{"--NOCP"}, "--NOCP"}, {{"--verbose"}, "--verbose"}, {{"-x"}, "-x"},           {{"datei.log"}, "datei.log"},
      {{"--home"}, "--home"}, {{"--config="}, "--config"},  {{"--nocp=1"}, "--nocp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mentioned);
    const CommandLine line = Parse(c.args);
    ASSERT_EQ(line.errors.size(), 1u);
    EXPECT_NE(line.errors[0].find(c.mentioned), std::string::npos) << line.errors[0];
    EXPECT_FALSE(line.noCp);
  }
  // The rest of the line is still read.
  const CommandLine mixed = Parse({"--bogus", "/NoCP", "--home", "/srv/lt"});
  EXPECT_EQ(mixed.errors.size(), 1u);
  EXPECT_TRUE(mixed.noCp);
  EXPECT_EQ(mixed.home, "/srv/lt");
}

TEST(CommandLine, HelpListsEveryOption) {
  const std::string help = HelpText();
  // Slash and dash forms are both listed, and the first and last slot switches stand for the rest.
  for (const char* option :
       {"--home", "--config", "--ip", "--replay", "--cells-json", "--nocp", "/NoCP", "--mm", "/MM", "--ga1", "--ga5",
        "/GA1", "/GA5", "--diagnostic", "--list-ports", "--no-screens", "--help", "-h"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace lumatafel
