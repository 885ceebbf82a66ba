/*
 * Lends out clones of a template from a first-in, first-out stock; Get activates a copy and Put
 * switches it off and queues it again.
 */
#include "presentation/ObjectPool.h"

#include "engine/Node.h"

namespace gemglide {

void ObjectPool::CreateObject(std::shared_ptr<Node> objectBase, int count, bool /*worldPositionStays*/) {
  // Copies of an earlier template stay in the stock.
  _objectBase = std::move(objectBase);
  if (!_objectBase) return;
  for (int i = 0; i < count; ++i) {
    std::shared_ptr<Node> copy = _objectBase->Clone();
    copy->SetActive(false);
    _list.push_back(copy);
  }
}

std::shared_ptr<Node> ObjectPool::Get() {
  if (!_list.empty()) {
    std::shared_ptr<Node> obj = _list.front();
    _list.erase(_list.begin());
    obj->SetActive(true);
    return obj;
  }
  if (!_objectBase) return nullptr;
  std::shared_ptr<Node> copy = _objectBase->Clone();
  copy->SetActive(true);
  return copy;
}

void ObjectPool::Put(std::shared_ptr<Node> obj) {
  if (!obj) return;
  // A second Put of the same object would hand it out twice.
  for (const auto& idle : _list) {
    if (idle == obj) return;
  }
  // The obj parameter holds a reference, so leaving the parent cannot free the node here.
  obj->Detach();
  obj->SetActive(false);
  _list.push_back(std::move(obj));
}

}  // namespace gemglide
