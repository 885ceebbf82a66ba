// ObjectPool: prepared inactive copies of one template, handed out and taken
// back so that effects that occur many times a turn never build objects.
//
// A pool never destroys and never shrinks; the prepared count is only a
// starting stock, and Get() makes a fresh copy when the stock runs out.
#pragma once

#include <memory>
#include <vector>

namespace gemglide {

class Node;

class ObjectPool {
 public:
  // Remembers the template and adds `count` inactive copies.
  void CreateObject(std::shared_ptr<Node> objectBase, int count, bool worldPositionStays = false);
  // The first idle copy, activated; a new active copy when none is idle;
  // nullptr while no template is set.
  std::shared_ptr<Node> Get();
  // Detaches the object from its parent, deactivates it and keeps it.
  void Put(std::shared_ptr<Node> obj);
  bool HaveObjectBase() const { return _objectBase != nullptr; }
  std::size_t IdleCount() const { return _list.size(); }

 private:
  std::shared_ptr<Node> _objectBase;
  std::vector<std::shared_ptr<Node>> _list;
};

}  // namespace gemglide
