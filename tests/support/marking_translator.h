#pragma once
// A language table that shows where a text came through the lookup: every text comes back in brackets
// with its section, "[Allgemein:Status:]". A text on screen without them passed no lookup.

#include <string>

#include "platform/translator.h"

namespace lumatafel::testing {

class MarkingTranslator : public Translator {
 public:
  std::string Translate(std::string_view section, const std::string& german) const override {
    return "[" + std::string(section) + ":" + german + "]";
  }
};

}  // namespace lumatafel::testing
