#include "demo/GuiThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <utility>

#include "rtl/system/Thread.h"

namespace Zorbel::Demo {

void InstallGuiThreadHandOff() {
  Rtl::TThread::SetMainThread();
  // Synchronize itself waits; when the application drops the posted work unrun (it is ending),
  // Synchronize fails instead of waiting for ever.
  Rtl::TThread::SetSynchronizeDispatcher([](Rtl::TThread::TProcedure AProcedure) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(AProcedure),
                              Qt::QueuedConnection);
  });
}

}  // namespace Zorbel::Demo
