// Lazily created, function-level singleton.
#pragma once

template <class T>
class CSingleton {
 public:
  // Created on first use; destroyed at process exit.
  static T* GetInstance() {
    static T* instance = Create();
    return instance;
  }

 private:
  static T* Create() {
    static T object;
    return &object;
  }
};
