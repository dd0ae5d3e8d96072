// The resource loader's Java methods: assets served from one content folder. A name is
// resolved inside that folder only; an absolute name, one with a ".." part, or one whose
// file lies outside the folder (through a link) is refused as missing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {

class JniEnvironment;

class ResLoader {
 public:
  explicit ResLoader(std::string contentDir);

  // The regular file an asset name stands for; false when refused or missing.
  bool Resolve(const std::string& name, std::string* path) const;
  // Byte size, or -1 when refused or missing.
  int Length(const std::string& name) const;
  bool ReadAll(const std::string& name, std::vector<uint8_t>* out) const;
  // size bytes from offset; false unless the whole range lies inside the asset.
  bool ReadRange(const std::string& name, int offset, int size, std::vector<uint8_t>* out) const;

  // getResourceLength, getResourceFull and getResourceBytes of the resource loader class.
  void Register(JniEnvironment& env);

  const std::string& ContentDir() const { return m_dir; }
  int RefusedNames() const { return m_refused; }

 private:
  std::string m_dir;
  mutable int m_refused = 0;
};

}  // namespace host
