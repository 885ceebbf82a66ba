// AudioHost: the play screen's sound sources live on its object; this
// component owns them and advances them once per frame.
#pragma once

#include <memory>

#include "audio/AudioCarrier.h"
#include "engine/Component.h"

namespace gemglide {

class AudioHost : public ComponentOf<AudioHost> {
 public:
  explicit AudioHost(std::shared_ptr<AudioCarrier> carrier = nullptr) : _carrier(std::move(carrier)) {}
  const std::shared_ptr<AudioCarrier>& Carrier() const { return _carrier; }
  void Update(float /*deltaTime*/) override {
    if (_carrier) _carrier->Tick();
  }

 private:
  std::shared_ptr<AudioCarrier> _carrier;
};

}  // namespace gemglide
