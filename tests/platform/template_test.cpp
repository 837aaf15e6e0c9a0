#include "platform/template.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"

namespace {

struct TemplateCase {
  std::string templ;
  std::vector<TemplateValue> values;
  std::string expected;
};

void PrintTo(const TemplateCase& c, std::ostream* os) {
  *os << c.templ;
}

class TemplateTest : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(TemplateTest, FillsFields) {
  const TemplateCase& c = GetParam();
  EXPECT_EQ(FormatWithTemplate(c.templ, c.values), c.expected);
}

using V = std::vector<TemplateValue>;
using I = std::int64_t;

INSTANTIATE_TEST_SUITE_P(
    Templates, TemplateTest,
    ::testing::Values(
        TemplateCase{"####", V{I{12345}}, "%12345"}, TemplateCase{"####", V{I{0}}, "   0"},
        TemplateCase{"####", V{I{-5}}, "  -5"}, TemplateCase{"###", V{I{-100}}, "%-100"},
        TemplateCase{"###### ", V{I{123}}, "   123 "},
        TemplateCase{"######", V{I{1234567}}, "%1234567"},
        TemplateCase{"\\      \\", V{std::string("Off-Line")}, "Off-Line"},
        TemplateCase{"\\      \\", V{std::string("0123456789")}, "01234567"},
        TemplateCase{"\\          \\", V{std::string("A.ZIP")}, "A.ZIP       "},
        TemplateCase{"\\          \\ ", V{std::string("A.ZIP")}, "A.ZIP        "},
        TemplateCase{"│ ##.\\          \\ ##.\\          \\ │", V{I{5}, std::string("X.DOC")},
                     "│  5.X.DOC        "},
        TemplateCase{"    !     \\          \\  ########## \\      \\ \\   \\",
                     V{std::string("+x"), std::string("NAME.ZIP"), I{1234}, std::string("03/05/94"),
                       std::string("09:07")},
                     "    +     NAME.ZIP            1234 03/05/94 09:07"},
        TemplateCase{
            "\\      \\ \\          \\ ####### \\                                           \\",
            V{std::string(" On-Line"), std::string("FILE.ZIP"), I{4321}, std::string("Desc")},
            " On-Line FILE.ZIP        4321 Desc" + std::string(41, ' ')},
        TemplateCase{"                ░ TOT On  Line Files:#####  Kbytes:########## ░",
                     V{I{7}, I{1024}},
                     "                ░ TOT On  Line Files:    7  Kbytes:      1024 ░"},
        TemplateCase{"│   Area: \\    \\   │", V{}, "│   Area: "}));

}  // namespace
