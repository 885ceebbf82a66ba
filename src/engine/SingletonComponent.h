// SingletonComponent<T>: the base of components that exist once per process
// (the ad controller, the notification manager, the consent flow, the
// analytics start).
//
// The first T attached anywhere becomes the instance and is kept across scene
// loads; a later T (say in the next scene's layout) destroys its own object,
// so the first one stays. Instance() finds or makes one on demand. Singletons
// are made and used on the main thread only.
#pragma once

#include <typeinfo>

#include "engine/Component.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace gemglide {

template <typename T>
class SingletonComponent : public ComponentOf<T> {
 public:
  static T& Instance() {
    if (!_instance) {
      // Look in the loaded scenes first, then make one on its own object.
      Scene::Root().Visit(FindExisting);
      if (!_instance) Scene::Persistent().Visit(FindExisting);
    }
    if (!_instance) {
      auto node = Node::Create(T::TypeName());
      node->template AddComponent<T>();
      Scene::Persistent().AddChild(node);
    }
    return *_instance;
  }
  static bool IsInstanceDestroyed() { return _instanceDestroyed; }
  static bool IsInstanceExisting() { return _instanceExisting; }
  // Forgets the instance and both flags, for test fixtures.
  static void ResetSingleton() {
    _instance = nullptr;
    _instanceDestroyed = false;
    _instanceExisting = false;
  }

  void Awake() override {
    if (!_instance) {
      _instance = static_cast<T*>(this);
      _instanceDestroyed = false;
      _instanceExisting = true;
      Scene::DontDestroyOnLoad(this->GetNode());
    } else if (_instance != this) {
      this->GetNode().Destroy();
    }
  }
  void OnDestroy() override {
    if (_instance == this) {
      _instance = nullptr;
      _instanceDestroyed = true;
      _instanceExisting = false;
    }
  }

  // The object name for an instance made on demand; T may hide it with its own.
  static const char* TypeName() { return typeid(T).name(); }

 private:
  static bool FindExisting(Node& n) {
    if (auto* t = n.GetComponent<T>()) _instance = t;
    return _instance == nullptr;
  }

  static inline T* _instance = nullptr;
  static inline bool _instanceDestroyed = false;
  static inline bool _instanceExisting = false;
};

}  // namespace gemglide
