/*
 * Appends numbers, bools, texts and vectors to a string as debug text, with the vector overloads
 * passing each component to the float one.
 */
#include "App/Config/Codec.h"

namespace cfg {

void AppendValue(std::string& s, std::int32_t v) { s += std::to_string(v); }
void AppendValue(std::string& s, std::int64_t v) { s += std::to_string(v); }

void AppendValue(std::string& s, float v) {
  char buf[32];
  // Gives the shortest text that reads back as the same float; no terminator is written, so the
  // append stops at res.ptr.
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  s.append(buf, res.ptr);
}

void AppendValue(std::string& s, bool v) { s += v ? "True" : "False"; }
void AppendValue(std::string& s, const std::string& v) { s += v; }

void AppendValue(std::string& s, const Vector2& v) {
  s += '(';
  AppendValue(s, v.x);
  s += ", ";
  AppendValue(s, v.y);
  s += ')';
}

void AppendValue(std::string& s, const Vector3& v) {
  s += '(';
  AppendValue(s, v.x);
  s += ", ";
  AppendValue(s, v.y);
  s += ", ";
  AppendValue(s, v.z);
  s += ')';
}

}  // namespace cfg
