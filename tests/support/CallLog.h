// What a test double records of the calls it gets: one "Name(a,b)" line per call.
#pragma once
#include <string>
#include <vector>

namespace kvtest {

using SceneCallLog = std::vector<std::string>;

// "name(a,b,...)" of integer arguments; "name()" without.
template <class... A>
std::string CallText(const char* name, A... args) {
  std::string s = name;
  s += "(";
  const int values[] = {0, static_cast<int>(args)...};
  for (size_t i = 1; i < sizeof values / sizeof values[0]; ++i) s += (i > 1 ? "," : "") + std::to_string(values[i]);
  return s + ")";
}

}  // namespace kvtest
