#pragma once
// Fonts of a computer with "Arial" and "Verdana" installed; the font dialog answers from a script
// and records what it was opened on.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fonts.h"

namespace lumatafel::testing {

struct FakeFonts : FontCatalog {
  std::set<std::string> installed = {"Arial", "Verdana"};
  std::vector<std::string> answers;
  std::vector<std::string> askedWith;
  bool IsInstalled(std::string_view name) const override { return installed.count(std::string(name)) > 0; }
  std::string ChooseFont(std::string_view currentName) override {
    askedWith.emplace_back(currentName);
    if (answers.empty()) return {};
    std::string next = answers.front();
    answers.erase(answers.begin());
    return next;
  }
};

}  // namespace lumatafel::testing
