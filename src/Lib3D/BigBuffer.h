// The big vertex buffer of the render groups. (First form.)
#pragma once

class CBigBuffer {
 public:
  void Init();
  void Clean();
};
