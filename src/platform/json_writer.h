#pragma once
// A small JSON writer for the program's dumps (race state, screen cells): it keeps commas and
// two-space indentation right and writes every key on its own line, so a dump diffs line by line.
// Texts given to it are Windows-1252 and written as UTF-8.

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"

namespace lumatafel {

class JsonWriter {
 public:
  std::string out;

  void BeginObject(const char* key = nullptr) { Open(key, '{'); }
  void EndObject() { Close('}'); }
  void BeginArray(const char* key = nullptr) { Open(key, '['); }
  void EndArray() { Close(']'); }

  void Value(const char* key, const std::string& ansi) {
    Key(key);
    String(ansi);
  }
  void Value(const char* key, const char* ansi) { Value(key, std::string(ansi)); }
  void Value(const char* key, long long n) {
    Key(key);
    out += std::to_string(n);
  }
  void Value(const char* key, int n) { Value(key, (long long)n); }
  void Value(const char* key, bool b) {
    Key(key);
    out += b ? "true" : "false";
  }
  void Value(const char* key, double d) {
    Key(key);
    Number(d);
  }
  /// A text that is UTF-8 already (a file path).
  void Utf8Value(const char* key, std::string_view utf8) {
    Key(key);
    Utf8String(utf8);
  }
  void Null(const char* key) {
    Key(key);
    out += "null";
  }
  void Number(double d) {
    if (!std::isfinite(d)) {
      out += "null";
      return;
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", d);
    out += buffer;
  }
  void Item(long long n) {
    Key(nullptr);
    out += std::to_string(n);
  }
  void ItemNumber(double d) {
    Key(nullptr);
    Number(d);
  }
  void ItemString(const std::string& ansi) {
    Key(nullptr);
    String(ansi);
  }
  // Short arrays of numbers on one line.
  template <typename T>
  void InlineArray(const char* key, const T& values, size_t from, size_t to) {
    Key(key);
    out += '[';
    for (size_t i = from; i < to && i < values.size(); ++i) {
      if (i > from) out += ", ";
      out += std::to_string((long long)values[i]);
    }
    out += ']';
  }

 private:
  void Open(const char* key, char bracket) {
    Key(key);
    out += bracket;
    m_first.push_back(true);
  }
  void Close(char bracket) {
    const bool empty = m_first.back();
    m_first.pop_back();
    if (!empty) Newline();
    out += bracket;
  }
  void Key(const char* key) {
    if (!m_first.empty()) {
      if (!m_first.back()) out += ',';
      m_first.back() = false;
      Newline();
    }
    if (key) {
      String(key);
      out += ": ";
    }
  }
  void Newline() {
    out += '\n';
    out.append(m_first.size() * 2, ' ');
  }
  void String(const std::string& ansi) { Utf8String(AnsiToUtf8(ansi)); }
  void Utf8String(std::string_view utf8) {
    out += '"';
    for (char c : utf8) {
      const auto u = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        out += '\\';
        out += c;
      } else if (u < 0x20) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", u);
        out += escape;
      } else {
        out += c;
      }
    }
    out += '"';
  }
  std::vector<bool> m_first;
};

}  // namespace lumatafel
