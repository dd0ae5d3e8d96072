// The braced key/value parser: the fuzzed file is the text (cut at its first zero byte);
// a failed parse leaves an empty table, a successful one at most 32 pairs whose values
// are found by their keys.
#include <string>
#include <vector>

#include "KeyValueParser.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  const std::string text(reinterpret_cast<const char*>(in.File()), in.FileSize());
  const int ok = JSon_Parse(text.c_str());
  const int count = Json_GetCount();
  if (ok != 0 && ok != 1) Fail("JSon_Parse gave %d", ok);
  if (!ok && count != 0) Fail("a failed parse left %d pairs", count);
  if (count < 0 || count > kJSonMaxPairs) Fail("%d pairs", count);
  for (int i = 0; i < 4 && !in.Exhausted(); ++i) {
    char key[kJSonKeySize + 4] = {};
    const int n = in.Range(0, kJSonKeySize + 2);
    for (int k = 0; k < n; ++k) key[k] = static_cast<char>('a' + in.U8() % 26);
    if (const char* v = JSon_Get(key))
      if (std::string(v).size() >= static_cast<size_t>(kJSonValueSize)) Fail("value longer than its slot");
  }
  return 0;
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  auto text = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  const std::vector<uint8_t> keys = {1, 0, 3, 0, 1, 2, 1, 1};
  out.push_back({"flat", kvfuzz::MakeInput(text("{a: 1, b = \"two\", c: three}"), keys)});
  out.push_back({"nested", kvfuzz::MakeInput(text("{\"x\": {a: 1, b: {c: \"q\\\"t\\\\\\t\"}}, d=4}"), keys)});
  out.push_back({"empty", kvfuzz::MakeInput(text("{ }"), {})});
  out.push_back({"broken", kvfuzz::MakeInput(text("{a: \"1, b}"), keys)});
}

KV_FUZZ_TARGET("key_value_parser", FuzzOne, Seeds);

}  // namespace
