#pragma once
// Runs scripts through one engine on a worker thread, one run at a time, so that the window
// stays responsive while a script runs. Each run loads the source, compiles it and times only
// the execution; its result line (the elapsed time, or the message of the error that ended the
// run) arrives on the GUI thread after everything the script wrote, which the input/output
// handler has already put in place.
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <thread>

#include "script/Zorbel.Script.h"

namespace Zorbel::Demo {

class TScriptRunner : public QObject {
  Q_OBJECT

 public:
  explicit TScriptRunner(QObject* AParent = nullptr);
  // Stops a run still going and waits for it while the event loop keeps going, so that the
  // worker's hand-offs to the GUI thread finish.
  ~TScriptRunner() override;

  // Start a run unless one is going: of the text (given to the engine as UTF-8), or of the file.
  void RunText(const QString& ASource);
  void RunFile(const QString& AFileName);
  // Asks the running script to stop at its next jump or call; it then ends as a finished run.
  void Stop();
  bool Running() const { return FWorker.joinable(); }

 signals:
  // On the GUI thread, once the worker has ended.
  void Finished(const QString& AResultLine);

 private:
  using TLoad = std::function<void(TZorbelScriptEngine&)>;

  void Start(TLoad ALoad);
  // The result line of one run on the worker thread.
  QString RunOnWorker(const TLoad& ALoad, std::stop_token AStop);
  void WorkerEnded(const QString& AResultLine);

  TZorbelScriptEngine FEngine{nullptr};
  std::jthread FWorker;
  std::atomic<bool> FWorkerEnded{false};
};

}  // namespace Zorbel::Demo
