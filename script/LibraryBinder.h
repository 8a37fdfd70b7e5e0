#pragma once
// The library binder: a component a host writes to register its own native types with an engine
// before the engine's auto-start items run (the engine calls Bind once it has been loaded).
#include "rtl/components/Component.h"

namespace Zorbel {

class TZorbelScriptEngine;

class TZorbelScriptLibraryBinder : public Rtl::TComponent {
 public:
  using Rtl::TComponent::TComponent;
  ~TZorbelScriptLibraryBinder() override;

  TZorbelScriptEngine* Engine() const { return FEngine; }
  // Not owned: the binder forgets the engine when the engine is freed.
  void SetEngine(TZorbelScriptEngine* AValue);

  // Registers the host's types with Engine() (RegisterNativeEnum and its siblings).
  virtual void Bind() = 0;

 protected:
  void Notification(Rtl::TComponent* AComponent, Rtl::TOperation AOperation) override;

 private:
  TZorbelScriptEngine* FEngine = nullptr;
};

}  // namespace Zorbel
