/*
 * Keeps the binder's engine pointer valid. SetEngine moves the free notification from the old
 * engine to the new one, and Notification clears the pointer when that engine is removed.
 */
#include "script/LibraryBinder.h"

#include "script/ScriptEngine.h"

namespace Zorbel {

TZorbelScriptLibraryBinder::~TZorbelScriptLibraryBinder() = default;

void TZorbelScriptLibraryBinder::SetEngine(TZorbelScriptEngine* AValue) {
  if (FEngine == AValue) return;
  if (FEngine != nullptr) FEngine->RemoveFreeNotification(this);
  FEngine = AValue;
  if (FEngine != nullptr) FEngine->FreeNotification(this);
}

void TZorbelScriptLibraryBinder::Notification(Rtl::TComponent* AComponent,
                                              Rtl::TOperation AOperation) {
  Rtl::TComponent::Notification(AComponent, AOperation);
  if (AOperation == Rtl::TOperation::opRemove && AComponent == FEngine) FEngine = nullptr;
}

}  // namespace Zorbel
