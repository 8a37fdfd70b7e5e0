/*
 * Drives one engine on a std::jthread. Start launches the worker; RunOnWorker loads, compiles and
 * times only the execution; the result line is then queued back to the GUI thread, where
 * WorkerEnded joins the thread and emits Finished. Running stays true until that join.
 * FWorkerEnded lets the destructor learn that the worker has posted its last call.
 */
#include "demo/ScriptRunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <exception>
#include <string>
#include <utility>

#include "demo/RunReport.h"
#include "rtl/streams/Streams.h"

namespace Zorbel::Demo {

TScriptRunner::TScriptRunner(QObject* AParent) : QObject(AParent) {
  FEngine.SetOutputFileName({});  // a run leaves no image file behind
}

TScriptRunner::~TScriptRunner() {
  if (!Running()) return;
  // Disconnecting first means a Finished emitted during the wait below cannot reach receivers that
  // may already be destroyed.
  disconnect(this, &TScriptRunner::Finished, nullptr, nullptr);  // its receivers may be going
  FWorker.request_stop();
  // The worker's last act posts WorkerEnded, which wakes the wait.
  while (!FWorkerEnded.load()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  // The queued WorkerEnded may already have joined during processEvents, so the join happens only
  // if the thread is still joinable.
  if (FWorker.joinable()) FWorker.join();
}

void TScriptRunner::RunText(const QString& ASource) {
  Start([text = ASource.toStdString()](TZorbelScriptEngine& AEngine) {
    Rtl::TStringStream stream(text);
    AEngine.LoadFromStream(stream);
  });
}

void TScriptRunner::RunFile(const QString& AFileName) {
  Start([name = AFileName.toStdString()](TZorbelScriptEngine& AEngine) {
    AEngine.LoadFromFile(name);
  });
}

void TScriptRunner::Stop() { FWorker.request_stop(); }

void TScriptRunner::Start(TLoad ALoad) {
  if (Running()) return;
  // This is reached only when no worker is joinable, so the assignment below never replaces a live
  // thread.
  FWorkerEnded = false;
  FWorker = std::jthread([this, load = std::move(ALoad)](std::stop_token AStop) {
    const QString line = RunOnWorker(load, std::move(AStop));
    // The flag is set before the post, so the post that wakes the destructor's wait finds it
    // already true.
    FWorkerEnded = true;
    // The call is queued to this object, so WorkerEnded runs on the GUI thread after every output
    // line the worker had handed off earlier.
    QMetaObject::invokeMethod(
        this, [this, line] { WorkerEnded(line); }, Qt::QueuedConnection);
  });
}

QString TScriptRunner::RunOnWorker(const TLoad& ALoad, std::stop_token AStop) {
  try {
    ALoad(FEngine);
    FEngine.Compile();
    QElapsedTimer stopwatch;
    stopwatch.start();
    // A run that Stop interrupts returns here normally, so it still reports its elapsed time.
    FEngine.Execute(/*AKeepAlive=*/false, std::move(AStop));
    return ElapsedTimeLine(stopwatch.elapsed());
  } catch (const EZorbelScriptError& error) {
    return ErrorLine(error);
  } catch (const std::exception& error) {
    return ErrorLine(error.what());
  }
}

void TScriptRunner::WorkerEnded(const QString& AResultLine) {
  // Joining before the emit makes Running false by the time Finished is handled, so a handler may
  // start a new run.
  FWorker.join();
  emit Finished(AResultLine);
}

}  // namespace Zorbel::Demo
