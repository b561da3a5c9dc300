#pragma once
// A settings folder whose writes fail while the test says so, as on a full disk or a read-only file.

#include <string>

#include "platform/settings_store.h"

namespace lumatafel::testing {

class RefusingStore : public FolderSettingsStore {
 public:
  using FolderSettingsStore::FolderSettingsStore;
  /// While set, every write fails with `why`.
  bool refuse = false;
  std::string why = "Datentr\xE4ger voll";

 protected:
  bool WriteText(std::string_view app, std::string_view section, std::string_view key, std::string_view value,
                 std::string* error) override {
    if (refuse) {
      if (error) *error = why;
      return false;
    }
    return FolderSettingsStore::WriteText(app, section, key, value, error);
  }
};

}  // namespace lumatafel::testing
